// demo-render: draws frames of the demo offline, through the demo's own start-up and frame
// function, and writes them as PNG files, a contact sheet, a video or a list of frame hashes.
// Its forms and options are written once, in render_program below (what --help prints).
//
// Frames are rendered in increasing time order in one process. Before each one the process is
// brought to where a 60 fps run from 0 is at that time (warm_up_to), so the frame is that
// run's, byte for byte: two builds draw the same show when their --hashes lists are the same,
// which is how a speed-up is checked to leave every byte as it was. Every file is checked
// before the first frame is drawn. Needs an X display for the GL context, except for
// --costly-starts; never opens a sound device. Every file appears under its name only when
// complete (tools/support/output_files.h): a run that fails or is interrupted leaves the old
// file or none.
#include "platform/command_line.h"
#include "platform/counter.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "platform/run_files.h"
#include "show/start.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include "tools/support/image.h"
#include "tools/support/output_files.h"
#include "tools/support/png_out.h"
#include "tools/support/text.h"
#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

struct request { double time; std::string out; };
struct video_request { std::string out; double from = 0, to = show_end; bool hashes = false, sound = true; };

// Says that path could not be written, with errno's reason; returns the exit status 1.
static int cannot_write(const std::string &path) {
    fprintf(stderr, "demo-render: cannot write %s: %s\n", path.c_str(), strerror(errno));
    return 1;
}

static bool writable(const std::string &path) { return check_writable("demo-render", path); }

struct options {
    std::vector<request> frames;  // sorted by time; out is empty for frames only on the sheet
    video_request video;
    std::string sheet;
    bool from_set = false, to_set = false;
    int scale = 1;
    std::string pending_out;  // an --out given before its --time
    bool force = false;       // --video may replace a file
    bool costly_starts = false;
};

// --video and --hashes: the one run of frames, encoded or hashed into file v.
static std::string take_frame_list(options *o, const char *v, bool hashes) {
    if (!o->video.out.empty()) return "one --video or --hashes at a time";
    o->video.hashes = hashes;
    if (hashes) return take_file(v, &o->video.out);
    // ffmpeg picks the container by the name: these hold H.264 with AAC sound.
    for (const char *ext : {".mp4", ".mkv", ".mov"})
        if (take_file_ending(v, ext, &o->video.out).empty()) return "";
    return "a file name ending in .mp4, .mkv or .mov";
}

static program_spec render_program(options *o) {
    program_spec p = {"demo-render",
                      "--time T --out FILE.png [--time T --out FILE.png ...]\n"
                      "--sheet SHEET.png --time T [--out FILE.png] [--time T ...]\n"
                      "--video FILE.mp4 [--from T0] [--to T1] [--no-sound]\n"
                      "--hashes FILE.txt [--from T0] [--to T1]\n"
                      "--hashes FILE.txt --time T [--time T ...]\n"
                      "--costly-starts\n",
                      "Draws frames of the show offline, through the demo's own start-up and frame function.\n"
                      "T is a demo time in patterns, 0 to 54.5. Every frame is the one a 60 fps run from 0\n"
                      "draws at that time: the random sources and every effect that carries state between\n"
                      "frames are brought to where that run has them, so --from T0 --to T1 gives that\n"
                      "run's frames from T0 to T1, byte for byte.\n"
                      "Needs an X display (xvfb-run works); never opens a sound device.\n",
                      {}};
    p.options = {
        {"--time", "T", "a frame at demo time T; frames are drawn in time order in one process",
         [o](const char *v) {
             double t;
             std::string wrong = take_time(v, &t);
             if (wrong.empty()) o->frames.push_back({t, o->pending_out});
             o->pending_out.clear();
             return wrong;
         }},
        {"--out", "FILE.png", "writes the frame of the --time before it (or, when that has its\n"
                              "--out, after it) as a PNG of the frame's size",
         [o](const char *v) -> std::string {
             bool before = !o->frames.empty() && o->frames.back().out.empty();
             std::string &out = before ? o->frames.back().out : o->pending_out;
             if (!out.empty()) return "one --out for each --time";
             return take_file_ending(v, ".png", &out);
         }},
        {"--sheet", "SHEET.png", "lays the frames out at half size, four across, each labelled,\n"
                                 "on one contact sheet; a --time may then go without --out",
         [o](const char *v) { return take_file_ending(v, ".png", &o->sheet); }},
        {"--video", "FILE.mp4", "every 60 fps frame from T0 to T1 (the whole show), encoded by ffmpeg\n"
                                "with the soundtrack in step (.mp4, .mkv or .mov); an existing file is\n"
                                "kept unless --force",
         [o](const char *v) { return take_frame_list(o, v, false); }},
        {"--hashes", "FILE.txt", "the same frames, one line each: its time and a 64-bit FNV-1a hash\n"
                                 "of its pixels; two builds draw the same show when their lists match.\n"
                                 "A range ends with a line of the processor time its start-up, warm-up\n"
                                 "and frames took",
         [o](const char *v) { return take_frame_list(o, v, true); }},
        {"--no-sound", nullptr, "--video without the soundtrack: a part of a recording, joined to the\n"
                                "others without encoding again, the soundtrack laid once over the whole",
         [o](const char *) {
             o->video.sound = false;
             return std::string();
         }},
        {"--force", nullptr, "--video may replace a file that is there",
         [o](const char *) {
             o->force = true;
             return std::string();
         }},
        {"--from", "T0", "where --video or --hashes starts (0): the run's first frame at or after T0",
         [o](const char *v) {
             o->from_set = true;
             return take_time(v, &o->video.from);
         }},
        {"--to", "T1", "where --video or --hashes ends (54.5): its last frame at or before T1",
         [o](const char *v) {
             o->to_set = true;
             return take_time(v, &o->video.to);
         }},
        {"--scale", "N", "draws every frame at N times 640 x 480 (1 to 4, default 1): PNGs, the sheet's\n"
                         "frames, the video and the hashed frames all have that size",
         [o](const char *v) { return take_scale(v, false, &o->scale); }},
        {"--costly-starts", nullptr, "prints the span of starts, FROM TO, whose warm-up draws hundreds of\n"
                                     "frames (the greetings' trails): a recording is best not cut inside it",
         [o](const char *) {
             o->costly_starts = true;
             return std::string();
         }},
    };
    p.options.push_back(data_folder_option());
    p.more = "With TARSIPEL_PLAIN_PASSES=1 in the environment every pass is drawn whole, without the\n"
             "speed-ups that skip pixels which would come out the same: the --hashes list must not\n"
             "change.\n";
    return p;
}

