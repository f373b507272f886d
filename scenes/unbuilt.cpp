// Scenes that are not built yet: each only clears the frame to black. A scene moves out of
// this file into scene_NN.cpp when it is written.
#include "scenes/scenes.h"
#include "shell/gl.h"

static void clear_only() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void scene_07(float) { clear_only(); }
void scene_08(float) { clear_only(); }
void scene_09(float) { clear_only(); }
void scene_10(float) { clear_only(); }
void scene_11(float) { clear_only(); }
void scene_12(float) { clear_only(); }
void scene_16(float) { clear_only(); }
void scene_17(float) { clear_only(); }
void scene_18(float) { clear_only(); }
