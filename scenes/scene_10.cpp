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
#include "fx/glow_corner.h"
#include "fx/overlays.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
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
    if (owns_frame) {
        clear_to_black();
        glColor3f(1, 1, 1);
    } else {  // scene 9's picture stays under the mesh
        glClearDepth(1);
        glClear(GL_DEPTH_BUFFER_BIT);
        glColor3f(t / 2, t / 2, t / 2);
    }

    set_additive_sphere_map_state();

    if (owns_frame) {  // the same mesh, small, on black for the glow
        begin_glow_corner();
        draw_tumbling_mesh(t);
        end_glow_corner();
    }

    enable_sphere_map();
    draw_tumbling_mesh(t);

    if (owns_frame) glow_add_soft(0.33f);
    if (owns_frame && t < 2.25) beat_flash(t, 4, 0.5f);
    glPopAttrib();
}
