// What one analytics event costs the frame that sends it, with the events file of the data
// folder: a file well below its cap (one appended line) and a full file of 1,000 lines, where
// every quarter of the cap a rewrite of the file (synced to disk) is taken by one event.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/analytics.h"

namespace {

namespace fs = std::filesystem;

void run_events(benchmark::State& state, int lines_before) {
    bv::set_log_echo(false);
    const fs::path dir = fs::temp_directory_path() / ("bv_bench_analytics_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    bv::Engine engine;
    engine.settings().set_int("UserConsent", 1);
    bv::AnalyticsService& service = bv::analytics(engine);
    service.set_file(bv::analytics_file(dir));
    for (int i = 0; i < lines_before; ++i) service.custom_event("bv00_Level_Start", {{"level_number", i}});
    int n = 0;
    for (auto _ : state) {
        service.custom_event("bv00_Level_Fail", {{"level_number", ++n}});
        // Below the cap the file only grows: start it again out of the timing now and then.
        if (lines_before < 500 && service.file_lines().size() > 600) {
            state.PauseTiming();
            service.set_file({});
            fs::remove(bv::analytics_file(dir));
            service.set_file(bv::analytics_file(dir));
            state.ResumeTiming();
        }
    }
    fs::remove_all(dir);
}

void BM_EventIntoASmallFile(benchmark::State& state) { run_events(state, 10); }
void BM_EventIntoAFullFile(benchmark::State& state) { run_events(state, 1000); }

}  // namespace

BENCHMARK(BM_EventIntoASmallFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventIntoAFullFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
