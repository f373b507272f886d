// Each scene's row in scene_table says what its frames leave to the frames after them: the
// random numbers they draw (random_draws, which the warm-up replays) and the parameters they
// leave on shared textures (leaves, which the warm-up sets). Every scene is drawn alone, from
// the textures as start-up leaves them, at the run's frames a quarter pattern apart over its
// span, and each frame is checked against its row, so a row that disagrees with its scene
// fails by the scene's name wherever the scene stands in the show.
#include "assets/random.h"
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "show/warm_up.h"
#include "tests/support/gl_test.h"
#include <array>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

typedef std::array<GLint, 4> parameters;  // minification and magnification filter, wrap s and t

static std::vector<GLuint> every_texture() {
    std::vector<GLuint> all = {noise_texture, glow_texture, plasma_texture};
    for (const texture_file &f : texture_file_table) all.push_back(*f.handle);
    return all;
}

static parameters read_parameters(GLuint texture) {
    return {texture_parameter(texture, GL_TEXTURE_MIN_FILTER), texture_parameter(texture, GL_TEXTURE_MAG_FILTER),
            texture_parameter(texture, GL_TEXTURE_WRAP_S), texture_parameter(texture, GL_TEXTURE_WRAP_T)};
}

static void write_parameters(GLuint texture, const parameters &p) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, p[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, p[3]);
}

// What the row says a texture holds after the scene's frames up to local time t, from start.
static parameters row_says(const show_scene &row, GLuint texture, float t, parameters start) {
    for (const texture_leftover &left : row.leaves) {
        if (!left.texture || *left.texture != texture || left.from > t) continue;
        start[0] = start[1] = left.filter;
        if (left.wrap) start[2] = start[3] = left.wrap;
    }
    return start;
}

static std::string named(const show_scene &row, float t) {
    std::ostringstream s;
    s << "scene " << scene_number(row) << " (" << row.name << ") at local time " << t;
    return s.str();
}

static bool same(random_state a, random_state b) { return a.lcg == b.lcg && a.noise == b.noise; }

TEST(scene_rows, every_scenes_frames_leave_what_its_row_says) {
    load_assets();
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    std::vector<GLuint> textures = every_texture();
    std::vector<parameters> start_up;
    for (GLuint t : textures) start_up.push_back(read_parameters(t));

    for (int n = 1; n <= scene_count; n++) {
        const show_scene &row = scene_table[n - 1];
        for (size_t i = 0; i < textures.size(); i++) write_parameters(textures[i], start_up[i]);
        glBindTexture(GL_TEXTURE_2D, bound);
        bool agrees = true;
        for (double from = row.from; agrees && from < row.to; from += 0.25) {
            double time = show_frame_time(first_show_frame(from));
            if (time >= row.to) break;
            float t = (float)(time - row.first_pattern);

            random_state before = read_random_state();
            int fragments_before = fragment_calls;
            {
                scene_frame frame;
                row.entry(t);
            }
            random_state drawn = read_random_state();
            int fragments_drawn = fragment_calls;
            set_random_state(before);
            fragment_calls = fragments_before;
            if (row.random_draws) row.random_draws(t);
            agrees &= same(read_random_state(), drawn) && fragment_calls == fragments_drawn;
            EXPECT_TRUE(agrees) << named(row, t) << ": its random_draws draws other than its frame";
            set_random_state(drawn);
            fragment_calls = fragments_drawn;

            for (size_t i = 0; i < textures.size(); i++) {
                parameters says = row_says(row, textures[i], t, start_up[i]);
                agrees &= read_parameters(textures[i]) == says;
                EXPECT_EQ(read_parameters(textures[i]), says)
                    << named(row, t) << ": texture " << textures[i] << " (min, mag, wrap s, wrap t) not as its leaves say";
            }
        }

        // And the warm-up puts back whatever the row names, for a start anywhere later.
        warm_up_to(0);
        for (size_t i = 0; i < textures.size(); i++)
            EXPECT_EQ(read_parameters(textures[i]), start_up[i])
                << "scene " << n << " (" << row.name << ") leaves parameters on texture " << textures[i]
                << " that the warm-up does not set";
    }
}
