// scene-bench: the frame time of every scene, measured the way the demo runs it, beside its
// floor: what this machine takes to fill as many fragments with the plainest drawing.
//
//   scene-bench [--scene N] [--stride K] [--size WxH] [--plot FILE.png] [--table FILE]
//
// Start-up runs as in the demo (window, meshes, plasma tables, textures, then the warm-up
// the demo does in its two-second pause) and its breakdown is printed first. Then the show
// plays at 60 fps timestamps through the demo's frame function (draw into the 640 x 480
// frame, scale it into the window, swap, finish). Per scene:
//   first_ms    the scene's first frame (for scene 1, the first frame of the show)
//   median_ms, p99_ms, worst_ms   of its other timed frames
//   fragments   fragments per frame (median; M = millions, screens = in 640 x 480 layers),
//               counted by an occlusion query (GL_SAMPLES_PASSED) around the drawing on every
//               fourth frame, which is then not timed. It counts every fragment that passes
//               the depth test (all of them where the test is off); it leaves out fragments
//               the depth test rejects, clears, frame-buffer copies into textures, read-backs,
//               texture uploads and the scaling into the window.
//   floor_ms    a frame's floor: the empty frame (a clear, the scaling into the window, the
//               swap) plus the time plain full-screen textured additive quads take to fill its
//               fragments, both timed in the same run between the scene's own frames; the
//               median over the scene's frames
//   ratio       each frame's time over its own floor (from the count a few frames before it),
//               their median; where the fragments hardly change, the median over the floor
//   triangles   triangles sent per frame (median, counted by GL_PRIMITIVES_GENERATED in the
//               same frames as the fragments; culled and clipped ones too, so where much is
//               culled, px_tri is low and the floor below high)
//   px_tri      fragments per triangle
//   size_floor, size_ratio   the floor with the fragments in triangles of px_tri pixels: a
//               mesh's fragments cost more than a full-screen quad's (part-covered pixel
//               blocks along every edge are shaded whole), measured on grids of the plain
//               quad cut into triangles of four sizes (printed after the table) and
//               interpolated; the median of each frame's time over that floor
//   cpu_ms, cpu_floor, cpu_ratio   the same in CPU time of the whole process (the rasterizer's
//               threads included), which a machine busy with other work disturbs far less
// and over all timed frames (the whole show without --scene): their median and how many took
// over 16.7 ms (a missed 60 Hz refresh) and over 33 ms (two missed).
// --scene N measures only the frames that draw scene N (1 to 18); --stride K draws and measures
// only every K-th frame of the run, a quick pass over the show (effects that carry state from
// frame to frame then take K-frame steps; what a frame costs hardly depends on that); --size WxH opens
// a window of that size (the Xvfb screen must hold it), into which the frame is scaled as on a
// full screen; --plot writes the frame-time picture; --table writes the scenes' markdown
// table into FILE, between its two marker lines if it has them, else as the whole file.
// A frame that leaves a GL error is reported with its time and scene, and the run then ends
// with status 1, so a run over the whole show is also a check that no frame errs.
#include "assets/picture_decoding.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/timeline.h"
#include "shell/warm_up.h"
#include "tools/scene_bench/frame_cost.h"
#include "tools/scene_bench/frame_plot.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static const char *const table_begin = "<!-- scene-bench table -->";
static const char *const table_end = "<!-- end of scene-bench table -->";

// The index in scene_table a frame is counted under: the last scene it draws (between 32 and
// 34, scene 10); -1 for none.
static int scene_of(float time) { return scene_number_at(time) - 1; }

static double ms_since(int64_t start) { return (read_counter() - start) / 1e6; }

static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

static double load_average() {
    double load = -1;
    if (FILE *f = fopen("/proc/loadavg", "r")) {
        if (fscanf(f, "%lf", &load) != 1) load = -1;
        fclose(f);
    }
    return load;
}

static const int fill_layers = 8;

struct scene_times {
    std::vector<double> ms, cpu_ms, fragments, triangles;
    std::vector<size_t> count_of;  // per timed frame: its fragment count, the last before it (else the first)
    std::vector<frame_cost> empty, fill, grids[fill_grid_count];
    frame_cost first = {-1, -1};
};

static double median_of(const std::vector<frame_cost> &frames, double frame_cost::*field = &frame_cost::ms) {
    std::vector<double> v;
    for (const frame_cost &c : frames) v.push_back(c.*field);
    return median(v);
}

