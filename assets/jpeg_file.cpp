#include "assets/jpeg_file.h"
#include "platform/gl.h"
#include "platform/regular_file.h"
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <unistd.h>

// A quiet decode cannot ask the GL for its largest texture: it leaves larger pictures to a
// loud one, which can.
static const unsigned quiet_max_side = 4096;

unsigned largest_texture() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? (unsigned)size : 0;
}

FILE *open_picture(const char *path, const char **why) {
    int fd = open_regular_file(path, why);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (fd >= 0 && !f) {
        *why = strerror(errno);
        close(fd);
    }
    return f;
}

struct jpeg_errors { jpeg_error_mgr mgr; jmp_buf jump; };

// Back to decode_jpeg, which frees what it holds and returns null.
static void give_up(j_common_ptr info) { longjmp(((jpeg_errors *)info->err)->jump, 1); }

// Quiet: a warning (level -1) gives up too; trace messages are ignored.
static void give_up_on_warning(j_common_ptr info, int level) {
    if (level < 0) give_up(info);
}

// Loud: the library's messages (its warnings and the error it ends the program with) name the
// file. The error exit stays the standard one, which prints and exits with status 1.
static void named_message(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    fprintf(stderr, "%s: %s\n", (const char *)info->client_data, text);
}

unsigned char *decode_jpeg(const char *path, jpeg_mode mode, int channels, int *width, int *height) {
    const bool loud = mode == jpeg_mode::loud;
    const char *why = "";
    FILE *f = open_picture(path, &why);
    if (!f) {
        if (loud) fprintf(stderr, "can't open %s: %s\n", path, why);
        return nullptr;
    }
    jpeg_decompress_struct info;
    jpeg_errors err;
    info.err = jpeg_std_error(&err.mgr);
    if (loud) {
        err.mgr.output_message = named_message;
    } else {
        err.mgr.error_exit = give_up;
        err.mgr.emit_message = give_up_on_warning;
    }
    unsigned char *volatile image = nullptr;
    // Set before the decompressor is made: making it can fail too (no memory), and a quiet
    // decode then gives up through here. Destroying one that was never made is safe while its
    // memory manager is null.
    info.mem = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        fclose(f);
        free(image);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    info.client_data = (void *)path;
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    // A picture over the limit is refused from its header, before anything is allocated for it
    // (a few hundred bytes can declare 65500 x 65500).
    unsigned largest = loud ? largest_texture() : quiet_max_side;
    if (largest && (info.image_width > largest || info.image_height > largest)) {
        if (loud)
            fprintf(stderr, "can't load %s: %u x %u is larger than the largest texture, %u x %u\n",
                    path, info.image_width, info.image_height, largest, largest);
        give_up((j_common_ptr)&info);
    }
    info.out_color_space = channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
    jpeg_start_decompress(&info);

    size_t row_bytes = (size_t)info.output_width * channels;
    image = (unsigned char *)malloc(row_bytes * info.output_height);
    if (!image) {
        if (loud)
            fprintf(stderr, "can't allocate %u x %u image for %s\n", info.output_width,
                    info.output_height, path);
        give_up((j_common_ptr)&info);
    }
    // Several rows a call, straight into the image.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[8];
        JDIMENSION n = std::min(8u, info.output_height - info.output_scanline);
        for (JDIMENSION k = 0; k < n; k++) rows[k] = image + row_bytes * (info.output_scanline + k);
        jpeg_read_scanlines(&info, rows, n);
    }
    jpeg_finish_decompress(&info);  // a quiet decode may still give up here
    *width = (int)info.output_width;
    *height = (int)info.output_height;
    jpeg_destroy_decompress(&info);
    fclose(f);
    return image;
}
