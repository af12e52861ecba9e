#pragma once
// Every heap allocation the benchmark binary makes is counted, so a benchmark can report how many one
// iteration of it costs.

#include <cstdint>

#include <benchmark/benchmark.h>

namespace mf::bench {

uint64_t HeapAllocations();

// Counts from construction; Report puts the allocations per iteration beside the timings.
class AllocationCounter {
public:
    AllocationCounter() : _start(HeapAllocations()) {}
    void Report(benchmark::State& state) const {
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(HeapAllocations() - _start),
                                                      benchmark::Counter::kAvgIterations);
    }

private:
    uint64_t _start;
};

}  // namespace mf::bench