// The floor as a line: the empty frame plus, per screen of fragments, the fill frame's extra
// time, on the clock and in CPU, from the floor frames timed among the scene's own.
struct floor_line {
    frame_cost empty, per_screen;
    frame_cost at(double fragments) const {
        double screens = fragments / ((double)frame_width * frame_height);
        return {empty.ms + screens * per_screen.ms, empty.cpu_ms + screens * per_screen.cpu_ms};
    }
};

static floor_line floor_line_of(const scene_times &s) {
    frame_cost empty = {median_of(s.empty), median_of(s.empty, &frame_cost::cpu_ms)};
    frame_cost fill = {median_of(s.fill), median_of(s.fill, &frame_cost::cpu_ms)};
    return {empty, {(fill.ms - empty.ms) / fill_layers, (fill.cpu_ms - empty.cpu_ms) / fill_layers}};
}

// What a fragment costs on the given grid, in fragments of the plain quad.
static double grid_factor(const scene_times &all, int grid) {
    floor_line f = floor_line_of(all);
    double quad = fill_layers * f.per_screen.ms;
    return quad > 0 ? (median_of(all.grids[grid]) - f.empty.ms) / quad : 1;
}

// The factors by triangle size, the grids' (smallest triangles first), then the plain quad's: 1.
struct size_factors { double log_pixels[fill_grid_count + 1], factor[fill_grid_count + 1]; };

static size_factors measured_size_factors(const scene_times &all) {
    size_factors f;
    for (int g = 0; g < fill_grid_count; g++)
        f.log_pixels[g] = std::log(fill_grid_triangle_pixels(g)), f.factor[g] = grid_factor(all, g);
    f.log_pixels[fill_grid_count] = std::log(fill_grid_triangle_pixels(-1)), f.factor[fill_grid_count] = 1;
    return f;
}

// The factor for triangles of `pixels`: between the measured sizes linear in log size,
// beyond them the nearest.
static double size_factor(const size_factors &f, double pixels) {
    const double *x = f.log_pixels, *y = f.factor;
    double p = std::log(std::max(pixels, 1.0));
    if (p <= x[0]) return y[0];
    for (int i = 1; i <= fill_grid_count; i++)
        if (p <= x[i]) return y[i - 1] + (y[i] - y[i - 1]) * (p - x[i - 1]) / (x[i] - x[i - 1]);
    return 1;
}

struct scene_row {
    int scene;
    size_t frames;
    double first, median, p99, worst, fragments, cpu, triangles;
    frame_cost floor;                     // medians of the frames' own floors
    double size_floor;
    double ratio, cpu_ratio, size_ratio;  // medians of the frames' own ratios
    double pixels_per_triangle() const { return triangles > 0 ? fragments / triangles : 0; }
};

// Each timed frame is set against the floor of its own fragments (counted on a frame at most
// a few frames before it), and the ratios' median is taken: a scene that fills very
// differently in two parts (scene 10 over scene 9, then alone) keeps a ratio that means
// something, where the median time over the median fragments would mix the two parts.
// all: the floor frames of the whole run, for the grids' factors.
static std::vector<scene_row> summarise(const scene_times times[scene_count], const scene_times &all) {
    size_factors factors = measured_size_factors(all);
    std::vector<scene_row> rows;
    for (int i = 0; i < scene_count; i++) {
        const scene_times &s = times[i];
        if (s.ms.empty()) continue;
        std::vector<double> t = s.ms;
        std::sort(t.begin(), t.end());
        size_t n = t.size();
        double fragments = median(s.fragments), triangles = median(s.triangles);
        scene_row row = {i + 1, n + 1, s.first.ms, t[n / 2], t[n * 99 / 100], t.back(), fragments,
                         median(s.cpu_ms), triangles, {0, 0}, 0, 0, 0, 0};
        if (s.fragments.empty()) {  // no frame of it was counted (a short scene, a long stride)
            rows.push_back(row);
            continue;
        }
        floor_line line = floor_line_of(s);
        std::vector<double> floors, cpu_floors, size_floors, ratios, cpu_ratios, size_ratios;
        for (size_t k = 0; k < n; k++) {
            size_t c = std::min(s.count_of[k], s.fragments.size() - 1);
            frame_cost floor = line.at(s.fragments[c]);
            floors.push_back(floor.ms), ratios.push_back(s.ms[k] / floor.ms);
            cpu_floors.push_back(floor.cpu_ms), cpu_ratios.push_back(s.cpu_ms[k] / floor.cpu_ms);
            if (c < s.triangles.size() && s.triangles[c] > 0) {
                double factor = size_factor(factors, s.fragments[c] / s.triangles[c]);
                double sized = line.at(factor * s.fragments[c]).ms;
                size_floors.push_back(sized), size_ratios.push_back(s.ms[k] / sized);
            }
        }
        row.floor = {median(floors), median(cpu_floors)};
        row.size_floor = median(size_floors);
        row.ratio = median(ratios), row.cpu_ratio = median(cpu_ratios), row.size_ratio = median(size_ratios);
        rows.push_back(row);
    }
    return rows;
}

