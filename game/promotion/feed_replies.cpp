/*
 * Turns raw reply bodies into checked values without keeping any state. The list splitter yields
 * entries that are bounded in length but not yet judged as links or names; the two predicates do
 * that for one entry at a time. The country parser reads JSON and passes the name through its own
 * character check before returning it.
 */
#include "game/promotion/feed_replies.h"

#include <cctype>

#include <nlohmann/json.hpp>

namespace game::promotion {

std::optional<std::vector<std::string>> split_list(std::string_view body, bool on_lines) {
    std::vector<std::string> out;
    std::string entry;
    // Closes the current entry and reports false when it is too long. The clear is needed because
    // a moved-from string has no guaranteed content.
    auto finish = [&]() -> bool {
        if (entry.size() > kMaxEntryChars) return false;
        if (!entry.empty()) out.push_back(std::move(entry));
        entry.clear();
        return true;
    };
    for (char ch : body) {
        const auto c = static_cast<unsigned char>(ch);
        // With on_lines set, "a,,b\r\n" gives "a" and "b": the empty entries between separators
        // are dropped.
        if (ch == ',' || (on_lines && (ch == '\n' || ch == '\r'))) {
            if (!finish()) return std::nullopt;
            continue;
        }
        // Inside an entry only line breaks and tabs may appear among the control bytes (a
        // comma-only split keeps line breaks as part of the entry).
        if ((c < 0x20 && ch != '\n' && ch != '\r' && ch != '\t') || c == 0x7f) return std::nullopt;
        entry += ch;
        // Checked on each byte, so an endless entry is refused at 513 bytes instead of being
        // gathered whole.
        if (entry.size() > kMaxEntryChars) return std::nullopt;
    }
    // The last entry usually has no separator after it, so it is closed here.
    if (!finish()) return std::nullopt;
    return out;
}

bool is_store_link(std::string_view entry) {
    if (entry.empty() || entry.size() > kMaxEntryChars) return false;
    for (char ch : entry) {
        const auto c = static_cast<unsigned char>(ch);
        // Refuses bytes from 0x7f up as well as spaces and control bytes, so non-ASCII addresses
        // must arrive percent-encoded.
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    // The schemes the URL opener allows: the web page and the two store apps.
    for (std::string_view scheme : {"https://", "market://", "itms-apps://"}) {
        if (entry.size() <= scheme.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size() && same; ++i)
            same = static_cast<char>(std::tolower(static_cast<unsigned char>(entry[i]))) == scheme[i];
        if (same) return true;
    }
    return false;
}

bool is_display_name(std::string_view entry) {
    if (entry.empty() || entry.size() > kMaxNameChars) return false;
    for (char ch : entry) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

namespace {

bool is_country_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxCountryChars) return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) continue;  // UTF-8 letters ("Côte d'Ivoire"); the JSON reader checked the encoding
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.' ||
                        c == '\'' || c == '(' || c == ')' || c == ',' || c == '&';
        if (!ok) return false;
    }
    return name.front() != ' ' && name.back() != ' ';
}

}  // namespace

std::optional<std::string> parse_country_reply(std::string_view body, std::string_view member) {
    // The false argument makes bad JSON come back as a discarded value instead of an exception.
    // The ordered type keeps members in the order they were sent, which the second-member fallback
    // depends on.
    const nlohmann::ordered_json reply = nlohmann::ordered_json::parse(body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return std::nullopt;
    const nlohmann::ordered_json* value = nullptr;
    // The fallback applies only when the member is absent: {"a":1,"b":"Peru"} gives "Peru" if
    // neither key matches, while a matching member that holds a number refuses the reply.
    if (auto it = reply.find(std::string(member)); it != reply.end()) {
        value = &*it;
    } else if (reply.size() >= 2) {
        value = &*std::next(reply.begin());
    }
    if (!value || !value->is_string()) return std::nullopt;
    std::string name = value->get<std::string>();
    if (!is_country_name(name)) return std::nullopt;
    return name;
}

}  // namespace game::promotion
