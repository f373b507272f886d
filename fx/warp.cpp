// Warp grids: three fields filling one shared grid of texture coordinates, and the grid
// drawn as 800 quads through the current colour and texture.
#include "fx/warp.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "platform/frame_scale.h"
#include <cmath>

float warp_grid[warp_rows * warp_columns][2];

static float *grid_point(int i, int j) { return warp_grid[warp_columns * i + j]; }

// Quads run along each row from column 0, corners (i, j), (i, j+1), (i+1, j+1), (i+1, j).
static void draw_grid() {
    for (int i = 0; i < warp_rows - 1; i++) {
        for (int j = 0; j < warp_columns - 1; j++) {
            glBegin(GL_POLYGON);
            glTexCoord2fv(grid_point(i, j));
            glVertex2f(0.025f * j, 0.05f * i);
            glTexCoord2fv(grid_point(i, j + 1));
            glVertex2f(0.025f * (j + 1), 0.05f * i);
            glTexCoord2fv(grid_point(i + 1, j + 1));
            glVertex2f(0.025f * (j + 1), 0.05f * (i + 1));
            glTexCoord2fv(grid_point(i + 1, j));
            glVertex2f(0.025f * j, 0.05f * (i + 1));
            glEnd();
        }
    }
}

void warp_ripple(float cx, float cy) {
    for (int i = 0; i < warp_rows; i++) {
        float y = (float)(i - 10);
        for (int j = 0; j < warp_columns; j++) {
            float x = (float)(j - 20);
            float dx = x + 9.75f * cx, dy = y + 4 * cy;
            float r = std::sqrt(dx * dx + dy * dy);
            float *p = grid_point(i, j);
            p[0] = 0.00001f * r * x;
            p[1] = 0.00001f * r * y;
        }
    }
}

void warp_swirl(float time) {
    double T = time;
    for (int i = 0; i < warp_rows; i++) {
        for (int j = 0; j < warp_columns; j++) {
            float *p = grid_point(i, j);
            p[0] = (float)(0.0125 * j +
                           0.02 * (std::sin(1.7 * pi * T + 0.33 * i) -
                                   std::sin(3.6 * pi * T - std::cos(0.4 * j))));
            p[1] = (float)(0.025 * i - 0.5 * T +
                           0.02 * (std::sin(0.5 * j - 4.2 * pi * T) +
                                   std::sin(1.8 * pi * T + std::sin(0.3 * i))));
        }
    }
}

void draw_warp_grid_add(float time, float cx, float cy, float level, GLuint texture) {
    warp_ripple(cx, cy);
    glBindTexture(GL_TEXTURE_2D, texture);  // before the save, so it stays bound
    glPushAttrib(all_attrib_bits);
    glEnable(GL_TEXTURE_2D);
    set_additive_screen_state();
    load_screen_ortho_y_down();
    load_texture_identity();
    glTranslatef(0.25f * time - 1, -0.5f, 0);
    glScalef(50, 150, 1);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(level, level, level);
    draw_grid();
    glPopAttrib();
    glColor3f(1, 1, 1);
}

void draw_warp_grid(float time, GLuint texture, float level) {
    glPushMatrix();
    glPushAttrib(all_attrib_bits);
    set_textured_screen_state();
    glDisable(GL_BLEND);
    warp_swirl(time);
    glBindTexture(GL_TEXTURE_2D, texture);
    load_texture_identity();
    load_screen_ortho_y_down();
    glColor3f(0.75f * level, 0.75f * level, 0.75f * level);
    draw_grid();
    glPopAttrib();  // back to the entry matrix mode, whose matrix the pop below restores
    glPopMatrix();
}

// Eases every point but the last row and column a tenth of the way towards the field of the
// depth block: geometry near the camera pushes the picture apart at its outline.
static void ease_towards_depth() {
    float depth[warp_rows][warp_columns];  // row 0 at the bottom of the window
    glReadPixels(0, 0, warp_columns, warp_rows, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
    // In place: the left and lower neighbours are already this pass's values.
    for (int pass = 0; pass < 8; pass++) {
        for (int r = 1; r < warp_rows - 1; r++) {
            for (int c = 1; c < warp_columns - 1; c++) {
                depth[r][c] = 0.2f * (depth[r - 1][c] + depth[r][c + 1] + depth[r][c - 1] +
                                      depth[r + 1][c] + depth[r][c]);
            }
        }
    }
    float cover = 0;
    for (int r = 1; r < warp_rows - 1; r++) {
        for (int c = 1; c < warp_columns - 1; c++) cover += 1 - depth[r][c];
    }
    float g = 200 / (cover + 0.2f);
    for (int i = 0; i < warp_rows - 1; i++) {
        for (int j = 0; j < warp_columns - 1; j++) {
            float s = 0.025f * j - g * (depth[i][j] - depth[i][j + 1]);
            float t = 1 - 0.05f * i + g * (depth[i][j] - depth[i + 1][j]);
            float *p = grid_point(i, j);
            p[0] = 0.9f * p[0] + 0.1f * s;
            p[1] = 0.9f * p[1] + 0.1f * t;
        }
    }
}

void warp_depth_field(float t) {
    if (t < 0.125f) {
        float k = (-8 * t) * (-8 * t);
        for (int i = 0; i < warp_rows; i++) {
            for (int j = 0; j < warp_columns; j++) {
                float *p = grid_point(i, j);
                p[0] = 0.5f + 0.025f * k * (j - 20);
                p[1] = 0.5f - 0.05f * k * (i - 10);
            }
        }
    } else {
        ease_towards_depth();
    }
}

void warp_depth(float t) {
    warp_depth_field(t);
    glViewport(0, 0, frame_width, frame_height);  // outside the save: stays set
    glPushAttrib(all_attrib_bits);
    set_textured_screen_state();
    glDisable(GL_BLEND);
    load_texture_identity();
    load_screen_ortho(0, 1, 0, 1);
    glColor3f(1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, tex_3dstylee);
    draw_grid();
    glPopAttrib();
}