// What is wrong with the options together, or "".
static std::string check_options(const options &o) {
    bool video = !o.video.out.empty(), listed = video && o.video.hashes && !o.frames.empty();
    if (o.costly_starts)
        return video || !o.frames.empty() || !o.sheet.empty() || o.from_set || o.to_set || !o.video.sound
                   ? "--costly-starts goes alone"
                   : "";
    if (!o.pending_out.empty()) return "--out " + o.pending_out + " has no --time";
    if (video && !o.video.hashes && !o.force && access(o.video.out.c_str(), F_OK) == 0)
        return o.video.out + " is there already: --force replaces it";
    if (o.force && (!video || o.video.hashes)) return "--force goes with --video";
    if (listed && o.sheet.empty())
        for (const request &r : o.frames)
            if (!r.out.empty()) return "--hashes writes no PNG: its --time goes without --out";
    if (listed && (o.from_set || o.to_set)) return "--hashes takes --time, or --from and --to";
    if (o.sheet.empty() && !listed)
        for (const request &r : o.frames)
            if (r.out.empty()) {
                char time[32];
                snprintf(time, sizeof time, "%g", r.time);
                return std::string("--time ") + time + " without --out (or a --sheet)";
            }
    if (!video && (o.from_set || o.to_set)) return "--from and --to go with --video or --hashes";
    if (video && (!o.sheet.empty() || (!o.frames.empty() && !listed))) return "--video and --hashes go alone";
    if (video && o.video.from >= o.video.to) return "--from must be before --to";
    if (!o.video.sound && (!video || o.video.hashes)) return "--no-sound goes with --video";
    if (!o.sheet.empty() && o.frames.empty()) return "--sheet needs at least one --time";
    if (o.frames.empty() && !video) return "nothing to render";
    return "";
}

// The frame read back, frame_width x frame_height RGB, sized once the scale is known.
static std::vector<unsigned char> rgb_frame;

// Starts ffmpeg reading raw RGB frames of the frame's size at 60 fps from a pipe and writing
// file out; the arguments go to it as a list, never through a shell. It is the output's writer
// from the moment it exists: the signals that remove the file are held off until it is known.
static FILE *start_encoder(const video_request &v, const std::string &out, double first_time, pid_t *pid) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    std::string size = std::to_string(frame_width) + "x" + std::to_string(frame_height);
    char offset[32];
    snprintf(offset, sizeof offset, "%.6f", first_time * pattern_seconds);
    std::string music_file = run_file(soundtrack_file);
    bool music = v.sound && access(music_file.c_str(), R_OK) == 0;
    std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", "rgb24", "-s", size, "-r", "60", "-i", "-"};
    if (music) args.insert(args.end(), {"-ss", offset, "-i", music_file, "-map", "0:v", "-map", "1:a",
                                        "-c:a", "aac", "-b:a", "192k", "-shortest"});
    args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18", "--", out});
    if (!music && v.sound) fprintf(stderr, "demo-render: no %s: the video has no sound\n", music_file.c_str());
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    sigset_t all, old, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigprocmask(SIG_BLOCK, &all, &old);
    int failed = posix_spawnp(pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    if (!failed) set_output_writer(*pid);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (failed) {
        close(fds[1]);
        return nullptr;
    }
    return fdopen(fds[1], "wb");
}

