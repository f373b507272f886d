// Whole frames at a table of demo times in every built scene, drawn through the frame
// function as the display callback draws them. Each must leave the GL as the next frame finds
// it in a real run: no error, every matrix and attribute stack as deep as before, and the
// state start-up leaves (the attribute save brings most of it back; what it does not cover,
// client arrays, pixel storage and the framebuffer binding, a scene must not change).
//
// A scene joins with one row of frame_times.
#include "scenes/scenes.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <GL/glext.h>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct time_row { int scene; std::vector<float> times; };  // scene number, demo times

// Demo times in patterns, each inside its scene's range: starts and ends, cuts within the
// scene, glow passes, overlays coming and going.
static const time_row frame_times[] = {
    {1, {0.05f, 1.3f, 2.2f, 4.6f, 7.6f, 7.95f}},
    {2, {8.05f, 8.3f, 9.2f, 9.95f}},
    {3, {10.02f, 10.7f, 11.3f, 11.48f}},
    {4, {11.55f, 11.9f, 12.05f, 13.0f, 13.9f}},
    {5, {14.02f, 14.05f, 15.0f, 15.95f}},
    {6, {16.05f, 16.6f, 17.3f, 17.98f}},
    {7, {18.3f, 18.6f, 19.5f, 19.95f}},
    {8, {20.1f, 20.3f, 21.1f, 21.95f}},
    {9, {22.05f, 24.5f, 27.55f, 31.9f}},
    {10, {32.0f, 33.5f, 34.0f, 35.3f}},
    {11, {36.3f, 36.8f, 37.6f, 37.95f}},
    {12, {38.2f, 39.0f, 39.7f}},
    {13, {40.0f, 40.5f, 41.6f, 41.9999f}},
    {14, {42.0f, 42.3f, 42.9f, 43.4999f}},
    {15, {43.5f, 43.8f, 45.2f, 47.9999f}},
    {16, {48.3f, 49.1f, 49.75f}},
    {17, {50.3f, 51.1f, 51.65f}},
    {18, {52.1f, 52.6f, 53.5f, 54.15f}},
};

struct frame_case { int scene; float time; };
static void PrintTo(const frame_case &c, std::ostream *out) { *out << "scene " << c.scene << " at " << c.time; }

static std::vector<frame_case> all_cases() {
    std::vector<frame_case> cases;
    for (const time_row &row : frame_times)
        for (float t : row.times) cases.push_back({row.scene, t});
    return cases;
}

// Named values of the state a frame must leave behind.
typedef std::vector<std::pair<std::string, double>> state_list;

static state_list read_state() {
    state_list s;
    auto integers = [&](const char *name, GLenum e, int n) {
        GLint v[4];
        glGetIntegerv(e, v);
        for (int i = 0; i < n; i++) s.push_back({n > 1 ? name + std::string("[") + std::to_string(i) + "]" : name, v[i]});
    };
    auto enabled = [&](const char *name, GLenum e) { s.push_back({name, glIsEnabled(e) ? 1.0 : 0.0}); };
    integers("modelview stack depth", GL_MODELVIEW_STACK_DEPTH, 1);
    integers("projection stack depth", GL_PROJECTION_STACK_DEPTH, 1);
    integers("texture stack depth", GL_TEXTURE_STACK_DEPTH, 1);
    integers("attribute stack depth", GL_ATTRIB_STACK_DEPTH, 1);
    integers("client attribute stack depth", GL_CLIENT_ATTRIB_STACK_DEPTH, 1);
    enabled("depth test", GL_DEPTH_TEST);
    enabled("lighting", GL_LIGHTING);
    enabled("light 0", GL_LIGHT0);
    enabled("blending", GL_BLEND);
    enabled("culling", GL_CULL_FACE);
    enabled("texturing", GL_TEXTURE_2D);
    enabled("texture generation s", GL_TEXTURE_GEN_S);
    enabled("texture generation t", GL_TEXTURE_GEN_T);
    enabled("fog", GL_FOG);
    enabled("normalize", GL_NORMALIZE);
    enabled("scissor test", GL_SCISSOR_TEST);
    enabled("alpha test", GL_ALPHA_TEST);
    enabled("vertex array", GL_VERTEX_ARRAY);
    enabled("normal array", GL_NORMAL_ARRAY);
    enabled("texture coordinate array", GL_TEXTURE_COORD_ARRAY);
    enabled("colour array", GL_COLOR_ARRAY);
    GLint env;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    s.push_back({"texture environment", env});
    integers("texture binding", GL_TEXTURE_BINDING_2D, 1);
    integers("viewport", GL_VIEWPORT, 4);
    integers("matrix mode", GL_MATRIX_MODE, 1);
    integers("blend source", GL_BLEND_SRC, 1);
    integers("blend destination", GL_BLEND_DST, 1);
    integers("depth function", GL_DEPTH_FUNC, 1);
    integers("shade model", GL_SHADE_MODEL, 1);
    integers("framebuffer binding", GL_FRAMEBUFFER_BINDING, 1);
    integers("pack alignment", GL_PACK_ALIGNMENT, 1);
    integers("unpack alignment", GL_UNPACK_ALIGNMENT, 1);
    integers("unpack row length", GL_UNPACK_ROW_LENGTH, 1);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (int i = 0; i < 4; i++) s.push_back({"colour[" + std::to_string(i) + "]", colour[i]});
    return s;
}

