/*
 * Holds the shared player_state and ends the show through exit, which runs atexit handlers such as
 * init_music's.
 */
#include "player/running_show.h"
#include <cstdlib>

running_show player_state;

void end_show() { exit(0); }
