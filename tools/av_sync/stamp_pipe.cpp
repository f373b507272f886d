// stamp-pipe OUT STAMPS: copies standard input to OUT as it comes and writes a line to STAMPS
// per read: the CLOCK_MONOTONIC time (ns) and the bytes copied so far. Behind a recorder
// (parec), the stamps tell when each recorded sample came in, on the clock the demo traces.
#include <cstdio>
#include <ctime>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 3) return fprintf(stderr, "usage: stamp-pipe OUT STAMPS\n"), 2;
    FILE *out = fopen(argv[1], "wb"), *stamps = fopen(argv[2], "w");
    if (!out || !stamps) return perror("stamp-pipe"), 1;
    static char buffer[1 << 16];
    long long total = 0;
    for (ssize_t n; (n = read(0, buffer, sizeof buffer)) > 0;) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        total += n;
        fwrite(buffer, 1, (size_t)n, out);
        fprintf(stamps, "%lld %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, total);
        fflush(out);
        fflush(stamps);
    }
    return fclose(out) == 0 && fclose(stamps) == 0 ? 0 : 1;
}
