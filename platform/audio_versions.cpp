// The audio layer's check of the libraries it runs with against those it was built for.
#include "platform/audio.h"
#include "platform/audio_layer.h"
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <mpg123.h>

audio_library_versions audio_built_versions() {
    return {SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL, MPG123_API_VERSION};
}

// libmpg123 before 1.32 has no call that tells its version, but its file does: libtool names
// it libmpg123.so.0.<API>.<patch>. The loaded objects are searched for it.
static int find_mpg123_api(dl_phdr_info *info, size_t, void *api) {
    const char *name = strstr(info->dlpi_name, "libmpg123.so");
    // The match must start the path or follow a slash, so a longer name that merely ends in these
    // letters is passed over. Returning 0 lets dl_iterate_phdr go on to the next object.
    if (!name || (name != info->dlpi_name && name[-1] != '/')) return 0;
    // The loaded name is often a link such as libmpg123.so.0, and only the resolved file name
    // carries the API number. From libmpg123.so.0.47.0 the scan below reads 0 and 47 and stores
    // 47; a name without both numbers leaves the caller's 0.
    char *path = realpath(info->dlpi_name, nullptr);
    if (!path) return 0;
    const char *file = strrchr(path, '/') ? strrchr(path, '/') + 1 : path;
    unsigned soname, number;
    if (sscanf(file, "libmpg123.so.%u.%u", &soname, &number) == 2) *(int *)api = (int)number;
    free(path);
    return 1;
}

audio_library_versions audio_running_versions() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    int api = 0;
    dl_iterate_phdr(find_mpg123_api, &api);
    return {sdl.major, sdl.minor, sdl.patch, api};
}

bool audio_versions_compatible(const audio_library_versions &b, const audio_library_versions &r) {
    // The patch level counts only when the minors are equal: built for 2.0.20, a running 2.26.0
    // passes and 2.0.18 does not.
    bool sdl = r.sdl_major == b.sdl_major &&
               (r.sdl_minor != b.sdl_minor ? r.sdl_minor > b.sdl_minor : r.sdl_patch >= b.sdl_patch);
    // 0 means the API number could not be read; that alone does not refuse the library.
    bool mpg123 = r.mpg123_api == 0 || r.mpg123_api >= b.mpg123_api;
    return sdl && mpg123;
}

static const char *api_text(int api, char (&buf)[16]) {
    if (api) snprintf(buf, sizeof buf, "API %d", api);
    else snprintf(buf, sizeof buf, "API unknown");
    return buf;
}

void audio_describe_versions(const audio_library_versions &b, const audio_library_versions &r,
                             char *text, size_t size) {
    char built_api[16], running_api[16];
    // The two API texts need separate buffers because one snprintf reads both.
    snprintf(text, size, "audio built for SDL %d.%d.%d and libmpg123 %s, running with SDL %d.%d.%d and libmpg123 %s",
             b.sdl_major, b.sdl_minor, b.sdl_patch, api_text(b.mpg123_api, built_api),
             r.sdl_major, r.sdl_minor, r.sdl_patch, api_text(r.mpg123_api, running_api));
}

int audio_check_version(char *message, size_t size) {
    audio_library_versions built = audio_built_versions(), running = audio_running_versions();
    if (!audio_versions_compatible(built, running)) {
        // message is written only on a mismatch; after a success it holds whatever the caller put
        // there.
        audio_describe_versions(built, running, message, size);
        return audio_fail(audio_error_version, message);
    }
    return audio_succeed();
}
