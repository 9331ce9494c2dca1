// The main of a benchmark that loads the game's scenes: every component type is registered
// before the benchmarks run, as the game itself does at start.
#pragma once

#include <benchmark/benchmark.h>

#include "app/types.h"

#define BV_GAME_BENCHMARK_MAIN()             \
    int main(int argc, char** argv) {        \
        bv::register_all_types();            \
        benchmark::Initialize(&argc, argv);  \
        benchmark::RunSpecifiedBenchmarks(); \
        benchmark::Shutdown();               \
        return 0;                            \
    }
