// libFuzzer target: a music file opened through the audio layer, as init_music opens the
// soundtrack, then a few device buffers decoded from it (SDL's dummy driver, the device kept
// paused so the harness mixes the buffers itself).
#include "platform/audio.h"
#include "tests/fuzz/input_file.h"
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!audio_init(-1, 44100)) abort();  // the dummy device always opens
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = input_file(data, size);
    uint32_t stream = audio_stream_create_file(path);
    if (stream) {
        audio_stream_play(stream, 0, audio_loop);
        static unsigned char buffer[4096 * 4];
        for (int i = 0; i < 8; i++) audio_mix(buffer, sizeof buffer);
        audio_stream_free(stream);
    }
    return 0;
}
