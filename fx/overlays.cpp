// Screen overlays. What each leaves behind is listed in fx/overlays.h.
#include "fx/overlays.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "platform/gl.h"
#include <cmath>

void fade_black(float a) {
    glPushAttrib(all_attrib_bits);
    glDisable(GL_TEXTURE_2D);
    if (a > 0) {
        // Black source: the frame keeps the fraction a.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
        glColor4f(0, 0, 0, a);
    } else {
        glDisable(GL_BLEND);
        glColor3f(0, 0, 0);
    }
    load_screen_ortho_y_down();
    draw_screen_quad();
    glPopAttrib();
}

// The offset 1000 keeps fmod's dividend positive for every time the demo uses.
float beat_flash_level(float t, float rate, float peak) {
    double p = fmod(t + 1000.0, 1.0 / rate) * rate;
    return peak * (float)pow(1 - p, 5);
}

void beat_flash(float t, float rate, float peak) {
    glPushAttrib(all_attrib_bits);
    set_additive_screen_state();
    glDisable(GL_TEXTURE_2D);
    load_texture_identity();
    load_screen_ortho(0, 1, 0, 1);
    float g = beat_flash_level(t, rate, peak);
    glColor3f(g, g, g);
    // Below a quarter of the 8-bit step the flash rounds to nothing on every pixel: no quad.
    if (g >= 1.0f / 1024) draw_screen_quad();
    glPopAttrib();
    glColor3f(1, 1, 1);
}

// Adds the window of the picture whose corner is (s, t) and size k, in colour (r, g, b). Saves
// nothing: the state it sets is what the four windows leave behind. Lighting is not touched.
static void add_picture_window(GLuint picture, float s, float t, float k, float r, float g,
                               float b) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    disable_texture_generation();
    load_texture_identity();
    glTranslatef(s, t, 0);
    glScalef(k, k, k);
    load_screen_ortho_y_down();
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glColor3f(r, g, b);
    draw_screen_quad_textured(1, 1);
}

// Two lcg_random draws per call, so the 1/16 window shakes within the picture's top-left tenth.
static void draw_flicker_corner(double *s, double *t) {
    *s = lcg_random() * 3.0517578125e-6;
    *t = lcg_random() * 3.0517578125e-6;
}

void text_flicker() {
    double a, b;
    draw_flicker_corner(&a, &b);
    add_picture_window(tex_text1, (float)a, (float)b, 0.0625f, 0.3f, 0.3f, 0.3f);
}

void skip_text_flicker() {
    double a, b;
    draw_flicker_corner(&a, &b);
}

// Rounds 8 t to the nearest step for t >= 0; truncates toward zero below.
int overlay_step(float t) { return (int)(8 * t + 0.5); }

void text_steps(float t, int div, float grey) {
    int n = overlay_step(t);
    add_picture_window(tex_text1, 0.7 * n + 0.1 * t, 0.4 * n, 1.0f / div, grey, grey, grey);
}

void style_steps_tinted(float t, int div, float level) {
    int n = overlay_step(t);
    add_picture_window(tex_3dstylee, 0.7 * n - 0.1 * t, 0.4 * n, 1.0f / div, 0.3f * level,
                       0.3f * level, 0.4f * level);
}

void style_steps(float t, float grey) {
    int n = overlay_step(t);
    add_picture_window(tex_3dstylee, 0.7 * n, 0.4 * n + 0.1 * t, 0.25f, grey, grey, grey);
}
