// What a language switch costs: parsing the shipped Arabic language file, and shaping one menu
// caption and one tutorial line (every translated text is shaped when it is shown).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/arabic_shaper.h"
#include "game/menus/language_file.h"

namespace {

[[nodiscard]] std::string arabic_file() {
    std::ifstream in(std::filesystem::path(BV_SOURCE_DIR) / "content" / "lang" / "arabic.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_ParseArabicFile(benchmark::State& state) {
    const std::string xml = arabic_file();
    for (auto _ : state) benchmark::DoNotOptimize(game::parse_language_file(xml));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_ParseArabicFile);

void BM_ShapeCaption(benchmark::State& state) {
    const std::string caption = "الإعدادات";
    for (auto _ : state) benchmark::DoNotOptimize(bv::shape_arabic(caption));
}
BENCHMARK(BM_ShapeCaption);

void BM_ShapeTutorialLine(benchmark::State& state) {
    const std::string line = "ثم اسحب التقاطع إلى الحلقة 5.";
    for (auto _ : state) benchmark::DoNotOptimize(bv::shape_arabic(line, {.hindi_digits = true}));
}
BENCHMARK(BM_ShapeTutorialLine);

}  // namespace

BENCHMARK_MAIN();