static std::string markdown_table(const std::vector<scene_row> &rows, const char *setting) {
    std::ostringstream out;
    char line[200];
    out << "| scene | median ms | worst ms | fragments / frame | floor ms | median / floor | "
           "CPU / CPU floor | pixels / triangle | floor at that size ms | median / that floor |\n"
           "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const scene_row &r : rows) {
        snprintf(line, sizeof line, "| %d | %.1f | %.1f | %.2f M | %.1f | %.2f | %.2f | %.0f | %.1f | %.2f |\n",
                 r.scene, r.median, r.worst, r.fragments / 1e6, r.floor.ms, r.ratio, r.cpu_ratio,
                 r.pixels_per_triangle(), r.size_floor, r.size_ratio);
        out << line;
    }
    out << "\n" << setting << "\n";
    return out.str();
}

// The table goes between the marker lines of an existing file, or makes the whole file.
static bool write_table(const char *path, const std::string &table) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {}), out;
    size_t a = text.find(table_begin), b = text.find(table_end);
    if (a != std::string::npos && b != std::string::npos && a < b) {
        size_t body = text.find('\n', a) + 1;
        out = text.substr(0, body) + table + text.substr(b);
    } else {
        out = table;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out;
    return (bool)file.flush();
}

static bool parse_size(const char *text, int *w, int *h) {
    char tail;
    return sscanf(text, "%dx%d%c", w, h, &tail) == 2 && *w >= 64 && *h >= 48 && *w <= 8192 && *h <= 8192;
}