// Progress of --video and --hashes (tools/support/output_files.h): frames done, frames per
// second so far and the time left at that rate.
struct progress { int total; int64_t start; progress_line line; };

static progress start_progress(int total) { return {total, read_counter(), {}}; }

static void report_progress(progress &p, int done, double time) {
    double seconds = (read_counter() - p.start) / 1e9, fps = seconds > 0 ? done / seconds : 0;
    int left = fps > 0 ? (int)std::lround((p.total - done) / fps) : 0;
    char text[128];
    snprintf(text, sizeof text, "demo-render: frame %d/%d (time %.2f), %.1f fps, %d:%02d left", done, p.total, time,
             fps, left / 60, left % 60);
    show_progress(p.line, text, done == p.total);
}

static uint64_t fnv1a(const unsigned char *p, size_t n) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// One line of a hash list: the frame's time and the hash of the frame read back.
static void write_hash_line(FILE *out, double time) {
    fprintf(out, "%.6f %016llx\n", time, (unsigned long long)fnv1a(rgb_frame.data(), rgb_frame.size()));
}

// The run's frames from T0 to T1: the first at or after T0, and how many up to T1.
struct frame_span { int first, count; };
static frame_span frames_of(const video_request &v) {
    int first = first_show_frame(v.from), last = first_show_frame(v.to);
    if (show_frame_time(last) > v.to) last--;
    return {first, last - first + 1};
}

// The processor time of this process (the renderer's threads too, not ffmpeg's) taken by its
// start-up (up to the warm-up), the warm-up and the frames: what a part of a recording costs.
struct cpu_marks { int64_t warm_up, frames; };

static cpu_marks warm_up_timed(double time) {
    cpu_marks marks;
    marks.warm_up = read_process_cpu();
    warm_up_to(time);
    glFinish();  // the renderer may still hold the warm-up's frames queued: theirs, not the frames'
    marks.frames = read_process_cpu();
    return marks;
}

static void report_cpu(const cpu_marks &m, int count) {
    double frames = (read_process_cpu() - m.frames) / 1e9;
    fprintf(stderr, "demo-render: processor time %.2f s start-up, %.2f s warm-up, %.2f s frames (%.3f s a frame)\n",
            m.warm_up / 1e9, (m.frames - m.warm_up) / 1e9, frames, frames / count);
}

static int render_hashes(const video_request &v, frame_span span) {
    output_file file;
    FILE *out = open_output(file, v.out, "w");
    if (!out) return cannot_write(v.out);
    cpu_marks cpu = warm_up_timed(show_frame_time(span.first));
    progress shown = start_progress(span.count);
    for (int f = 0; f < span.count; f++) {
        double time = show_frame_time(span.first + f);
        draw_frame_saved((float)time);
        read_frame(rgb_frame.data());
        write_hash_line(out, time);
        report_progress(shown, f + 1, time);
    }
    if (!close_output(file, out)) return cannot_write(v.out);
    fprintf(stderr, "demo-render: wrote %s (%d frames)\n", v.out.c_str(), span.count);
    report_cpu(cpu, span.count);
    return 0;
}

