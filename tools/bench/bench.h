// Benchmark families of demo-bench; each file registers its own.
#pragma once

// The effects toolkit. CPU cases always; GL cases only with a current GL context.
void register_fx_benchmarks(bool with_gl);
// The scenes' heaviest steps, called alone (GL cases only).
void register_scene_benchmarks(bool with_gl);
// Starts part-way through the show: a key jump's and a full warm-up at each scene's start.
void register_warm_up_benchmarks(bool with_gl);
