// Linked into every program of the sanitizer build: shared libraries are never unloaded.
// LeakSanitizer looks for leaks when the process ends, and by then the GL driver that
// glutInit loaded has been unloaded again (freeglut closes the display at exit): its frames
// in a leak's stack would have no module name left, so they could be neither told apart from
// ours nor suppressed by name. Keeping every library mapped keeps the names.
extern "C" int dlclose(void *) { return 0; }
