#include "player/running_show.h"
#include <cstdlib>

running_show show;

void end_show() { exit(0); }
