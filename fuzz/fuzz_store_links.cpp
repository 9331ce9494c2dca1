// Store links reach the game from the promotion server (feed lists, the remote more-games page)
// and from the deployment file: any bytes must be parsed, judged and encoded or refused, never
// crash. Seeds: fuzz/seeds/store_links.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/url_tools.h"
#include "game/promotion/house_links.h"
#include "game/promotion/remote_more_games.h"
#include "game/promotion/store_identities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto url = bv::parse_url(text)) (void)url->scheme.size();
    // A link read without libcurl has the parts libcurl gives it.
    if (const auto plain = bv::parse_plain_url(text)) {
        const auto curl = bv::parse_url_by_curl(text);
        if (!curl || curl->scheme != plain->scheme || curl->host != plain->host || curl->path != plain->path ||
            curl->query != plain->query)
            __builtin_trap();
    }
    for (std::string_view key : {"id", "p"})
        if (const auto value = bv::query_parameter(text, key)) {
            const std::string encoded = bv::url_encode(*value);
            // What is encoded reads back whole.
            if (encoded.size() < 1900 &&
                bv::query_parameter("https://x.example/?" + std::string(key) + "=" + encoded, key) != *value)
                __builtin_trap();
        }
    (void)bv::is_package_name(text);
    (void)bv::is_openable_link(text);
    (void)bv::package_of_link(text);
    (void)game::promotion::judge_feed_link(text, "com.brenvale.game");
    (void)game::remote_more_games_link(text);
    (void)game::promotion::parse_store_identities(text);
    return 0;
}
