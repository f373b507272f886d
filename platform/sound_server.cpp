// The sound server's own figure of what it holds of the layer's stream (platform/audio_layer.h):
// libpulse's asynchronous API on a thread of its own, asking for this process's sink inputs
// every fifth of a second. PulseAudio and pipewire-pulse both list every playback stream there,
// also those SDL's pipewire driver opens, with the process id of the program that plays it.
#include "platform/audio_layer.h"
#include "platform/counter.h"
#include <cstdio>
#include <cstring>
#include <pulse/pulseaudio.h>
#include <unistd.h>

static const pa_usec_t asking_interval = 200000;

static struct {
    pa_threaded_mainloop *loop;
    pa_context *context;
    pa_time_event *timer;
    void (*report)(double latency, int64_t sent, int64_t received);
    char process[24];  // this process's id as the server's property holds it
    int64_t sent;      // when the question now open was sent; 0: none open
} server;

static void on_sink_input(pa_context *, const pa_sink_input_info *info, int eol, void *) {
    if (eol) {
        server.sent = 0;
        return;
    }
    const char *process = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    // pipewire-pulse lists every stream with a latency of 0 (it keeps its figures to the
    // stream's own connection): that is no figure, and the caller keeps its own.
    if (!process || strcmp(process, server.process) || info->corked || !(info->buffer_usec + info->sink_usec)) return;
    server.report((double)(info->buffer_usec + info->sink_usec) * 1e-6, server.sent, read_counter());
}

static void ask(pa_mainloop_api *, pa_time_event *event, const struct timeval *, void *) {
    if (!server.sent && pa_context_get_state(server.context) == PA_CONTEXT_READY) {
        server.sent = read_counter();
        pa_operation *asking = pa_context_get_sink_input_info_list(server.context, on_sink_input, nullptr);
        if (asking) pa_operation_unref(asking);
        else server.sent = 0;
    }
    pa_context_rttime_restart(server.context, event, pa_rtclock_now() + asking_interval);
}

void ask_sound_server(void (*report)(double latency, int64_t sent, int64_t received)) {
    if (server.loop) return;
    server.report = report;
    snprintf(server.process, sizeof server.process, "%d", (int)getpid());
    server.loop = pa_threaded_mainloop_new();
    if (!server.loop) return;
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "tarsipel (latency)");
    server.context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(server.loop), nullptr, properties);
    pa_proplist_free(properties);
    // The server that SDL found ($PULSE_SERVER, or the session's), never one started for this.
    if (!server.context || pa_context_connect(server.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(server.loop) < 0) {
        stop_asking_sound_server();
        return;
    }
    pa_threaded_mainloop_lock(server.loop);
    server.timer = pa_context_rttime_new(server.context, pa_rtclock_now() + asking_interval, ask, nullptr);
    pa_threaded_mainloop_unlock(server.loop);
}

void stop_asking_sound_server() {
    if (!server.loop) return;
    pa_threaded_mainloop_stop(server.loop);  // its thread is gone: the rest is this thread's
    if (server.timer) pa_threaded_mainloop_get_api(server.loop)->time_free(server.timer);
    if (server.context) {
        pa_context_disconnect(server.context);
        pa_context_unref(server.context);
    }
    pa_threaded_mainloop_free(server.loop);
    server = {};
}
