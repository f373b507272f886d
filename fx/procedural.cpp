// Placeholder until the procedural textures are written.
#include "fx/procedural.h"

void build_plasma_tables(float) {}
