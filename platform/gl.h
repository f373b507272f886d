// One place that pulls in the OpenGL, GLU and GLUT headers in the right order.
#pragma once
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

// glPushAttrib mask that saves every attribute group.
enum : unsigned { all_attrib_bits = 0xFFFFF };
