// mesh-sheet: draws the thirteen meshes, sphere-mapped and named, into one contact sheet.
//
//   mesh-sheet OUT.png
//
// Each mesh is drawn through its display list (mesh_13 corner by corner, as its scene does)
// with back faces culled, so a triangle wound the wrong way shows as a hole. The environment
// is a made-up sky-and-floor picture, so the sheet needs nothing from data/. Needs an X
// display (xvfb-run works).
#include "assets/meshes.h"
#include "fx/gl_setup.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "tools/support/png_out.h"
#include <cmath>
#include <cstdio>
#include <vector>

enum { tile_w = 320, tile_h = 240, columns = 4, rows = 4 };

// A sphere map of a bright sky over a dark checked floor, with a warm sun.
static void make_environment() {
    static unsigned char rgb[256 * 256 * 3];
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            double u = (x + 0.5) / 128 - 1, v = 1 - (y + 0.5) / 128;
            double r2 = u * u + v * v, k = r2 < 1 ? std::sqrt(1 - r2) : 0;
            double up = v * 2 * k;  // the reflected ray's height
            double sun = std::exp(-30 * ((u - 0.35) * (u - 0.35) + (v - 0.45) * (v - 0.45)));
            double c[3];
            if (up > 0) {
                for (int i = 0; i < 3; i++) c[i] = (0.35 + 0.5 * up) * (i == 2 ? 1 : i == 1 ? 0.75 : 0.55);
            } else {
                bool check = ((int)std::floor(u * 8) + (int)std::floor(v * 8)) & 1;
                for (int i = 0; i < 3; i++) c[i] = (check ? 0.25 : 0.12) * (i == 0 ? 1.2 : 1);
            }
            for (int i = 0; i < 3; i++)
                rgb[(y * 256 + x) * 3 + i] = (unsigned char)std::fmin(255, 255 * (c[i] + sun * (i == 2 ? 0.6 : 1)));
        }
    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

static void draw_mesh_13() {
    glPushMatrix();
    glScalef(0.02f, 0.02f, 0.02f);
    glBegin(GL_TRIANGLES);
    for (int t = 0; t < mesh_13_triangles; t++) {
        vec4 n;
        face_normal(&mesh_13[3 * t], &mesh_13[3 * t + 1], &mesh_13[3 * t + 2], &n);
        glNormal3f(n.x, n.y, n.z);
        for (int k = 0; k < 3; k++) glVertex3f(mesh_13[3 * t + k].x, mesh_13[3 * t + k].y, mesh_13[3 * t + k].z);
    }
    glEnd();
    glPopMatrix();
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: mesh-sheet OUT.png\n");
        return 2;
    }
    int glut_argc = 1;
    open_render_window(&glut_argc, argv, "mesh-sheet");
    build_meshes();
    make_environment();
    std::vector<unsigned char> frame(frame_width * frame_height * 3), sheet(columns * tile_w * rows * tile_h * 3, 0);
    for (int i = 0; i < mesh_layout_count; i++) {
        glViewport(0, 0, frame_width, frame_height);
        glClearColor(0.05f, 0.05f, 0.08f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, 4.0 / 3, 0.1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 8, 0, 0, 0, 0, 1, 0);
        glRotatef(20, 1, 0, 0);
        glRotatef(-30, 0, 1, 0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_NORMALIZE);
        glEnable(GL_TEXTURE_2D);
        enable_sphere_map();
        glColor3f(1, 1, 1);
        if (i < mesh_entry_count) glCallList(mesh_table[i].list);
        else draw_mesh_13();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        load_screen_ortho(0, frame_width, 0, frame_height);
        glColor3f(1, 1, 0.6f);
        glRasterPos2i(12, frame_height - 30);
        const char *name = mesh_layouts[i].name;
        for (const char *c = name; *c; c++) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, *c);
        read_frame(frame.data());
        int tx = i % columns * tile_w, ty = i / columns * tile_h;
        for (int y = 0; y < tile_h; y++)  // half size, 2 x 2 averaged
            for (int x = 0; x < tile_w; x++)
                for (int c = 0; c < 3; c++) {
                    int sum = 0;
                    for (int d = 0; d < 4; d++) sum += frame[((2 * y + d / 2) * frame_width + 2 * x + d % 2) * 3 + c];
                    sheet[((ty + y) * columns * tile_w + tx + x) * 3 + c] = (unsigned char)(sum / 4);
                }
    }
    if (!write_png(argv[1], sheet.data(), columns * tile_w, rows * tile_h)) {
        fprintf(stderr, "mesh-sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
