// Placeholder until the mesh library is written.
#include "assets/meshes.h"

void build_meshes() {}