// How the encoder ended, for the failure line: a signal tells its own crash (glibc's abort on a
// corrupted heap prints on the stderr it shares with us, and would read as ours) from a refusal.
static std::string encoder_end(int status) {
    char text[80] = "";
    if (WIFSIGNALED(status))
        snprintf(text, sizeof text, " (ffmpeg killed by signal %d, %s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        snprintf(text, sizeof text, " (ffmpeg's exit status %d)", WEXITSTATUS(status));
    return text;
}

static int render_video(const video_request &v) {
    frame_span span = frames_of(v);
    if (span.count <= 0) {
        fprintf(stderr, "demo-render: no 60 fps frame of the show between --from and --to\n");
        return 2;
    }
    if (v.hashes) return render_hashes(v, span);
    signal(SIGPIPE, SIG_IGN);  // a failed encoder shows as a failed write
    pid_t pid;
    output_file file = begin_output(v.out);
    FILE *pipe = start_encoder(v, file.temp, show_frame_time(span.first), &pid);
    if (!pipe) {
        abandon_output(file);
        fprintf(stderr, "demo-render: cannot start ffmpeg (apt-get install ffmpeg)\n");
        return 1;
    }
    cpu_marks cpu = warm_up_timed(show_frame_time(span.first));
    progress shown = start_progress(span.count);
    bool ok = true;
    for (int f = 0; f < span.count && ok; f++) {
        double time = show_frame_time(span.first + f);
        draw_frame_saved((float)time);
        read_frame(rgb_frame.data());
        ok = fwrite(rgb_frame.data(), rgb_frame.size(), 1, pipe) == 1;
        report_progress(shown, f + 1, time);
    }
    ok = fclose(pipe) == 0 && ok;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        abandon_output(file);
        fprintf(stderr, "demo-render: ffmpeg failed writing %s%s\n", v.out.c_str(), encoder_end(status).c_str());
        return 1;
    }
    if (!finish_output(file)) return cannot_write(v.out);
    fprintf(stderr, "demo-render: wrote %s (%d frames, %.2f s)\n", v.out.c_str(), span.count, span.count / 60.0);
    report_cpu(cpu, span.count);
    return 0;
}

// The contact sheet: frames at half size, four across, each labelled with its time.
static const int sheet_columns = 4, label_h = 26;

static void add_to_sheet(image &sheet, mask &labels, int index, double time) {
    const int thumb_w = frame_width / 2, thumb_h = frame_height / 2;
    int x0 = (index % sheet_columns) * thumb_w, y0 = (index / sheet_columns) * (thumb_h + label_h);
    paste_shrunk(sheet, x0, y0, thumb_w, thumb_h, rgb_frame.data(), frame_width, frame_height);
    char text[48];
    snprintf(text, sizeof text, "scene %d, demo time %.3f", scene_number_at((float)time), time);
    draw_text(labels, {font_sans, 15, 1}, text, x0 + 6.0f, y0 + thumb_h + 18.0f);
}

int main(int argc, char **argv) {
    options o;
    program_spec program = render_program(&o);
    int status = read_command_line(program, argc, argv, [&o] { return check_options(o); });
    if (status >= 0) return status;
    if (o.costly_starts) {
        show_span span = costly_start_span();
        printf("%.9f %.9f\n", span.from, span.to);
        return 0;
    }
    if (!o.video.out.empty() && !writable(o.video.out)) return 1;
    if (!o.sheet.empty() && !writable(o.sheet)) return 1;
    for (const request &r : o.frames)
        if (!r.out.empty() && !writable(r.out)) return 1;
    std::stable_sort(o.frames.begin(), o.frames.end(),
                     [](const request &a, const request &b) { return a.time < b.time; });
    set_frame_scale(o.scale);
    rgb_frame.resize((size_t)frame_width * frame_height * 3);
    status = start_program(program.name, &argc, argv, tool_window, frame_width, frame_height);
    if (status >= 0) return status;
    const int thumb_w = frame_width / 2, thumb_h = frame_height / 2;
    FILE *hashes = nullptr;
    output_file hash_file;
    if (!o.video.out.empty()) {
        if (o.frames.empty()) return render_video(o.video);
        hashes = open_output(hash_file, o.video.out, "w");
        if (!hashes) return cannot_write(o.video.out);
    }

    int count = (int)o.frames.size(), rows = (count + sheet_columns - 1) / sheet_columns;
    image sheet = make_image(o.sheet.empty() ? 1 : std::min(count, sheet_columns) * thumb_w,
                             o.sheet.empty() ? 1 : rows * (thumb_h + label_h), {0.08f, 0.08f, 0.09f});
    mask labels = make_mask(sheet.width, sheet.height);
    for (int i = 0; i < count; i++) {
        const request &r = o.frames[i];
        warm_up_to(r.time);
        draw_frame_saved((float)r.time);
        read_frame(rgb_frame.data());
        if (hashes) write_hash_line(hashes, r.time);
        if (!o.sheet.empty()) add_to_sheet(sheet, labels, i, r.time);
        if (!r.out.empty() && !write_png(r.out.c_str(), rgb_frame.data(), frame_width, frame_height))
            return cannot_write(r.out);
        fprintf(stderr, "demo-render: %d/%d time %.4f%s%s\n", i + 1, count, r.time,
                r.out.empty() ? "" : " -> ", r.out.c_str());
    }
    if (hashes && !close_output(hash_file, hashes)) return cannot_write(o.video.out);
    if (hashes) fprintf(stderr, "demo-render: wrote %s (%d frames)\n", o.video.out.c_str(), count);
    if (o.sheet.empty()) return 0;
    add_mask(sheet, labels, {0.9f, 0.9f, 0.9f});
    if (!write_png(o.sheet.c_str(), sheet)) return cannot_write(o.sheet);
    fprintf(stderr, "demo-render: wrote %s\n", o.sheet.c_str());
    return 0;
}
