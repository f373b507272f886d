// libFuzzer target: load_jpeg on any bytes.
//
// The demo lets the JPEG library's standard error manager end the process on a file it
// cannot decode (load_jpeg is decode_jpeg's loud mode). Here, and only here, its error exit
// jumps back to the harness instead, which then frees what decode_jpeg held at that moment
// (the decoder, the file, the image), so every byte the fuzzer sees a leak or overrun in is a
// real one. The link wraps jpeg_std_error, jpeg_stdio_src and malloc to learn those, and
// glGetIntegerv to give load_jpeg a texture limit without a GL context (1024, the size of the
// largest picture).
//
// The JPEG library is the system's, built without coverage: libFuzzer would see only our own
// few branches. So every message the decoder emits (errors, warnings and the trace notes it
// makes for each marker, scan and restart it meets) counts as coverage of its own, and inputs
// that lead the decoder somewhere new are kept.
#include "assets/textures.h"
#include "tests/fuzz/input_file.h"
#include <csetjmp>
#include <cstdlib>
#include <jpeglib.h>
#include <jerror.h>

__attribute__((used, section("__libfuzzer_extra_counters"))) static uint8_t messages_seen[JMSG_LASTMSGCODE + 1];

static void count_message(j_common_ptr info) {
    int code = info->err->msg_code;
    if (code >= 0 && code <= JMSG_LASTMSGCODE && messages_seen[code] < 255) messages_seen[code]++;
}

static jmp_buf decoder_failed;
static bool in_load;          // inside load_jpeg: record its file and image
static FILE *open_file;
static void *image;

extern "C" {
jpeg_error_mgr *__real_jpeg_std_error(jpeg_error_mgr *err);
void __real_jpeg_stdio_src(j_decompress_ptr info, FILE *file);
void *__real_malloc(size_t size);

static void error_return(j_common_ptr info) {
    count_message(info);
    jpeg_destroy(info);  // the decoder lives in decode_jpeg's frame: free it before leaving
    longjmp(decoder_failed, 1);
}
static void note_message(j_common_ptr info, int level) {
    count_message(info);
    if (level < 0) info->err->num_warnings++;  // warnings are counted, none printed
}

jpeg_error_mgr *__wrap_jpeg_std_error(jpeg_error_mgr *err) {
    __real_jpeg_std_error(err);
    err->error_exit = error_return;
    err->emit_message = note_message;
    return err;
}

void __wrap_jpeg_stdio_src(j_decompress_ptr info, FILE *file) {
    open_file = file;
    __real_jpeg_stdio_src(info, file);
}

void *__wrap_malloc(size_t size) {
    void *p = __real_malloc(size);
    if (in_load) image = p;
    return p;
}

void __wrap_glGetIntegerv(GLenum name, GLint *value) {
    if (name == GL_MAX_TEXTURE_SIZE) *value = 1024;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = input_file(data, size);
    open_file = nullptr;
    image = nullptr;
    in_load = true;
    if (setjmp(decoder_failed) == 0) {
        int width = 0, height = 0;
        unsigned char *pixels = load_jpeg(path, &width, &height);
        in_load = false;
        if (pixels && width > 0 && height > 0) {
            // Touch the first and last byte: the block must hold width x height x 3.
            volatile unsigned char sum = pixels[0] + pixels[(size_t)width * height * 3 - 1];
            (void)sum;
            free(pixels);
        }
    } else {
        in_load = false;
        if (open_file) fclose(open_file);
        free(image);
    }
    return 0;
}
}
