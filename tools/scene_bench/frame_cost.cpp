/*
 * Times single frames on the wall clock and in process CPU time, counts a frame's fragments and
 * triangles, and draws the plain fill frames its cost is set against. Timed frames go through one
 * helper that reads both clocks, runs a drawing callback, presents, swaps and waits for the GL.
 * Counted frames take a separate path with queries around the drawing and yield no time.
 * queries_available must have returned true before count_fragments runs, because it loads the
 * entry points both queries use. Query names, texture and grid lists are made once and kept in
 * statics, which needs a current GL context.
 */
#include "tools/scene_bench/frame_cost.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "platform/counter.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "platform/run_files.h"
#include "show/timeline.h"
#include <GL/glext.h>
#include <cstdlib>

static double cpu_now_ms() { return read_process_cpu() / 1e6; }

static void finish_frame() {
    present_frame();
    glutSwapBuffers();
    // Blocks until the GL has carried out the frame; without it the clocks could stop while
    // drawing is still queued.
    glFinish();
}

// draw returns the GL error its drawing left, or 0; the scaling's error is looked at after.
template <class F> static frame_cost timed(F draw) {
    int64_t start = read_counter();
    double cpu = cpu_now_ms();
    unsigned error = draw();
    finish_frame();
    // Braced initialisers run left to right, so the clock is read before the CPU time, and
    // glGetError below falls outside both.
    frame_cost cost = {(read_counter() - start) / 1e6, cpu_now_ms() - cpu, error};
    if (!cost.error) cost.error = glGetError();
    return cost;
}

frame_cost time_frame(float time) {
    return timed([time] { return draw_frame_saved(time); });
}

// Occlusion queries (OpenGL 1.5), looked up at run time like the frame's other entry points.
static PFNGLGENQUERIESPROC gen_queries;
static PFNGLBEGINQUERYPROC begin_query;
static PFNGLENDQUERYPROC end_query;
static PFNGLGETQUERYOBJECTUIVPROC query_result;
// 0 until the entry points are found and the name is made, so it doubles as the flag that set-up
// is done; a failed look-up is tried again on the next call.
static GLuint query;

bool queries_available() {
    if (query) return true;
    gen_queries = (PFNGLGENQUERIESPROC)glutGetProcAddress("glGenQueries");
    begin_query = (PFNGLBEGINQUERYPROC)glutGetProcAddress("glBeginQuery");
    end_query = (PFNGLENDQUERYPROC)glutGetProcAddress("glEndQuery");
    query_result = (PFNGLGETQUERYOBJECTUIVPROC)glutGetProcAddress("glGetQueryObjectuiv");
    if (!gen_queries || !begin_query || !end_query || !query_result) return false;
    gen_queries(1, &query);
    return true;
}

// Primitives generated (OpenGL 3.0): the triangles a frame sends, counted beside its fragments.
static GLuint triangle_query;

static bool triangle_queries_available() {
    // -1 is not asked yet, then 0 or 1.
    static int available = -1;
    if (available < 0) {
        const char *version = (const char *)glGetString(GL_VERSION);
        // atoi stops at the first dot, so a version string starting "4.6" gives 4; a null string
        // counts as unavailable.
        available = version && atoi(version) >= 3;
        if (available) gen_queries(1, &triangle_query);
    }
    return available;
}

double count_fragments(float time, unsigned *error, double *triangles) {
    bool count_triangles = triangle_queries_available();
    begin_query(GL_SAMPLES_PASSED, query);
    if (count_triangles) begin_query(GL_PRIMITIVES_GENERATED, triangle_query);
    *error = draw_frame_saved(time);
    if (count_triangles) end_query(GL_PRIMITIVES_GENERATED);
    // Both queries end before finish_frame, which keeps the scaling into the window out of the
    // counts.
    end_query(GL_SAMPLES_PASSED);
    finish_frame();
    if (!*error) *error = glGetError();
    GLuint n = 0, sent = 0;
    // GL_QUERY_RESULT waits until the count is ready, so no polling is needed.
    query_result(query, GL_QUERY_RESULT, &n);
    if (count_triangles) query_result(triangle_query, GL_QUERY_RESULT, &sent);
    *triangles = count_triangles ? sent : -1;
    return n;
}

// A 512 x 512 picture of the show, filtered and wrapped as every picture is.
static GLuint fill_texture() {
    static GLuint texture;
    if (texture) return texture;
    int w, h;
    unsigned char *img = load_jpeg(run_file("data/blueenvi.jpg").c_str(), &w, &h);
    glGenTextures(1, &texture);
    if (img) upload_texture(texture, img, w, h, GL_RGB, GL_REPEAT);
    else upload_texture(texture, rgb_scratch, 256, 256, GL_RGB, GL_REPEAT);
    // img may be null here, when the scratch pixels were uploaded instead; free then does nothing.
    free(img);
    return texture;
}

// Multiplies before dividing, since frame_height / frame_width alone would be 0 in integers: at
// 640 x 480, 64 columns give 64 * 480 / 640 = 48 rows.
static int grid_rows(int grid) { return fill_grid_columns[grid] * frame_height / frame_width; }

// The screen as a grid of columns x rows cells, two triangles each, texture coordinates as
// the plain quad's; compiled once, as the meshes are.
static GLuint grid_list(int grid) {
    static GLuint lists[fill_grid_count];
    if (lists[grid]) return lists[grid];
    int columns = fill_grid_columns[grid], rows = grid_rows(grid);
    lists[grid] = glGenLists(1);
    glNewList(lists[grid], GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < columns; x++) {
            // A cell's right edge is computed by the same expression as its neighbour's left edge,
            // so the two match exactly and no pixel is missed or filled twice between them.
            float x0 = (float)x / columns, x1 = (float)(x + 1) / columns;
            float y0 = (float)y / rows, y1 = (float)(y + 1) / rows;
            const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
            for (const auto &c : corners) glTexCoord2f(c[0], c[1]), glVertex2f(c[0], c[1]);
        }
    glEnd();
    glEndList();
    return lists[grid];
}

double fill_grid_triangle_pixels(int grid) {
    // At 640 x 480 grid 0 has 64 * 48 = 3072 cells, so 307200 / 6144 = 50 pixels per triangle; the
    // plain quad is one cell, 153600 each.
    double cells = grid >= 0 ? (double)fill_grid_columns[grid] * grid_rows(grid) : 1;
    return frame_width * (double)frame_height / (2 * cells);
}

static void fill_frame(int layers, int grid) {
    saved_matrices matrices;
    glPushAttrib(all_attrib_bits);  // the matrix mode too
    save_matrices(&matrices);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (layers > 0) {
        set_additive_screen_state();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, fill_texture());
        load_texture_identity();
        load_screen_ortho(0, 1, 0, 1);
        glColor3f(0.1f, 0.1f, 0.1f);
        for (int i = 0; i < layers; i++)
            if (grid >= 0) glCallList(grid_list(grid));
            else draw_screen_quad_textured(1, 1);
    }
    // Undone in reverse order: restoring the matrices may change the matrix mode, which the
    // attribute pop then puts back.
    restore_matrices(&matrices);
    glPopAttrib();
}

frame_cost time_fill_frame(int layers, int grid) {
    fill_texture();  // made outside the timing, as is the grid
    if (grid >= 0) grid_list(grid);
    // Returns 0 so that timed asks glGetError itself and picks up errors of the fill as well.
    return timed([layers, grid] { fill_frame(layers, grid); return 0u; });
}
