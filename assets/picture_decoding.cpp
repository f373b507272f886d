#include "assets/picture_decoding.h"
#include "assets/jpeg_file.h"
#include "assets/picture_layout.h"
#include "platform/run_files.h"
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

static const int max_ahead = 4;  // pictures decoded beyond the one being taken
static const int max_workers = 4;

struct decoded { unsigned char *pixels; int width, height; bool done; };
static decoded pictures[picture_count];
static std::mutex lock;
static std::condition_variable changed;
static int next_picture, picture_limit;  // workers take next_picture while it is below the limit
static bool stopping;
static std::thread workers[max_workers];
static bool worker_returned[max_workers];
static int worker_count;
// Each start is a generation: a worker left behind by an earlier one (see below) stores nothing.
static int generation;
// How long a picture or a stopping worker is waited for. A decode takes milliseconds; one that
// takes this long is stuck (a file system that does not answer), and the program goes on
// without that worker: the picture is loaded on the caller's thread, the worker left behind.
static const std::chrono::seconds worker_patience(10);

static void work(int k, int my_generation) {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        changed.wait(hold, [my_generation] {
            return stopping || my_generation != generation || next_picture < picture_limit;
        });
        if (stopping || my_generation != generation) break;
        int i = next_picture++;
        hold.unlock();
        decoded d = {};
        d.pixels = decode_jpeg(run_file(picture_layouts[i].path).c_str(), jpeg_mode::quiet, 4,
                               &d.width, &d.height);
        d.done = true;
        hold.lock();
        if (my_generation != generation) {
            free(d.pixels);
            return;
        }
        pictures[i] = d;
        changed.notify_all();
    }
    if (my_generation == generation) worker_returned[k] = true;
    changed.notify_all();
}

void start_picture_decoding() {
    if (worker_count > 0) return;  // already started early
    static bool stop_at_exit = false;
    if (!stop_at_exit) stop_at_exit = atexit(stop_picture_decoding) == 0;
    std::lock_guard<std::mutex> hold(lock);
    for (decoded &d : pictures) d = {};
    next_picture = 0;
    picture_limit = std::min(max_ahead + 1, (int)picture_count);
    stopping = false;
    generation++;
    int wanted = (int)std::clamp(std::thread::hardware_concurrency(), 1u, (unsigned)max_workers);
    // Threads the system refuses are done without: with none, every picture comes back null.
    for (worker_count = 0; worker_count < wanted; worker_count++) {
        worker_returned[worker_count] = false;
        try {
            workers[worker_count] = std::thread(work, worker_count, generation);
        } catch (const std::system_error &) {
            break;
        }
    }
}

unsigned char *take_decoded_picture(int i, int *width, int *height) {
    if (worker_count == 0) return nullptr;
    std::unique_lock<std::mutex> hold(lock);
    picture_limit = std::min(i + 1 + max_ahead, (int)picture_count);
    changed.notify_all();
    if (!changed.wait_for(hold, worker_patience, [i] { return pictures[i].done; })) return nullptr;
    decoded d = pictures[i];
    pictures[i].pixels = nullptr;
    hold.unlock();
    // The workers may have started before there was a GL to ask: a picture larger than its
    // largest texture goes back to load_texture, which says so.
    unsigned largest = largest_texture();
    if (d.pixels && ((unsigned)d.width > largest || (unsigned)d.height > largest)) {
        free(d.pixels);
        return nullptr;
    }
    *width = d.width;
    *height = d.height;
    return d.pixels;
}

void stop_picture_decoding() {
    std::unique_lock<std::mutex> hold(lock);
    stopping = true;
    changed.notify_all();
    changed.wait_for(hold, worker_patience, [] {
        return std::all_of(worker_returned, worker_returned + worker_count, [](bool r) { return r; });
    });
    // Workers still decoding after that are stuck: they are left to the process's end, and
    // the next generation makes them store nothing.
    bool returned[max_workers];
    std::copy(worker_returned, worker_returned + worker_count, returned);
    int count = worker_count;
    worker_count = 0;
    generation++;
    for (decoded &d : pictures) {
        free(d.pixels);
        d = {};
    }
    hold.unlock();
    for (int k = 0; k < count; k++) {
        if (returned[k]) workers[k].join();
        else workers[k].detach();
    }
}
