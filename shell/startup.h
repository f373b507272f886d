// Start-up of the demo and of the tools that draw its frames.
#pragma once

// Meshes, plasma tables and textures, in that order; needs a current GL context.
void load_assets();
int demo_main(int argc, char **argv);
