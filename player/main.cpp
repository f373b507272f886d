/*
 * Passes the command line to demo_main and returns its status.
 */
#include "player/player.h"

int main(int argc, char **argv) { return demo_main(argc, argv); }
