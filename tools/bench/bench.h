// Benchmark families of demo-bench; each file registers its own.
#pragma once

// The effects toolkit. CPU cases always; GL cases only with a current GL context.
void register_fx_benchmarks(bool with_gl);
