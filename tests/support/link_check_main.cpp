// main() of the link checks (tests/CMakeLists.txt): the program exists only to be linked.
int main() { return 0; }