static double value_of(const state_list &s, const std::string &name) {
    for (const auto &v : s)
        if (v.first == name) return v.second;
    ADD_FAILURE() << "no state named " << name;
    return -1;
}

// Start-up's assets, once, and the state it leaves.
static state_list start_up_state;
class start_up : public testing::Environment {
    void SetUp() override {
        load_assets();
        start_up_state = read_state();
    }
};
static testing::Environment *const started = testing::AddGlobalTestEnvironment(new start_up);

// What every scene relies on finding: the state start-up leaves.
TEST(start_up, leaves_the_state_the_scenes_rely_on) {
    const state_list &s = start_up_state;
    EXPECT_EQ(value_of(s, "texture environment"), GL_MODULATE);
    EXPECT_EQ(value_of(s, "texture binding"), plasma_texture);
    for (const char *off : {"depth test", "lighting", "blending", "culling", "texturing",
                            "texture generation s", "texture generation t"})
        EXPECT_EQ(value_of(s, off), 0) << off;
    EXPECT_EQ(value_of(s, "viewport[2]"), frame_width);
    EXPECT_EQ(value_of(s, "viewport[3]"), frame_height);
    for (int i = 0; i < 4; i++) EXPECT_EQ(value_of(s, "colour[" + std::to_string(i) + "]"), 1);
    EXPECT_EQ(value_of(s, "matrix mode"), GL_MODELVIEW);
    EXPECT_EQ(value_of(s, "attribute stack depth"), 0);
}

struct frame_invariants : testing::TestWithParam<frame_case> {};

TEST_P(frame_invariants, frame_leaves_no_error_and_the_start_up_state) {
    const frame_case &c = GetParam();
    scene_call calls[2];
    int count = timeline_lookup(c.time, calls);
    scene_entry entry = scene_table[c.scene - 1].entry;
    ASSERT_TRUE((count > 0 && calls[0].entry == entry) || (count > 1 && calls[1].entry == entry))
        << c.time << " is not in scene " << c.scene << "'s range";

    // Against the state just before, so a fault shows at the frame that makes it; the first
    // frame starts from start-up's state, so every frame leaves that.
    state_list before = read_state();
    testing::internal::CaptureStdout();
    draw_frame_saved(c.time);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(report, "") << "the frame function reported a GL error";
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    state_list after = read_state();
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_EQ(after[i].second, before[i].second) << after[i].first;
}

INSTANTIATE_TEST_SUITE_P(table, frame_invariants, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<frame_case> &info) {
                             int hundredths = (int)(info.param.time * 100 + 0.5f);
                             char name[40];
                             snprintf(name, sizeof name, "scene_%02d_at_%d_%02d", info.param.scene,
                                      hundredths / 100, hundredths % 100);
                             return std::string(name);
                         });

// A scene that draws anything in the middle of its range has a row in frame_times: scenes
// still to be written only clear to black and need none.
TEST(frame_table, every_scene_that_draws_has_a_row) {
    for (int i = 0; i < scene_count; i++) {
        const show_scene &scene = scene_table[i];
        bool listed = false;
        for (const time_row &row : frame_times) listed |= row.scene == scene_number(scene);
        if (listed) continue;
        // Its range, from the timeline itself, on a grid of 1/64 pattern.
        std::vector<float> local_times;
        for (int k = 0; k < 64 * show_end; k++) {
            scene_call calls[2];
            int count = timeline_lookup(k / 64.0f, calls);
            for (int i = 0; i < count; i++)
                if (calls[i].entry == scene.entry) local_times.push_back(calls[i].local_time);
        }
        ASSERT_FALSE(local_times.empty()) << scene.name << " is not in the timeline";
        float t = local_times[local_times.size() / 2];
        {
            scene_frame frame;
            scene.entry(t);
        }
        image rgb = frame_pixels().rgb;
        int lit = 0;
        for (unsigned char v : rgb) lit += v != 0;
        EXPECT_EQ(lit, 0) << "scene " << scene_number(scene) << " (" << scene.name << ") draws at local time " << t
                          << " but has no row in frame_times";
    }
}
