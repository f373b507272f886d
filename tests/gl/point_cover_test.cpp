// Leaving out covered points: a pile of points drawn whole and drawn as kept must give the
// same pixels in the viewport, and where points simply replace their discs most of a dense
// pile goes.
#include "fx/point_cover.h"
#include "tests/support/gl_test.h"
#include <random>

// A dense cloud in front of a perspective camera, some of it past the sides of the view,
// with opaque greys; the viewport is the 128 x 128 corner.
struct cloud {
    std::vector<float> positions, colours;
    explicit cloud(int count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-0.8f, 0.8f), grey(0, 1);
        for (int i = 0; i < count; i++) {
            // Every position twice, far apart in the order, as a flat mesh repeats its corners.
            int from = i >= count / 2 ? 3 * (i - count / 2) : -1;
            for (int k = 0; k < 3; k++) positions.push_back(from >= 0 ? positions[from + k] : spread(random));
            float g = grey(random);
            colours.insert(colours.end(), {g, g, g});
        }
    }
};

static void load_cloud_view() {
    glViewport(0, 0, 128, 128);
    load_perspective(90, 0.1, 100);
    gluLookAt(0, 0, -1.5, 0, 0, 0, 0, 1, 0);
}

// The corner's pixels after drawing the given points of c over a grey frame.
static image draw_points(const cloud &c, const std::vector<int> &which) {
    clear_to(0.3f, 0.3f, 0.3f);
    glBegin(GL_POINTS);
    for (int i : which) {
        glColor3fv(&c.colours[3 * i]);
        glVertex3fv(&c.positions[3 * i]);
    }
    glEnd();
    image corner(128 * 128 * 3);
    glReadPixels(0, 0, 128, 128, GL_RGB, GL_UNSIGNED_BYTE, corner.data());
    return corner;
}

TEST(point_cover, kept_points_give_the_same_pixels) {
    const struct {
        const char *name;
        float size;
        bool smooth, additive;
        bool drops;  // whether most of the pile must go
    } cases[] = {
        {"size 4 over alpha blending", 4, true, false, true},
        {"size 3", 3, true, false, true},
        {"size 7", 7, true, false, true},
        {"squares without smoothing", 4, false, false, false},
        {"additive blending", 4, true, true, false},
        {"a size the probe did not try", 4.5f, true, false, false},
    };
    // llvmpipe draws smoothed points as hard discs; the probe must find the sizes used here.
    unsigned hard = probe_point_discs();
    for (int size : {3, 4, 7}) ASSERT_TRUE(hard >> size & 1) << "size " << size;
    cloud c(6000);
    std::vector<int> all(6000), kept(6000);
    for (int i = 0; i < 6000; i++) all[i] = i;
    for (const auto &k : cases) {
        scene_frame frame;
        load_cloud_view();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        if (k.additive) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (k.smooth) glEnable(GL_POINT_SMOOTH);
        else glDisable(GL_POINT_SMOOTH);
        glPointSize(k.size);
        int n = uncovered_points(c.positions.data(), 6000, kept.data());
        std::vector<int> some(kept.begin(), kept.begin() + n);
        EXPECT_TRUE(std::is_sorted(some.begin(), some.end())) << k.name;
        EXPECT_TRUE(draw_points(c, all) == draw_points(c, some)) << k.name << ": " << n << " kept";
        if (k.drops) EXPECT_LT(n, 3000) << k.name;
        else EXPECT_EQ(n, 6000) << k.name;
    }
}
