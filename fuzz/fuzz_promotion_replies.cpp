// What the promotion server and the country service send is outside input: any bytes must be
// read as lists, links, names and a country or refused, never crash. Seeds: fuzz/seeds/promotion_replies.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/promotion/feed_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    for (bool on_lines : {true, false})
        if (const auto entries = game::promotion::split_list(body, on_lines))
            for (const std::string& e : *entries) {
                (void)game::promotion::is_store_link(e);
                (void)game::promotion::is_display_name(e);
            }
    (void)game::promotion::parse_country_reply(body, "country_name");
    return 0;
}
