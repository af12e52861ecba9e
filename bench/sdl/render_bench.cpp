#if defined(MF_HAVE_SDL)
#include <benchmark/benchmark.h>
BENCHMARK_MAIN();
#endif
