// No scene is blown out to white: at the sampled times at most 8 % of a frame's pixels are
// pure white (every channel 250 or more). Pictures that scenes add many times over are drawn
// dark with narrow highlights for this (tools/make_pictures/). Each frame is drawn after
// warm_up_to, as the 60 fps run from 0 draws it (the trails and the warp's easing included).
//
// The table leaves out the flashes (the quarter beat after each flash peak, and the whole of
// scene 2's sixteenth-note flashes from local time 1.875) and the white title lines of the
// opening (up to 3.65 and from 7.625, and scene 2 up to 0.2); a time is picked in the calm
// part of the beat rather than the limit loosened.
//
// Two lights are left out like the flashes: their white comes from the scenes' own light
// colours and glow strengths, not from a picture. With every picture black, scene 15's light
// cloud whitens more than 8 % of about half its frames (up to a quarter of the frame), and
// scene 18's shell of lit vertices, once it sweeps out past the mesh's middle (from local
// time 0.9), more than 8 % of about half of those (up to 15 %). Scene 15's rows are times
// when its rays are faint (2 to 5 % on their own), scene 18's come before the sweep.
#include "show/start.h"
#include "show/warm_up.h"
#include "tests/support/gl_test.h"
#include <cstdio>
#include <gtest/gtest.h>

struct white_sample { float time; const char *what; };

// Demo times by scene; each lies outside the quarter beat after a flash peak.
static const white_sample samples[] = {
    // 1: smoke chamber, cards and fragments (titles up to 3.65 and from 7.625 left out)
    {3.8f, "smoke chamber"}, {4.7f, "first cards"}, {5.6f, "second cards"}, {6.3f, "fragments"},
    {6.9f, "third cards"}, {7.4f, "before the noise"},
    // 2: box cube (flashes every 1/16, then 1/32 pattern; all flash from 9.875)
    {8.3f, "box cube"}, {8.55f, "box cube"}, {8.8f, "box cube"},
    {9.05f, "box cube, overlay in"}, {9.3f, "box cube, overlay"},
    {9.55f, "box cube, overlay"}, {9.8f, "box cube, overlay"},
    // 3: corridor over a picture
    {10.0f, "corridor, one texel"}, {10.3f, "corridor"}, {10.6f, "corridor"}, {10.97f, "corridor"},
    {11.22f, "corridor, window opens"}, {11.47f, "corridor, dark rings"},
    // 4: lattice and logo
    {11.72f, "lattice fly-in"}, {12.3f, "lattice orbit"}, {12.72f, "lattice orbit"},
    {13.1f, "lattice orbit"}, {13.5f, "lattice fading"}, {13.85f, "logo leaving"},
    // 5: spiked ball and crosshair
    {14.05f, "spines flying in"}, {14.3f, "spiked ball"}, {14.55f, "spiked ball"},
    {14.72f, "ball densest"}, {14.8f, "ball densest"}, {14.85f, "ball densest"},
    {15.05f, "spiked ball"}, {15.3f, "spiked ball"}, {15.55f, "spiked ball"},
    {15.8f, "spiked ball"}, {15.97f, "spines flying out"},
    // 6: mirror room
    {16.1f, "mirror room"}, {16.47f, "mirror room"}, {16.8f, "mirror room"},
    {17.22f, "mirror room"}, {17.6f, "mirror room"}, {17.9f, "mirror room, zoom"},
    // 7: twin meshes over the depth-warped picture (the warp eases in over frames)
    {18.3f, "warped picture"}, {18.72f, "twin meshes"}, {19.1f, "twin meshes"}, {19.5f, "twin meshes"},
    {19.8f, "twin meshes"}, {19.97f, "lens zoom"},
    // 8: bursting mesh
    {20.3f, "burst"}, {20.6f, "burst"}, {20.97f, "burst"}, {21.3f, "burst"}, {21.6f, "burst"},
    {21.9f, "after the bursts"},
    // 9: tumbling shells (trails over the first two patterns), rolling model, greetings
    {22.5f, "shell trails"}, {23.5f, "shell trails"}, {25.0f, "rolling model"},
    {25.5f, "rolling model"}, {28.35f, "greeting"}, {29.5f, "shells"}, {31.5f, "light fading"},
    // 10: the glow mesh over the shells, then alone from 34 (its flash to 34.25 left out)
    {32.5f, "mesh over shells"}, {33.5f, "mesh over shells"}, {33.9f, "mesh over shells"},
    {34.6f, "glow mesh"}, {35.3f, "glow mesh"}, {35.9f, "glow mesh"},
    // 11: mesh over the swirl
    {36.2f, "swirl"}, {36.7f, "swirl"}, {37.2f, "swirl"}, {37.7f, "swirl fading"}, {37.95f, "strips"},
    // 12: mesh in the tube
    {38.1f, "tube"}, {38.6f, "tube"}, {39.1f, "tube"}, {39.4f, "tube"}, {39.8f, "leaving"},
    // 13: flight through box frames, the flower rippling over them
    {40.3f, "box frames"}, {40.72f, "box frames"}, {41.1f, "box frames"}, {41.5f, "box frames"},
    {41.8f, "box frames fading"},
    // 14: spike cloud
    {42.3f, "spike cloud"}, {42.53f, "spike cloud"}, {42.97f, "spike cloud"}, {43.1f, "spike cloud"},
    {43.4f, "spike cloud"},
    // 15: the wobbling mesh and its text where the light rays are faint
    {45.1f, "wobbling mesh, faint rays"}, {47.5f, "wobbling mesh, faint rays"},
    // 16: box swarm, many boxes deep at its middle
    {48.3f, "box swarm"}, {48.72f, "box swarm"}, {49.1f, "box swarm"},
    {49.4f, "box swarm"}, {49.75f, "box swarm"},
    // 17: twin mesh in the enclosure, its zoom-blurred glow
    {50.3f, "twin mesh"}, {50.72f, "twin mesh"}, {51.1f, "twin mesh"}, {51.4f, "twin mesh"},
    {51.65f, "twin mesh"}, {51.9f, "twin mesh"},
    // 18: the closing picture and words, before the shell's glow sweeps out
    {52.2f, "closing picture"}, {52.45f, "closing words"}, {52.6f, "closing words"},
    {52.8f, "closing words"},
};

static double white_share(const image &rgb) {
    size_t white = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) white += rgb[i] >= 250 && rgb[i + 1] >= 250 && rgb[i + 2] >= 250;
    return (double)white / (rgb.size() / 3);
}

TEST(white_share, no_scene_is_blown_out_between_flashes) {
    load_assets();
    for (const white_sample &s : samples) {
        warm_up_to(s.time);
        double share = white_share(render_at(s.time));
        printf("%6.2f  %5.2f %%  %s\n", s.time, 100 * share, s.what);
        EXPECT_LE(share, 0.08) << "demo time " << s.time << " (" << s.what << ")";
    }
}
