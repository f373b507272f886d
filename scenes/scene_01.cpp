// Smoke chamber with title lines (patterns 0 to 8).
//
// The camera sits in the middle of mesh_04, sphere-mapped with the smoke picture and turning
// about a wandering axis; a plasma darkens it. Over it the title lines arrive, hold and
// leave, three screens of text cards follow, and from pattern 2 three fragments of the text
// picture float over everything while the lens pumps with the rhythm. In the last pattern
// the smoke zooms out and noise takes the picture to black.
#include "assets/meshes.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/procedural.h"
#include "fx/text_cards.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include <cmath>

// How a title line moves inside its window; u = t - c.
enum movement { pulse, arrive, hold_leave, steady, streak };

struct title_line {
    double lo, hi;         // drawn while lo < t < hi
    const GLuint *picture;
    float band_start, band_end;
    movement move;
    double c, k;           // centre and rate; for a streak, c is its middle m
};

static const title_line title_lines[] = {
    {0, 0.4, &tex_tulmix, 0, 0.25f, pulse, 0.2, 5},
    {0.4, 0.6, &tex_tulmix, 0.25f, 0.375f, pulse, 0.5, 10},
    {0.6, 0.85, &tex_tulmix, 0.375f, 0.5f, pulse, 0.72, 13.3},
    {0.85, 1, &tex_tulmix, 0.5f, 0.625f, pulse, 0.92, 13.3},
    {1, 1.25, &tex_tulmix, 0.625f, 1, arrive, 1.25, 4},
    {1.25, 1.4, &tex_tulmix, 0.625f, 1, streak, 1.325, 0},
    {1.25, 1.65, &tex_tulmix, 0.625f, 1, hold_leave, 1.4, 4},
    {1.7, 1.82, &tex_qe2rin, 0.5f, 0.625f, steady, 0, 0},
    {1.82, 2, &tex_qe2rin, 0.625f, 0.75f, steady, 0, 0},
    {2, 2.4, &tex_qe2rin, 0.75f, 1, hold_leave, 2.2, 5},
    {2.4, 2.6, &tex_qe2rin, 0, 0.125f, pulse, 2.5, 10},
    {2.6, 3, &tex_qe2rin, 0.125f, 0.25f, pulse, 2.8, 5},
    {3, 3.25, &tex_qe2rin, 0.25f, 0.5f, arrive, 3.25, 4},
    {3.25, 3.4, &tex_qe2rin, 0.25f, 0.5f, streak, 3.325, 0},
    {3.25, 3.65, &tex_qe2rin, 0.25f, 0.5f, hold_leave, 3.4, 4},
};

// Text cards, timed by h = t - 4: card index shown while lo < h < hi, growing from offset.
struct card { int index; double lo, hi, offset; float left, top; };

static const card cards[] = {
    {0, 0.5, 1, 0.5, 0.5f, 0.5f},      {1, 0.55, 1, 0.5, 0.565f, 0.5f},
    {2, 0.65, 1, 0.65, 0.5f, 0.6f},    {3, 0.72, 1, 0.65, 0.6f, 0.6f},
    {4, 0.76, 1, 0.76, 0.7f, 0.6f},    {5, 0.78, 1, 0.78, 0.8f, 0.6f},
    {6, 1.25, 2, 1.25, 0.5f, 0.5f},    {7, 1.3, 2, 1.25, 0.565f, 0.5f},
    {8, 1.45, 2, 1.5, 0.5f, 0.6f},     {9, 1.52, 2, 1.55, 0.63f, 0.6f},
    {10, 1.58, 2, 1.55, 0.755f, 0.6f}, {11, 1.75, 2, 1.75, 0.5f, 0.7f},
    {12, 1.78, 2, 1.78, 0.55f, 0.7f},  {13, 1.8, 2, 1.78, 0.65f, 0.7f},
    {14, 1.88, 2, 1.88, 0.5f, 0.8f},   {15, 1.94, 2, 1.88, 0.63f, 0.8f},
    {16, 2.5, 3.25, 2.5, 0.5f, 0.5f},  {17, 2.55, 3.25, 2.5, 0.62f, 0.5f},
    {18, 2.75, 3.25, 2.65, 0.5f, 0.6f}, {19, 2.8, 3.25, 2.65, 0.567f, 0.6f},
    {20, 2.95, 3.25, 2.76, 0.5f, 0.7f}, {21, 3, 3.25, 2.76, 0.6f, 0.7f},
};

// Filled from lcg_random on the first fragment drawn: magnitudes in [0.1, 0.2), random signs.
float fragment_table[1024];
int fragment_calls;

