// Closing scene (patterns 52 to 54.5, the end of the show).
//
// mesh_10, sphere-mapped with the crystal picture and added to the screen, tumbles off-centre.
// Its glow comes from the mesh and from its own vertices drawn as points, dark but for a
// shell that sweeps out from the centre, slowly at first, then ever faster. The closing
// picture is added over everything, eight lines of closing text come up one after another
// and leave together at t = 1, and from t = 2 all of it fades to black within a quarter
// pattern and stays black until the demo ends.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/pixel_shortcuts.h"
#include "fx/point_cover.h"
#include "fx/text_cards.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include <algorithm>
#include <cmath>

// The closing lines, in drawing order: each while from <= t < 1, growing from t - offset.
// The window edges are doubles: the float time 0.35f lies below 0.35, so that line waits.
struct closing_line { double from, offset; int index; float left, top; };

static const closing_line closing_lines[] = {
    {0.25, 0.2, 24, 0.75f, 0.2f},  {0.35, 0.2, 25, 0.73f, 0.3f},
    {0.45, 0.35, 26, 0.71f, 0.4f}, {0.5, 0.35, 27, 0.78f, 0.4f},
    {0.53, 0.46, 28, 0.72f, 0.5f}, {0.57, 0.48, 29, 0.79f, 0.5f},
    {0.75, 0.75, 30, 0.7f, 0.6f},  {0.8, 0.75, 31, 0.81f, 0.6f},
};

// The vertices of mesh_10 as points at their drawn size (0.02 of the stored units), each
// lit by its closeness to the shell of radius r: a = 1 - 2 |r - |p||, 0 below zero, times b.
// Replaces the frame under them, so the dark ones dim the glow. The points drawn are copied
// with their colours into arrays for one draw. The mesh is dense and every corner repeats its
// position, so most points are painted over by later ones: the shortcut (fx/point_cover.h)
// draws only those that can still show.
enum { glow_point_count = mesh_10_vertex_count, glow_point_size = 4 };
static float glow_point_positions[3 * glow_point_count], glow_point_distances[glow_point_count];
static int every_glow_point[glow_point_count], glow_points_kept[glow_point_count];
static float drawn_positions[3 * glow_point_count], drawn_colours[3 * glow_point_count];

static void build_glow_points() {
    for (int i = 0; i < glow_point_count; i++) {
        const float *v = mesh_10_vertices + 3 * i;
        float *p = glow_point_positions + 3 * i;
        p[0] = 0.02f * v[0], p[1] = 0.02f * v[1], p[2] = 0.02f * v[2];
        glow_point_distances[i] = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        every_glow_point[i] = i;
    }
}

void draw_glow_points(float r, float b) {
    static bool built = false;
    if (!built) build_glow_points(), built = true;
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glPointSize(glow_point_size);
    int n = glow_point_count;
    const int *points = every_glow_point;
    if (pixel_shortcuts) {
        n = uncovered_points(glow_point_positions, glow_point_count, glow_points_kept);
        points = glow_points_kept;
    }
    for (int k = 0; k < n; k++) {
        int i = points[k];
        float a = 1 - 2 * std::fabs(r - glow_point_distances[i]);
        if (a < 0) a = 0;
        std::copy(glow_point_positions + 3 * i, glow_point_positions + 3 * i + 3, drawn_positions + 3 * k);
        drawn_colours[3 * k] = drawn_colours[3 * k + 1] = drawn_colours[3 * k + 2] = a * b;
    }
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, drawn_positions);
    glColorPointer(3, GL_FLOAT, 0, drawn_colours);
    glDrawArrays(GL_POINTS, 0, n);
    glPopClientAttrib();
}

// Texture matrix identity, the wide lens and the eye looking past the mesh, then its tumble.
static void load_mesh_transform(float angle, float ax, float ay, float az) {
    load_texture_identity();
    load_perspective(90, 0.1, 100);
    gluLookAt(0, 0, -1.5, -1, -0.5, 0, 0, 1, 0);
    glRotatef(angle, ax, ay, az);
}

void scene_18(float t) {
    // Brightness: 1, then down to 0 over t = 2 to 2.25, where it stays.
    float b = t < 2 ? 1 : 1 - 4 * (t - 2);
    if (b < 0) b = 0;
    // The shell radius: the sixth power makes it restart ever more often (120 times by t = 2).
    float r = (float)(3 * std::fmod(std::pow((t - 0.33) * 1.33, 6), 1.0));
    float angle = 90 * t;
    float ax = (float)std::sin(1.638 * t), ay = (float)std::sin(2.123 * t), az = (float)std::sin(1.279 * t);

    clear_to_black();
    glColor3f(b, b, b);
    set_additive_sphere_map_state();
    glEnable(GL_CULL_FACE);  // the glow pass culls back faces

    // Glow pass: the mesh, then its vertices lit near the shell.
    begin_glow_corner();
    load_mesh_transform(angle, ax, ay, az);
    glBindTexture(GL_TEXTURE_2D, tex_crysenvi);
    glCallList(mesh_10);
    draw_glow_points(r, b);
    end_glow_corner();

    // Main pass: the mesh alone, both sides.
    glColor3f(b, b, b);
    set_additive_sphere_map_state();
    load_mesh_transform(angle, ax, ay, az);
    glBindTexture(GL_TEXTURE_2D, tex_crysenvi);
    glCallList(mesh_10);

    glow_add_soft(0.5f);

    // The closing picture over the whole screen, upright.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    load_texture_identity();
    load_screen_ortho_y_down();
    disable_texture_generation();
    glBindTexture(GL_TEXTURE_2D, tex_loppu);
    glColor3f(b, b, b);
    draw_screen_quad_textured(1, 1);

    for (const closing_line &line : closing_lines)
        if (line.from <= t && t < 1) text_card((float)(t - line.offset), line.index, line.left, line.top);
}
