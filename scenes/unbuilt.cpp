// Scenes that are not built yet: each only clears the frame to black. A scene moves out of
// this file into scene_NN.cpp when it is written.
#include "scenes/scenes.h"
#include "shell/gl.h"

static void clear_only() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void scene_13(float) { clear_only(); }
void scene_14(float) { clear_only(); }
void scene_15(float) { clear_only(); }
