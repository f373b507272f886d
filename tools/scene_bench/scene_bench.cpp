// scene-bench: the frame time of every scene, measured the way the demo runs it, beside its
// floor: what this machine takes to fill as many fragments with the plainest drawing.
//
// Start-up runs as in the demo (window, meshes, plasma tables, textures, then the warm-up
// the demo does in its two-second pause) and its breakdown is printed first. Then the show
// plays at 60 fps timestamps through the demo's frame function (draw into the 640 x 480
// frame, scale it into the window, swap, finish). The options and every column of the table
// are explained by the help text below (scene-bench --help). A frame that leaves a GL error is
// reported with its time and scene, and the run then ends with status 1, so a run over the
// whole show is also a check that no frame errs.
#include "platform/command_line.h"
#include "platform/counter.h"
#include "platform/frame_scale.h"
#include "platform/gl.h"
#include "platform/heap.h"
#include "platform/run_files.h"
#include "show/start.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include "tools/scene_bench/frame_cost.h"
#include "tools/scene_bench/frame_plot.h"
#include "tools/support/output_files.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static const char *const columns_text =
    "Columns, per scene:\n"
    "  frames       frames drawn of the scene\n"
    "  first_ms     the scene's first frame (for scene 1, the first frame of the show)\n"
    "  median_ms, p99_ms, worst_ms   of its other timed frames; fps is 1000 / median_ms\n"
    "  fragments    fragments per frame (median; M = millions), counted by an occlusion query\n"
    "               (GL_SAMPLES_PASSED) around the drawing on every fourth frame, which is then\n"
    "               not timed: every fragment that passes the depth test (all where the test is\n"
    "               off); not those the depth test rejects, clears, frame-buffer copies into\n"
    "               textures, read-backs, texture uploads or the scaling into the window\n"
    "  screens      the fragments in 640 x 480 layers\n"
    "  floor_ms     a frame's floor: the empty frame (a clear, the scaling into the window, the\n"
    "               swap) plus the time plain full-screen textured additive quads take to fill\n"
    "               its fragments, both timed in the same run between the scene's own frames;\n"
    "               the median over the scene's frames\n"
    "  ratio        each frame's time over its own floor (from the count a few frames before\n"
    "               it), their median\n"
    "  cpu_ms, cpu_floor, cpu_ratio   the same in CPU time of the whole process (the\n"
    "               rasterizer's threads included), which other work on the machine disturbs\n"
    "               far less\n"
    "  triangles    triangles sent per frame (median, k = thousands; GL_PRIMITIVES_GENERATED in\n"
    "               the same frames as the fragments, culled and clipped ones too)\n"
    "  px_tri       fragments per triangle\n"
    "  size_floor, size_ratio   the floor with the fragments in triangles of px_tri pixels (a\n"
    "               mesh's fragments cost more than a full-screen quad's: part-covered pixel\n"
    "               blocks along every edge are shaded whole), from grids of the plain quad cut\n"
    "               into triangles of four sizes (printed after the table), interpolated; the\n"
    "               median of each frame's time over that floor\n"
    "A '-' is a figure that was not measured: a scene with no counted frame or no floor frame\n"
    "timed among its own (a short scene, a long stride).\n"
    "Then over all timed frames: their median and how many took over 16.7 ms (a missed 60 Hz\n"
    "refresh) and over 33 ms (two missed).\n"
    "With TARSIPEL_PLAIN_PASSES=1 in the environment every pass is drawn whole, without the\n"
    "speed-ups that skip pixels which would come out the same (fx/pixel_shortcuts.h): the\n"
    "same picture, at the plain passes' cost.\n";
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
    // The fragments, the triangles and every floor and ratio are NAN where not measured.
    double size_floor;
    double ratio, cpu_ratio, size_ratio;  // medians of the frames' own ratios
    // NAN where not measured.
    double pixels_per_triangle() const { return triangles > 0 ? fragments / triangles : NAN; }
};

