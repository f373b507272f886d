// The sound server's own figure of what it holds of the layer's stream (platform/audio_layer.h):
// libpulse's asynchronous API on a thread of its own, asking for this process's sink inputs
// every fifth of a second. PulseAudio and pipewire-pulse both list every playback stream there,
// also those SDL's pipewire driver opens, with the process id of the program that plays it.
//
// PulseAudio gives each stream's latency (what it holds now) to any client. pipewire-pulse
// lists 0 there (it keeps the figure to the connection that owns the stream, SDL's), but it
// lists the buffer it set up for the stream (pulse.attr.tlength) and the latency each node
// asks of the graph (node.latency), and the graph runs at the smallest of those. SDL's
// pulseaudio driver (2.26) asks for a buffer when it has written the last one whole, each write
// answering the server's request to fill the stream's buffer to its target length: so when
// the device asks, the server holds that target length, plus the graph's cycle in progress,
// plus what the sink itself reports holding.
#include "platform/audio_layer.h"
#include "platform/counter.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pulse/pulseaudio.h>
#include <unistd.h>

static const pa_usec_t asking_interval = 200000;
enum { most_streams = 64 };

static struct {
    pa_threaded_mainloop *loop;
    pa_context *context;
    pa_time_event *timer;
    void (*report)(double latency, int64_t sent, int64_t received);
    void (*report_settled)(double held);
    char process[24];  // this process's id as the server's property holds it
    int64_t sent;      // when the question now open was sent; 0: none open
    // What the round now open has found: this process's stream when it lists no latency (its
    // sink, the target length it holds, seconds), the latencies the other playing streams ask
    // for (with their sinks), and then of the sink, its monitor, rate and latency.
    bool settled_stream;
    uint32_t sink, monitor;
    double target, smallest, sink_latency;
    int graph_rate, streams;
    uint32_t stream_sink[most_streams];
    double stream_latency[most_streams];
} server;

double node_latency_seconds(const char *text) {
    double frames, rate;
    char rest;
    if (!text || sscanf(text, "%lf/%lf%c", &frames, &rate, &rest) != 2 || !(frames > 0) || !(rate > 0)) return 0;
    return frames / rate;
}

int graph_quantum(double smallest, int graph_rate) {
    // PipeWire's defaults: a power of two (clock.power-of-two-quantum), from 16
    // (clock.min-quantum) to 2048 (clock.max-quantum) frames.
    double frames = std::clamp(smallest * graph_rate + 1e-6, 16.0, 2048.0);
    return 1 << (int)std::floor(std::log2(frames));
}

static void end_round() { server.sent = 0; }

static void note_smaller(const pa_proplist *properties) {
    double latency = node_latency_seconds(pa_proplist_gets(properties, "node.latency"));
    if (latency > 0) server.smallest = std::min(server.smallest, latency);
}

static void on_source_output(pa_context *, const pa_source_output_info *info, int eol, void *) {
    if (!eol) {
        if (info->source == server.monitor && !info->corked) note_smaller(info->proplist);
        return;
    }
    if (eol > 0) {
        double quantum = (double)graph_quantum(server.smallest, server.graph_rate) / server.graph_rate;
        server.report_settled(server.target + quantum + server.sink_latency);
    }
    end_round();
}

static void on_sink(pa_context *context, const pa_sink_info *info, int eol, void *) {
    if (!eol) {
        server.monitor = info->monitor_source;
        server.graph_rate = (int)info->sample_spec.rate;
        server.sink_latency = (double)info->latency * 1e-6;
        return;
    }
    pa_operation *asking = eol > 0 && server.graph_rate > 0
                               ? pa_context_get_source_output_info_list(context, on_source_output, nullptr)
                               : nullptr;
    if (asking) pa_operation_unref(asking);
    else end_round();
}

static void on_sink_input(pa_context *context, const pa_sink_input_info *info, int eol, void *) {
    if (eol) {
        pa_operation *asking = nullptr;
        if (eol > 0 && server.settled_stream) {
            for (int i = 0; i < server.streams; i++)
                if (server.stream_sink[i] == server.sink) server.smallest = std::min(server.smallest, server.stream_latency[i]);
            asking = pa_context_get_sink_info_by_index(context, server.sink, on_sink, nullptr);
        }
        if (asking) pa_operation_unref(asking);
        else end_round();
        return;
    }
    if (info->corked) return;
    double latency = node_latency_seconds(pa_proplist_gets(info->proplist, "node.latency"));
    if (latency > 0 && server.streams < most_streams) {
        server.stream_sink[server.streams] = info->sink;
        server.stream_latency[server.streams++] = latency;
    }
    const char *process = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (!process || strcmp(process, server.process)) return;
    if (info->buffer_usec + info->sink_usec) {
        server.report((double)(info->buffer_usec + info->sink_usec) * 1e-6, server.sent, read_counter());
        return;
    }
    // No latency listed: what the server set up for the stream tells it, where it is listed.
    const char *target = pa_proplist_gets(info->proplist, "pulse.attr.tlength");
    size_t frame = pa_frame_size(&info->sample_spec);
    long bytes = target ? atol(target) : 0;
    if (bytes <= 0 || !frame || !info->sample_spec.rate || !(latency > 0)) return;
    server.settled_stream = true;
    server.sink = info->sink;
    server.target = (double)bytes / (double)frame / info->sample_spec.rate;
}

static void ask(pa_mainloop_api *, pa_time_event *event, const struct timeval *, void *) {
    if (!server.sent && pa_context_get_state(server.context) == PA_CONTEXT_READY) {
        server.sent = read_counter();
        server.settled_stream = false;
        server.smallest = HUGE_VAL;
        server.graph_rate = 0;
        server.sink_latency = 0;
        server.streams = 0;
        pa_operation *asking = pa_context_get_sink_input_info_list(server.context, on_sink_input, nullptr);
        if (asking) pa_operation_unref(asking);
        else end_round();
    }
    pa_context_rttime_restart(server.context, event, pa_rtclock_now() + asking_interval);
}

void ask_sound_server(void (*report)(double latency, int64_t sent, int64_t received), void (*report_settled)(double held)) {
    if (server.loop) return;
    server.report = report;
    server.report_settled = report_settled;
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
