// The implicit shapes of our meshes (negative inside) and the pieces they are made of.
#pragma once
#include "surface.h"

struct shape {
    field f;
    v3 lo, hi;    // a box holding the whole shape
    int relax_rounds;
};

shape sculpted_form();    // mesh_01
shape trefoil_tube();     // mesh_02
shape studded_ball();     // mesh_03
shape lumpy_shell();      // mesh_04
shape cube_in_ring();     // mesh_05
shape plain_ball();       // mesh_06 before its spikes
shape twisted_torus();    // mesh_07
shape holed_board();      // mesh_08
shape seam_tube();        // mesh_09
shape crystal_cluster();  // mesh_10
shape rounded_octahedron();  // mesh_11
shape ribbed_melon();     // mesh_12
shape theta_knot();       // mesh_13