// Each timed frame is set against the floor of its own fragments (counted on a frame at most
// a few frames before it), and the ratios' median is taken: a scene that fills very
// differently in two parts (scene 10 over scene 9, then alone) keeps a ratio that means
// something, where the median time over the median fragments would mix the two parts.
// all: the floor frames of the whole run, for the grids' factors.
static std::vector<scene_row> summarise(const scene_times *times, const scene_times &all) {
    size_factors factors = measured_size_factors(all);
    std::vector<scene_row> rows;
    for (int i = 0; i < scene_count; i++) {
        const scene_times &s = times[i];
        if (s.ms.empty()) continue;
        std::vector<double> t = s.ms;
        std::sort(t.begin(), t.end());
        size_t n = t.size();
        double fragments = median(s.fragments), triangles = median(s.triangles);
        scene_row row = {i + 1, n + 1, s.first.ms, t[n / 2], t[n * 99 / 100], t.back(),
                         s.fragments.empty() ? NAN : fragments, median(s.cpu_ms),
                         s.triangles.empty() ? NAN : triangles, {NAN, NAN}, NAN, NAN, NAN, NAN};
        // No frame of it was counted, or no floor frame timed among its own (a short scene, a
        // long stride): its floors and ratios are not measured.
        if (s.fragments.empty() || s.empty.empty() || s.fill.empty()) {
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
        if (!size_floors.empty()) row.size_floor = median(size_floors), row.size_ratio = median(size_ratios);
        row.ratio = median(ratios), row.cpu_ratio = median(cpu_ratios);
        rows.push_back(row);
    }
    return rows;
}

// A figure of the table, or "-" where it was not measured.
static std::string figure(double value, const char *format) {
    if (!std::isfinite(value)) return "-";
    char text[32];
    snprintf(text, sizeof text, format, value);
    return text;
}

static std::string markdown_table(const std::vector<scene_row> &rows, const char *setting) {
    std::ostringstream out;
    char line[200];
    out << "| scene | median ms | worst ms | fragments / frame | floor ms | median / floor | "
           "CPU / CPU floor | pixels / triangle | floor at that size ms | median / that floor |\n"
           "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const scene_row &r : rows) {
        snprintf(line, sizeof line, "| %d | %.1f | %.1f | %s | %s | %s | %s | %s | %s | %s |\n", r.scene,
                 r.median, r.worst, figure(r.fragments / 1e6, "%.2f M").c_str(), figure(r.floor.ms, "%.1f").c_str(),
                 figure(r.ratio, "%.2f").c_str(), figure(r.cpu_ratio, "%.2f").c_str(),
                 figure(r.pixels_per_triangle(), "%.0f").c_str(), figure(r.size_floor, "%.1f").c_str(),
                 figure(r.size_ratio, "%.2f").c_str());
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

struct bench_options {
    int only = 0, stride = 1, width = 0, height = 0, scale = 1;  // no width: the frame's size
    std::string plot, table;
};

static program_spec bench_program(bench_options *o) {
    program_spec p = {"scene-bench", "[--scene N] [--stride K] [--size WxH] [--scale N] [--plot FILE.png] [--table FILE]\n",
                      "Times every scene of the show as the demo draws it, beside its floor: what this machine\n"
                      "takes to fill as many fragments with the plainest drawing. Prints the start-up\n"
                      "breakdown, then one row per scene. Needs an X display (xvfb-run works).\n",
                      {}};
    p.options = {
        {"--scene", "N", "only the frames that draw scene N (1 to 18)",
         [o](const char *v) { return take_int(v, 1, 18, &o->only); }},
        {"--stride", "K", "only every K-th frame of the 60 fps run: a quick pass over the show (effects\n"
                          "that carry state then take K-frame steps)",
         [o](const char *v) { return take_int(v, 1, 100000, &o->stride); }},
        {"--size", "WxH", "a window of that size (the X screen must hold it), into which the frame is\n"
                          "scaled as on a full screen (the frame's size)",
         [o](const char *v) { return take_size(v, 64, 48, 8192, &o->width, &o->height); }},
        {"--scale", "N", "draws the frame at N times 640 x 480 (1 to 4, default 1)",
         [o](const char *v) { return take_scale(v, false, &o->scale); }},
        {"--plot", "FILE.png", "writes the frame-time picture: every timed frame over demo time, over the\n"
                               "whole show or the scene of --scene",
         [o](const char *v) { return take_file_ending(v, ".png", &o->plot); }},
        {"--table", "FILE", "writes the scenes' markdown table into FILE, between its two marker lines\n"
                            "if it has them, else as the whole file",
         [o](const char *v) { return take_file(v, &o->table); }},
    };
    p.options.push_back(data_folder_option());
    p.more = columns_text;
    return p;
}

int main(int argc, char **argv) {
    bench_options o;
    program_spec program = bench_program(&o);
    int status = read_command_line(program, argc, argv);
    if (status >= 0) return status;
    set_frame_scale(o.scale);
    const int only = o.only, stride = o.stride;
    const int width = o.width ? o.width : frame_width, height = o.width ? o.height : frame_height;

    // The files it will write are checked before minutes of work.
    for (const std::string *file : {&o.plot, &o.table})
        if (!file->empty() && !check_writable(program.name, *file)) return 1;
    double load_before = load_average();
    status = start_program(program.name, &argc, argv, tool_window, width, height);
    if (status >= 0) return status;
    // A window larger than the screen is cut to it, and would time a smaller one than asked.
    int screen_width = glutGet(GLUT_SCREEN_WIDTH), screen_height = glutGet(GLUT_SCREEN_HEIGHT);
    if (o.width && (width > screen_width || height > screen_height)) {
        fprintf(stderr, "scene-bench: a %dx%d window does not fit the %dx%d screen: give a smaller --size\n", width,
                height, screen_width, screen_height);
        return 2;
    }
    int64_t start = read_counter();
    warm_show_start();
    double warm_ms = ms_since(start);
    start = read_counter();
    fault_in_heap(show_heap_reserve);  // as the demo does in its pause
    double heap_ms = ms_since(start);
    printf("start-up: window %.1f ms, meshes %.1f ms, plasma tables %.1f ms, textures %.1f ms; "
           "total %.1f ms\n", asset_times.window, asset_times.meshes, asset_times.plasma_tables,
           asset_times.textures, asset_times.window + asset_times.meshes + asset_times.plasma_tables + asset_times.textures);
    printf("in the two-second pause: warm-up of the show's first frames %.1f ms, heap faulted in %.1f ms\n",
           warm_ms, heap_ms);
    if (!queries_available()) return fprintf(stderr, "scene-bench: no occlusion queries\n"), 1;

    const int frames = (int)(show_end / show_frame_step);
    std::vector<scene_times> times(scene_count);
    std::vector<frame_sample> samples;
    std::vector<scene_start> starts;
    int last = -2, drawn = 0, failed = 0;
    float last_time = 0;  // of the last frame drawn
    for (int f = 0; f <= frames; f += stride) {
        float time = (float)(f * show_frame_step);
        int scene = scene_of(time);
        if (only && scene != only - 1) continue;
        bool first = scene != last;
        last = scene;
        last_time = time;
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
    std::vector<scene_row> rows = summarise(times.data(), all);
    printf("window %dx%d, frame %dx%d, stride %d, load average %.1f before and %.1f after\n", width, height,
           frame_width, frame_height, stride, load_before, load_after);
    printf("scene  frames  first_ms  median_ms  p99_ms  worst_ms  fps    fragments  screens  "
           "floor_ms  ratio  cpu_ms  cpu_floor  cpu_ratio  triangles  px_tri  size_floor  size_ratio\n");
    for (const scene_row &r : rows)
        printf("%5d  %6zu  %8.2f  %9.2f  %6.2f  %8.2f  %5.1f  %9s  %7s  %8s  %5s  %6.2f  %9s  %9s  %9s  %6s  %10s  "
               "%10s\n", r.scene, r.frames, r.first, r.median, r.p99, r.worst, 1000 / r.median,
               figure(r.fragments / 1e6, "%.2fM").c_str(),
               figure(r.fragments / ((double)frame_width * frame_height), "%.2f").c_str(),
               figure(r.floor.ms, "%.2f").c_str(), figure(r.ratio, "%.2f").c_str(), r.cpu,
               figure(r.floor.cpu_ms, "%.2f").c_str(), figure(r.cpu_ratio, "%.2f").c_str(),
               figure(r.triangles / 1e3, "%.1fk").c_str(), figure(r.pixels_per_triangle(), "%.0f").c_str(),
               figure(r.size_floor, "%.2f").c_str(), figure(r.size_ratio, "%.2f").c_str());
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
    // The plot spans the show, or with --scene that scene's frames.
    float span_from = 0, span_to = show_end;
    if (only && !starts.empty()) span_from = starts.front().time, span_to = last_time;
    if (!o.plot.empty() && !write_frame_plot(o.plot.c_str(), samples, starts, setting, span_from, span_to))
        return fprintf(stderr, "scene-bench: cannot write %s\n", o.plot.c_str()), 1;
    if (!o.table.empty() && !write_table(o.table.c_str(), markdown_table(rows, setting)))
        return fprintf(stderr, "scene-bench: cannot write %s\n", o.table.c_str()), 1;
    if (failed) fprintf(stderr, "scene-bench: %d frames left a GL error\n", failed);
    return failed ? 1 : 0;
}
