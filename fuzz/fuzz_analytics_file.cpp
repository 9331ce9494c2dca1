// The analytics events file is read back when the game starts: whatever bytes it holds (a line
// cut by a full disk, a file edited by hand) must come back as events or be dropped, never
// crash, and what is kept must read back the same once written again.
// Seeds: fuzz/seeds/analytics_file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/analytics.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bv::fuzz::init();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        if (const auto event = bv::parse_analytics_line(text.substr(begin, end - begin))) {
            const auto again = bv::parse_analytics_line(bv::analytics_line(*event));
            if (!again || !(*again == *event)) std::abort();
        }
        begin = end + 1;
    }
    bv::AnalyticsService service;
    bv::AnalyticsOptions options;
    options.file_line_cap = 8;
    service.set_options(options);
    service.set_file(bv::fuzz::write_scratch("analytics.jsonl", data, size));
    if (service.file_lines().size() > options.file_line_cap) std::abort();
    return 0;
}
