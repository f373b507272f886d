// The mesh display lists and the random direction table, built as start-up builds them.
#include "assets/meshes.h"
#include "assets/random.h"
#include "platform/display.h"
#include "platform/gl.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// build_meshes runs once, first thing, as in start-up.
class mesh_lists : public testing::Environment {
    void SetUp() override { build_meshes(); }
};
static testing::Environment *const built = testing::AddGlobalTestEnvironment(new mesh_lists);

TEST(mesh_lists, random_directions_come_from_the_first_3000_lcg_values) {
    // The first three values after seed 1 are 41, 18467, 6334.
    vec4 first{41 / 32768.0f - 0.5f, 18467 / 32768.0f - 0.5f, 6334 / 32768.0f - 0.5f, 0};
    vec_normalize(&first);
    EXPECT_FLOAT_EQ(random_directions[0].x, first.x);
    EXPECT_FLOAT_EQ(random_directions[0].y, first.y);
    EXPECT_FLOAT_EQ(random_directions[0].z, first.z);
    int off = 0;
    for (const vec4 &d : random_directions)
        off += std::fabs(vec_dot(&d, &d) - 1) > 1e-5f || d.w != 0;
    EXPECT_EQ(off, 0);
    // 3000 steps of state * 214013 + 2531011 from 1, worked out apart from the program.
    EXPECT_EQ(lcg_state, 2114286937u);
}

// Each list, called under an identity modelview with a 100 pixels per unit orthographic view,
// covers the box of its mesh's stored coordinates times 0.02, and leaves the matrix alone.
TEST(mesh_lists, lists_draw_at_one_fiftieth_and_keep_the_modelview) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3.2, 3.2, -2.4, 2.4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor3f(1, 1, 1);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << "compile_mesh left its client state";
    std::vector<unsigned char> rgb(640 * 480 * 3);
    for (const mesh_entry &m : mesh_table) {
        SCOPED_TRACE(m.name);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(m.list);
        GLfloat after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        for (int i = 0; i < 16; i++) EXPECT_EQ(after[i], i % 5 == 0 ? 1.0f : 0.0f);
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int v = 0; v < m.vertex_count; v++)
            for (int a = 0; a < 2; a++) {
                lo[a] = std::fmin(lo[a], m.vertices[3 * v + a]);
                hi[a] = std::fmax(hi[a], m.vertices[3 * v + a]);
            }
        read_frame(rgb.data());
        int left = 640, right = -1, top = 480, bottom = -1;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (rgb[(y * 640 + x) * 3] > 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // Pixel x covers (x - 320) / 100 to (x - 319) / 100 units; rows run top first. A
        // spike's tip thinner than a pixel may stop a little short.
        EXPECT_NEAR(left, 320 + 100 * 0.02f * lo[0], 3);
        EXPECT_NEAR(right, 319 + 100 * 0.02f * hi[0], 3);
        EXPECT_NEAR(bottom, 240 - 100 * 0.02f * lo[1], 3);
        EXPECT_NEAR(top, 239 - 100 * 0.02f * hi[1], 3);
    }
}
