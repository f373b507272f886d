// Box swarm (patterns 48 to 50).
//
// One small box on each vertex of mesh_06, every box turned to face a target that wanders on
// a wide Lissajous path; the swarm tumbles as a whole and pulses twice per pattern. The boxes
// are sphere-mapped with the noise picture and added without the depth test, while the
// camera circles once in the scene, bobbing four times per pattern. A soft glow, flashes on
// every other beat and the flickering text go on top. No fade at either end: the cuts are hard.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "assets/vec.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/overlays.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

// The swarm in the current modelview, which it leaves as it found it. The target g is in the
// units of the mesh arrays; the boxes sit at half the size of the compiled meshes.
static void draw_point_boxes(float t) {
    vec4 g = {(float)(100 * std::sin(2 * pi * t)), (float)(100 * std::sin(3 * pi * t)),
              (float)(100 * std::sin(1.3 * pi * t)), 0};
    float s = (float)(0.1 + 0.03 * std::sin(4 * pi * t));
    float a = 90 * t;
    for (int i = 0; i < mesh_06_vertex_count; i++) {
        const float *p = mesh_06_vertices + 3 * i;
        glPushMatrix();
        vec4 d = {g.x - p[0], g.y - p[1], g.z - p[2], 0};
        vec_normalize(&d);
        glRotatef(a, 1, 1, 0);  // the same turn for every box: the swarm tumbles together
        draw_oriented_box(s, s, s, d.x, d.y, d.z, 0.01f * p[0], 0.01f * p[1], 0.01f * p[2], 0, 0, 0);
        glPopMatrix();
    }
}

// The environment four times repeated, the short lens (far plane 10) and the circling eye.
static void load_swarm_camera(double eye_x, double eye_y, double eye_z) {
    load_texture_identity();
    glScalef(4, 4, 4);
    load_perspective(70, 0.1, 10);
    gluLookAt(eye_x, eye_y, eye_z, 0, 0, 0, 0, 1, 0);
}

// The flicker over every frame draws two random numbers.
void scene_16_random_draws(float) { skip_text_flicker(); }

void scene_16(float t) {
    // Once round in two patterns; the height bobs four times per pattern, and in the first
    // sixteenth the negative remainder of triangle_wave lifts it from -0.5.
    double eye_x = 1.5 * std::sin(pi * t), eye_z = 1.5 * std::cos(pi * t);
    double eye_y = 0.5 * (triangle_wave(8 * t - 0.5f) - 0.5);

    clear_to_black();

    set_additive_sphere_map_state();

    // Glow pass, in the white the frame starts with.
    begin_glow_corner();
    load_swarm_camera(eye_x, eye_y, eye_z);
    glBindTexture(GL_TEXTURE_2D, tex_noise3);
    draw_point_boxes(t);
    end_glow_corner();

    // Main pass.
    enable_sphere_map();
    load_swarm_camera(eye_x, eye_y, eye_z);
    glBindTexture(GL_TEXTURE_2D, tex_noise3);
    draw_point_boxes(t);

    glow_add_soft(0.5f);
    beat_flash(t + 0.0625f, 8, 0.4f);
    text_flicker();
}