int main(int argc, char **argv) {
    int only = 0, stride = 1, width = frame_width, height = frame_height;
    const char *plot = nullptr, *table = nullptr;
    for (int i = 1; i < argc; i++) {
        bool value = i + 1 < argc;
        if (!strcmp(argv[i], "--scene") && value) only = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--stride") && value) stride = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--size") && value && parse_size(argv[i + 1], &width, &height)) i++;
        else if (!strcmp(argv[i], "--plot") && value) plot = argv[++i];
        else if (!strcmp(argv[i], "--table") && value) table = argv[++i];
        else
            return fprintf(stderr, "usage: scene-bench [--scene N] [--stride K] [--size WxH] "
                                   "[--plot FILE.png] [--table FILE]\n"), 2;
    }
    if (only < 0 || only > scene_count || stride < 1)
        return fprintf(stderr, "scene-bench: --scene takes 1 to 18, --stride 1 or more\n"), 2;

    double load_before = load_average();
    int64_t start = read_counter();
    int glut_argc = 1;
    keep_large_blocks_in_heap();
    start_picture_decoding();  // as the demo does, while the window opens
    open_render_window(&glut_argc, argv, "scene-bench", width, height);
    double window_ms = ms_since(start);
    load_assets();
    start = read_counter();
    warm_show_start();
    double warm_ms = ms_since(start);
    start = read_counter();
    fault_in_heap(show_heap_reserve);  // as the demo does in its pause
    double heap_ms = ms_since(start);
    printf("start-up: window %.1f ms, meshes %.1f ms, plasma tables %.1f ms, textures %.1f ms; "
           "total %.1f ms\n", window_ms, asset_times.meshes, asset_times.plasma_tables,
           asset_times.textures, window_ms + asset_times.meshes + asset_times.plasma_tables + asset_times.textures);
    printf("in the two-second pause: warm-up of the show's first frames %.1f ms, heap faulted in %.1f ms\n",
           warm_ms, heap_ms);
    if (!queries_available()) return fprintf(stderr, "scene-bench: no occlusion queries\n"), 1;

    const int frames = (int)(show_end / show_frame_step);
    scene_times times[scene_count];
    std::vector<frame_sample> samples;
    std::vector<scene_start> starts;
    int last = -2, drawn = 0, failed = 0;
    for (int f = 0; f <= frames; f += stride) {
        float time = (float)(f * show_frame_step);
        int scene = scene_of(time);
        if (only && scene != only - 1) continue;
        bool first = scene != last;
        last = scene;
        unsigned error = 0;
        if (scene < 0) {
            error = time_frame(time).error;
        } else {
            if (first) {
                fprintf(stderr, "scene %d from %.3f\n", scene + 1, time);
                starts.push_back({time, scene + 1});
            }
            scene_times &s = times[scene];
            if (first) {
                s.first = time_frame(time);
                error = s.first.error;
            } else if (drawn % 4 == 2) {
                double triangles;
                s.fragments.push_back(count_fragments(time, &error, &triangles));
                if (triangles >= 0) s.triangles.push_back(triangles);
            } else {
                frame_cost c = time_frame(time);
                error = c.error;
                s.ms.push_back(c.ms);
                s.cpu_ms.push_back(c.cpu_ms);
                s.count_of.push_back(s.fragments.empty() ? 0 : s.fragments.size() - 1);
                samples.push_back({time, (float)c.ms});
            }
            if (++drawn % 32 == 16) {
                s.empty.push_back(time_fill_frame(0));
                s.fill.push_back(time_fill_frame(fill_layers));
                for (int g = 0; g < fill_grid_count; g++) s.grids[g].push_back(time_fill_frame(fill_layers, g));
            }
        }
        if (error && failed++ < 20)
            fprintf(stderr, "scene-bench: %s at time %.4f (frame %d, scene %d)\n", gl_error_name(error), time, f,
                    scene + 1);
    }
    double load_after = load_average();

    scene_times all;
    for (const scene_times &s : times) {
        all.empty.insert(all.empty.end(), s.empty.begin(), s.empty.end());
        all.fill.insert(all.fill.end(), s.fill.begin(), s.fill.end());
        for (int g = 0; g < fill_grid_count; g++) all.grids[g].insert(all.grids[g].end(), s.grids[g].begin(), s.grids[g].end());
    }
    std::vector<scene_row> rows = summarise(times, all);
    printf("window %dx%d, stride %d, load average %.1f before and %.1f after\n", width, height,
           stride, load_before, load_after);
    printf("scene  frames  first_ms  median_ms  p99_ms  worst_ms  fps    fragments  screens  "
           "floor_ms  ratio  cpu_ms  cpu_floor  cpu_ratio  triangles  px_tri  size_floor  size_ratio\n");
    for (const scene_row &r : rows)
        printf("%5d  %6zu  %8.2f  %9.2f  %6.2f  %8.2f  %5.1f  %8.2fM  %7.2f  %8.2f  %5.2f  %6.2f  %9.2f  "
               "%9.2f  %8.1fk  %6.0f  %10.2f  %10.2f\n", r.scene, r.frames, r.first, r.median, r.p99, r.worst, 1000 / r.median,
               r.fragments / 1e6, r.fragments / ((double)frame_width * frame_height), r.floor.ms, r.ratio,
               r.cpu, r.floor.cpu_ms, r.cpu_ratio, r.triangles / 1e3, r.pixels_per_triangle(),
               r.size_floor, r.size_ratio);
    floor_line line = floor_line_of(all);
    printf("floor: empty frame %.2f ms (CPU %.2f ms), a screen of plain textured additive fragments "
           "%.2f ms (CPU %.2f ms)\n", line.empty.ms, line.empty.cpu_ms, line.per_screen.ms, line.per_screen.cpu_ms);
    printf("the same fragments in triangles of");
    for (int g = 0; g < fill_grid_count; g++)
        printf(" %.0f px: x %.2f%s", fill_grid_triangle_pixels(g), grid_factor(all, g), g + 1 < fill_grid_count ? "," : "\n");
    // The show as a viewer sees it: every timed frame, whichever scene it belongs to.
    std::vector<double> all_ms;
    for (const frame_sample &f : samples) all_ms.push_back(f.ms);
    auto over = [&](double limit) { return std::count_if(all_ms.begin(), all_ms.end(), [=](double ms) { return ms > limit; }); };
    char show[160];
    snprintf(show, sizeof show, "%zu frames timed, median %.2f ms, %ld over 16.7 ms (%.1f %%), %ld over 33 ms",
             all_ms.size(), median(all_ms), (long)over(16.7), all_ms.empty() ? 0.0 : 100.0 * over(16.7) / all_ms.size(),
             (long)over(33));
    printf("all timed frames: %s\n", show);

    char setting[400];
    snprintf(setting, sizeof setting, "Window %dx%d, stride %d; load average %.1f to %.1f during the run. "
             "All timed frames: %s.", width, height, stride, load_before, load_after, show);
    if (plot && !write_frame_plot(plot, samples, starts, setting))
        return fprintf(stderr, "scene-bench: cannot write %s\n", plot), 1;
    if (table && !write_table(table, markdown_table(rows, setting)))
        return fprintf(stderr, "scene-bench: cannot write %s\n", table), 1;
    if (failed) fprintf(stderr, "scene-bench: %d frames left a GL error\n", failed);
    return failed ? 1 : 0;
}
