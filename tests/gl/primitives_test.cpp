// Solid primitives: the cube ring's bars in pixels, and where the oriented box and triangle
// put their corners (read back through GL feedback, after the real transforms and culling).
#include "fx/waves.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <cmath>

// 60 pixels per unit, origin at the frame's centre, y up.
static void load_flat_view() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-16 / 3.0, 16 / 3.0, -4, 4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
static int column_of(float x) { return (int)std::lround((x + 16 / 3.0) * 60); }
static int row_of(float y) { return (int)std::lround((4 - y) * 60); }
static bool lit(const frame_pixels &px, float x, float y) { return px.at(column_of(x), row_of(y))[0] > 128; }

// Extent of the lit run through (x, y) towards (dx, dy), in units, to the nearest pixel.
static float reach(const frame_pixels &px, float x, float y, int dx, int dy) {
    int c = column_of(x), r = row_of(y), steps = 0;
    while (c + dx >= 0 && c + dx < 640 && r - dy >= 0 && r - dy < 480 && px.at(c + dx, r - dy)[0] > 128) {
        c += dx;
        r -= dy;
        steps++;
    }
    return (dx ? x : y) + (dx + dy) * steps / 60.0f;
}

TEST(primitives, cube_ring_bars_grow_radially_with_open) {
    const struct { float open, w; } cases[] = {{-1, 1}, {0, 1}, {0.5f, 2}, {1, 3}, {2, 3}};
    for (const auto &c : cases) {
        scene_frame frame;
        clear_to(0, 0, 0);
        load_flat_view();
        glTranslatef(0.1f, 0, 0);
        draw_cube_ring(c.open, 0, 0);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], 0.1f);
        clear_to(0, 0, 0);
        glLoadIdentity();
        draw_cube_ring(c.open, 0, 0);
        frame_pixels px;
        const float bar_end = 1.5f + c.w / 2;
        EXPECT_NEAR(reach(px, -0.5f, 1.5f, 0, 1), bar_end, 0.03) << "top bar, open " << c.open;
        EXPECT_NEAR(reach(px, -1.5f, -0.5f, -1, 0), -bar_end, 0.03) << "left bar, open " << c.open;
        EXPECT_NEAR(reach(px, 0.5f, -1.5f, 0, -1), -bar_end, 0.03) << "bottom bar, open " << c.open;
        EXPECT_NEAR(reach(px, 1.5f, 0.5f, 1, 0), bar_end, 0.03) << "right bar, open " << c.open;
        EXPECT_NEAR(reach(px, 0.5f, 1.5f, 0, 1), 2, 0.03) << "plain cube, open " << c.open;
        EXPECT_NEAR(reach(px, 1.5f, -0.5f, 1, 0), 2, 0.03) << "plain cube, open " << c.open;
        // At full length the four bars meet like a pinwheel and close the middle.
        EXPECT_EQ(lit(px, 0.25f, 0.25f), c.w == 3) << "middle, open " << c.open;
        EXPECT_FALSE(lit(px, 1.5f, 1.5f)) << "no corner cells";
    }
}

TEST(primitives, cube_ring_turns_anticlockwise) {
    scene_frame frame;
    clear_to(0, 0, 0);
    load_flat_view();
    draw_cube_ring(1, 30, 0);
    frame_pixels px;
    // Near the tip of the top bar, (-0.5, 2.8), turned 30 degrees anticlockwise.
    float c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    EXPECT_TRUE(lit(px, -0.5f * c - 2.8f * s, -0.5f * s + 2.8f * c));
    EXPECT_FALSE(lit(px, -0.5f * c + 2.8f * s, 0.5f * s + 2.8f * c));
}

// Corners of the polygons that reach the window, back in the units of the view below.
struct feedback_polygons {
    int count = 0;
    std::vector<float> x, y, z;
};

// View: glOrtho(-10, 10, -10, 10, -10, 10), looking down -z, after the caller's rotation.
template <typename Draw>
static feedback_polygons feed(Draw draw) {
    static GLfloat buffer[4096];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glFeedbackBuffer(4096, GL_3D, buffer);
    glRenderMode(GL_FEEDBACK);
    draw();
    int n = glRenderMode(GL_RENDER);
    feedback_polygons out;
    for (int k = 0; k < n;) {
        EXPECT_EQ(buffer[k], (GLfloat)GL_POLYGON_TOKEN);
        int corners = (int)buffer[k + 1];
        out.count++;
        for (int v = 0; v < corners; v++) {
            const float *p = &buffer[k + 2 + 3 * v];
            out.x.push_back((p[0] / 320 - 1) * 10);
            out.y.push_back((p[1] / 240 - 1) * 10);
            out.z.push_back(-(2 * p[2] - 1) * 10);
        }
        k += 2 + 3 * corners;
    }
    return out;
}

static float low(const std::vector<float> &v) { return *std::min_element(v.begin(), v.end()); }
static float high(const std::vector<float> &v) { return *std::max_element(v.begin(), v.end()); }

