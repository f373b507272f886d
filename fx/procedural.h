// Procedural textures: the grey plasma and the grey noise, recomputed on the CPU.
#pragma once

void build_plasma_tables(float phase);