static void draw_title_line(const title_line &line, float t) {
    double u = t - line.c, ku = line.k * u;
    double spread = ku * ku * ku * ku * ku * ku;
    double sx = 0, sy = 0, level = 1;
    switch (line.move) {
    case pulse:
        if (t < line.c) sy = spread; else sx = spread;
        level = 1 - line.k * std::fabs(u);
        break;
    case arrive:
        sy = spread;
        level = 1 - line.k * std::fabs(u);
        break;
    case hold_leave:
        if (t >= line.c) sx = spread, level = 1 - ku;
        break;
    case steady:
        break;
    case streak:
        text_zoom_streak((float)(1 + 0.5 * (0.075 - std::fabs(u))), (float)(0.1 * u),
                         line.band_start, line.band_end, *line.picture);
        return;
    }
    text_smear((float)sx, (float)sy, line.band_start, line.band_end, (float)level, *line.picture);
}

// The two parts of the frame that draw random numbers: three text fragments from pattern 2
// (the first fills the table) and the noise over the last half pattern.
static bool floats_fragments(float t) { return t >= 2; }
static bool fades_in_noise(float t) { return t >= 7.5; }

static float fragment(double v) { return fragment_table[(long long)std::trunc(v) & 1023]; }

// One floating fragment of the text picture. It keeps its place, size and piece of picture
// for a whole pattern and slides sideways; early in the pattern its window flickers.
static void count_fragment() {
    if (fragment_calls == 0) {
        for (float &entry : fragment_table) {
            entry = (float)(0.1 + lcg_random() * 3.0517578125e-6);
            if (lcg_random() < 16384) entry = -entry;
        }
    }
    fragment_calls++;
}

static void draw_text_fragment(float x) {
    float f = (float)std::fmod(x, 1.0);
    count_fragment();

    set_additive_screen_state();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex_text1);

    load_texture_identity();
    if (f < 0.275) glTranslatef(fragment(x), fragment(x + 372.0), 0);
    else if (f < 0.35) glTranslatef(fragment(1024.0 * x), fragment(1024.0 * x + 663), 0);
    glScalef(3 * fragment(x + 198.0), 3 * fragment(x + 555.0), 0);
    load_screen_ortho(-1, 1, 1, -1);
    glColor3f(1, 1, 1);

    float a = 4 * fragment(x + 183.0), b = 4 * fragment(x + 281.0);
    float w = 8 * fragment(x + 337.0), hgt = 8 * fragment(x + 425.0), g = 4 * fragment(x + 791.0);
    float x0 = a + f * g, x1 = x0 + w, y0 = b, y1 = b + hgt;
    glBegin(GL_POLYGON);
    glTexCoord2f(0, 0); glVertex2f(x0, y0);
    glTexCoord2f(1, 0); glVertex2f(x1, y0);
    glTexCoord2f(1, 1); glVertex2f(x1, y1);
    glTexCoord2f(0, 1); glVertex2f(x0, y1);
    glEnd();
}

void scene_01(float t) {
    float z = t >= 2 ? 6 * rhythm_gate(t) : 0;  // the lens pumps with the rhythm

    clear_to_black();

    // The chamber: the inside of mesh_04, sphere-mapped with smoke.
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    enable_sphere_map();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, tex_smoketex);

    load_texture_identity();
    load_perspective(120 - z, 0.1, 100);
    gluLookAt(0, 0, 0, 0, 0, 0.1, 0, 1, 0);
    if (t >= 7) {  // the smoke shrinks and repeats ever faster over the last pattern
        double s = 10 * (t - 7.0) * (t - 7.0) + 1;
        load_texture_identity();
        glScalef((float)s, (float)s, (float)s);
        glMatrixMode(GL_MODELVIEW);
    }
    glRotatef(180 * t, triangle_wave(1.282 * t), triangle_wave(2.189 * t), triangle_wave(1.492 * t));
    glCallList(mesh_04);

    disable_texture_generation();
    load_texture_identity();
    glMatrixMode(GL_MODELVIEW);

    plasma_overlay(t);

    for (const title_line &line : title_lines)
        if (line.lo < t && t < line.hi) draw_title_line(line, t);

    float h = t - 4.0f;
    for (const card &c : cards)
        if (c.lo < h && h < c.hi) text_card((float)(h - c.offset), c.index, c.left, c.top);

    if (7.625 < t && t < 7.83) text_smear(0, 0, 0.5f, 0.625f, 1, tex_qe2rin);
    if (7.83 < t && t < 8) text_smear(0, 0, 0.625f, 0.75f, 1, tex_qe2rin);

    if (floats_fragments(t)) {
        draw_text_fragment(t);
        draw_text_fragment(t + 11.0f);
        draw_text_fragment(t + 19.0f);
    }
    if (fades_in_noise(t)) noise_overlay(30 * (t - 7.5f), 2 * (t - 7.5f));
}

void scene_01_random_draws(float t) {
    if (floats_fragments(t))
        for (int k = 0; k < 3; k++) count_fragment();
    if (fades_in_noise(t)) skip_noise_overlay();
}
