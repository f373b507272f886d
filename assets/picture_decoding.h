// Decoding the pictures of picture_layouts on worker threads, a few ahead of the thread
// that uploads them in the table's order. Decoding needs no GL, so it can start before the
// window opens and run while the GL starts up; take on the thread with the GL context.
//
// Workers decode quietly: they print nothing and never end the process. A picture that is
// missing, larger on a side than 4096 or the GL's largest texture, or about which the JPEG
// library has anything to say (a warning or an error) comes back as null, as does every
// picture when the system starts no worker thread; the caller loads it and every picture
// after it with load_texture, on its own thread once the workers have stopped, so that the
// messages, their order and the exit status are those of a load on one thread.
#pragma once

// Starts the workers unless they are running; the first start also has them stopped at exit,
// for a program that ends before it takes the pictures.
void start_picture_decoding();
// Waits for picture i (taken in order 0, 1, 2, ...) and returns it as RGBA rows, top row
// first, alpha 255 (the caller frees it); null as said above, and after ten seconds without it
// (a worker that cannot finish is left behind, not waited for).
unsigned char *take_decoded_picture(int i, int *width, int *height);
// Stops and joins the workers (one still busy after ten seconds is left behind, and stores
// nothing) and frees the pictures not taken; a later start begins anew.
void stop_picture_decoding();