TEST(primitives, oriented_box_extents) {
    const struct { float d[3], size[3], offset[3], lo[3], hi[3]; } cases[] = {
        // (1, 1, 3) along x; then along z.
        {{1, 0, 0}, {1, 1, 3}, {0, 0, 0}, {-0.5f, 1.5f, 2.5f}, {2.5f, 2.5f, 3.5f}},
        {{0, 0, 2}, {1, 1, 3}, {0, 0, 0}, {0.5f, 1.5f, 1.5f}, {1.5f, 2.5f, 4.5f}},
        // The offset runs along the local axes: local z is the direction, local x is S.
        {{1, 0, 0}, {1, 1, 1}, {0, 0, 2}, {2.5f, 1.5f, 2.5f}, {3.5f, 2.5f, 3.5f}},
        {{1, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0.5f, 1.5f, 3.5f}, {1.5f, 2.5f, 4.5f}},
        // Straight up: still drawn, stretched along y.
        {{0, 5, 0}, {1, 1, 3}, {0, 0, 0}, {0.5f, 0.5f, 2.5f}, {1.5f, 3.5f, 3.5f}},
    };
    for (const auto &c : cases) {
        scene_frame frame;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        feedback_polygons f = feed([&] {
            draw_oriented_box(c.size[0], c.size[1], c.size[2], c.d[0], c.d[1], c.d[2], 1, 2, 3,
                              c.offset[0], c.offset[1], c.offset[2]);
        });
        ASSERT_GT(f.count, 0);
        const std::vector<float> *axes[3] = {&f.x, &f.y, &f.z};
        for (int a = 0; a < 3; a++) {
            EXPECT_NEAR(low(*axes[a]), c.lo[a], 1e-3) << "axis " << a << ", d " << c.d[0] << c.d[1] << c.d[2];
            EXPECT_NEAR(high(*axes[a]), c.hi[a], 1e-3) << "axis " << a << ", d " << c.d[0] << c.d[1] << c.d[2];
        }
        EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));
    }
}

TEST(primitives, zero_direction_draws_nothing) {
    scene_frame frame;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    feedback_polygons f = feed([] {
        draw_oriented_box(1, 1, 1, 0, 0, 0, 1, 2, 3, 0, 0, 0);
        draw_oriented_triangle(0, 1, 1, 1, 0, 0, 0, 1, 2, 3, 0, 0, 0);
    });
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));
}

// The box faces that survive back-face culling: the near ones normally, the far ones when the
// mirroring basis reverses their winding.
TEST(primitives, oriented_box_reverses_the_winding) {
    scene_frame frame;
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 1, 0, 0);
    glRotatef(30, 0, 1, 0);
    auto mean_depth = [](const feedback_polygons &f) {
        float sum = 0;
        for (float z : f.z) sum += z;
        return sum / f.z.size();
    };
    feedback_polygons plain = feed([] { glutSolidCube(1.0); });
    feedback_polygons mirrored = feed([] { draw_oriented_box(1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0); });
    ASSERT_GT(plain.count, 0);
    ASSERT_EQ(mirrored.count, plain.count);  // three faces each, however GLUT splits them
    EXPECT_GT(mean_depth(plain), 0.1f);      // towards the viewer at +z
    EXPECT_LT(mean_depth(mirrored), -0.1f);  // the far side
}

// The triangle lies in the local xz plane with its tip along the direction; turn spins it about
// the direction before the scale.
TEST(primitives, oriented_triangle_corners) {
    scene_frame frame;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const struct { float turn, d[3], size[3]; float corners[3][3]; } cases[] = {
        // Along x: S = (0, 0, 1), V = (0, 1, 0). Local (-1, 0, -1), (1, 0, -1), (0, 0, 1)
        // scaled by (1, 1, 2), then shifted by the origin (1, 2, 3).
        {0, {1, 0, 0}, {1, 1, 2}, {{-1, 2, 2}, {-1, 2, 4}, {3, 2, 3}}},
        // A quarter turn first: (-1, 0, -1) -> (0, -1, -1), (1, 0, -1) -> (0, 1, -1); then
        // the scale (2, 3, 1) stretches the spun y.
        {0.25f, {1, 0, 0}, {2, 3, 1}, {{0, -1, 3}, {0, 5, 3}, {2, 2, 3}}},
    };
    for (const auto &c : cases) {
        feedback_polygons f = feed([&] {
            draw_oriented_triangle(c.turn, c.size[0], c.size[1], c.size[2], c.d[0], c.d[1], c.d[2],
                                   1, 2, 3, 0, 0, 0);
        });
        ASSERT_EQ(f.count, 1);
        ASSERT_EQ(f.x.size(), 3u);
        for (int v = 0; v < 3; v++) {  // feedback may start the polygon at another corner
            bool found = false;
            for (int k = 0; k < 3; k++)
                found |= std::abs(f.x[k] - c.corners[v][0]) < 1e-3f && std::abs(f.y[k] - c.corners[v][1]) < 1e-3f &&
                         std::abs(f.z[k] - c.corners[v][2]) < 1e-3f;
            EXPECT_TRUE(found) << "turn " << c.turn << " corner " << v;
        }
    }
    float normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[1], 1);
    EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));

    // Seen from +y, the triangle drawn straight is back-facing; through the mirroring basis
    // of the direction (0, 0, 1) the same corners face the viewer.
    glEnable(GL_CULL_FACE);
    glRotatef(90, 1, 0, 0);
    feedback_polygons straight = feed([] {
        glBegin(GL_POLYGON);
        glVertex3f(-1, 0, -1);
        glVertex3f(1, 0, -1);
        glVertex3f(0, 0, 1);
        glEnd();
    });
    feedback_polygons oriented = feed([] { draw_oriented_triangle(0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0); });
    EXPECT_EQ(straight.count, 0);
    EXPECT_EQ(oriented.count, 1);
}
