// The two GLUT solids the show draws, for the browser build (platform/web/solids.cpp); the
// browser page stands in for the rest of GLUT.
#pragma once
#include <GL/gl.h>

extern "C" {
void glutSolidCube(double size);
void glutSolidIcosahedron();
}
