// Tumbling glow mesh (patterns 32 to 36).
//
// mesh_03, sphere-mapped and added with the depth test off, tumbles about a wandering axis in
// front of a fixed camera. For its first two patterns it is drawn in the same frame over the
// greetings scene's picture and rises out of nothing; from local time 2 it owns the frame,
// on black, with a soft glow and one flash at the cut.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/overlays.h"
#include "scenes/scenes.h"
#include "shell/gl.h"
#include "shell/show.h"
#include <cmath>

// The fixed camera, the tumble and the mesh; both passes draw it the same way. At t = 0 the
// axis is the zero vector; whatever GL makes of that turn, the mesh is black then and adds
// nothing.
static void draw_tumbling_mesh(float t) {
    load_texture_identity();
    load_perspective(100, 0.1, 100);
    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
    glRotatef((t + 10) * 180, (float)std::sin(1.282 * t), (float)std::sin(2.189 * t),
              (float)std::sin(1.492 * t));
    glBindTexture(GL_TEXTURE_2D, tex_red3envi);
    glCallList(mesh_03);
}

void scene_10(float t) {
    bool owns_frame = t >= 2;

    glPushAttrib(all_attrib_bits);
    glClearDepth(1);
    if (owns_frame) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
    } else {  // scene 9's picture stays under the mesh
        glClear(GL_DEPTH_BUFFER_BIT);
        glColor3f(t / 2, t / 2, t / 2);
    }

    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    enable_sphere_map();

    if (owns_frame) {  // the same mesh, small, on black for the glow
        glViewport(0, 0, glow_capture_size, glow_capture_size);
        draw_tumbling_mesh(t);
        glow_capture(glow_capture_size, glow_capture_size);
        clear_to_black();
        glColor3f(1, 1, 1);
        glViewport(0, 0, frame_width, frame_height);
    }

    enable_sphere_map();
    draw_tumbling_mesh(t);

    if (owns_frame) glow_add_soft(0.33f);
    if (owns_frame && t < 2.25) beat_flash(t, 4, 0.5f);
    glPopAttrib();
}
