// Reading the promotion server's lists, the country service's reply and the deployment file.
#include "game/promotion/feed_replies.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/promotion/promotion_deployment.h"

namespace game::promotion {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// A refused list comes back as an empty optional, while a list with nothing in it, such as ",,,",
// is a success with no entries.
TEST(FeedReplies, ListsSplitOnCommasAndLineBreaks) {
    struct Case {
        std::string body;
        bool on_lines;
        std::vector<std::string> entries;
    };
    // In the second row the carriage return goes with its line break and the empty pieces after
    // "c" are dropped, leaving a, b and c. With on_lines false the line break stays inside the
    // entry "a\nb".
    const Case cases[] = {
        {"a,b,c", true, {"a", "b", "c"}},
        {"a\nb\r\nc,,\n", true, {"a", "b", "c"}},
        {"a\nb,c", false, {"a\nb", "c"}},
        {",,,", true, {}},
        {"", true, {}},
        {"tab\tinside", true, {"tab\tinside"}},
    };
    for (const Case& c : cases) {
        const auto entries = split_list(c.body, c.on_lines);
        ASSERT_TRUE(entries) << c.body;
        EXPECT_THAT(*entries, ElementsAreArray(c.entries)) << c.body;
    }
    // The explicit length of 5 keeps the NUL and the "c" after it; built from the bare literal,
    // the string would end at "a,b" and be accepted.
    EXPECT_FALSE(split_list(std::string("a,b\0c", 5), true)) << "a NUL byte is no text";
    // One control character refuses the whole list, including the good entry "a" before it,
    // although a tab passes above.
    EXPECT_FALSE(split_list("a,\x1b[2Jb", true));
    // The limit is inclusive and applies to each entry, not to the body: two entries of exactly
    // kMaxEntryChars pass together, one entry a single character longer fails.
    EXPECT_FALSE(split_list(std::string(kMaxEntryChars + 1, 'a'), true));
    EXPECT_TRUE(split_list(std::string(kMaxEntryChars, 'a') + "," + std::string(kMaxEntryChars, 'b'), true));
}

// The scheme decides first: https, market and itms-apps pass, plain http does not. A space refuses
// a link even when its scheme is accepted.
TEST(FeedReplies, LinksAndNamesAreChecked) {
    EXPECT_TRUE(is_store_link("https://play.example/store/apps/details?id=com.x.y"));
    EXPECT_TRUE(is_store_link("market://details?id=com.x.y"));
    EXPECT_TRUE(is_store_link("itms-apps://itunes.example/app/id1"));
    for (const char* bad : {"", "http://play.example/x", "javascript:alert(1)", "file:///etc/passwd", "https://a b",
                            "<html>", "intent://x"})
        EXPECT_FALSE(is_store_link(bad)) << bad;
    EXPECT_TRUE(is_display_name("Range Master"));
    // The two escaped bytes are one accented letter in UTF-8, so names are not limited to ASCII.
    EXPECT_TRUE(is_display_name("Caf\xc3\xa9 Sniper"));
    EXPECT_FALSE(is_display_name(""));
    EXPECT_FALSE(is_display_name(std::string(kMaxNameChars + 1, 'n')));
    EXPECT_FALSE(is_display_name("bell\a"));
}

// The second argument names the wanted member, yet the second row has only "name" and still yields
// its country. A wrong type, an empty value, a leading space, or a quote or semicolon in the value
// gives nothing, as do broken JSON and JSON that is not an object.
TEST(FeedReplies, CountryReplyGivesANameOrNothing) {
    struct Case {
        std::string body;
        std::optional<std::string> country;
    };
    const Case cases[] = {
        {R"({"country_code":"PK","country_name":"Pakistan","city":"Lahore"})", "Pakistan"},
        {R"({"code":"BA","name":"Bosnia and Herzegovina"})", "Bosnia and Herzegovina"},
        {R"({"country_name":"Norway","country_code":"NO"})", "Norway"},
        {R"({"country_code":"PK"})", std::nullopt},
        {R"({"country_code":"PK","country_name":7})", std::nullopt},
        {R"({"country_code":"PK","country_name":""})", std::nullopt},
        {R"({"country_code":"PK","country_name":" Pakistan"})", std::nullopt},
        {R"({"country_code":"PK","country_name":"a\"b"})", std::nullopt},
        {R"({"country_code":"PK","country_name":"x;DROP TABLE"})", std::nullopt},
        {R"({"a":"b","c":"\u0000"})", std::nullopt},
        {"[1,2,3]", std::nullopt},
        {"\"Pakistan\"", std::nullopt},
        {"{\"a\":", std::nullopt},
        {"\xff\xfe", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_country_reply(c.body, "country_name"), c.country) << c.body;
}

// The accounts and the local host are pasted in unescaped, so a caller can spoil just one of them
// while the rest of the file stays valid.
std::string deployment_text(const std::string& accounts, const std::string& host = "promo.example") {
    return R"({"local_host":")" + host +
           R"(","global_host":"g.example:8443","country_url":"https://geo.example/json",)"
           R"("accounts":[)" +
           accounts + "]}";
}

// All n entries are identical, so the tests that parse 36 of them also show that repeated codes
// are accepted.
std::string accounts(int n, const std::string& code = "ab1", const std::string& home = "local") {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string(i ? "," : "") + R"({"code":")" + code + R"(","home":")" + home + "\"}";
    return out;
}

TEST(PromotionDeployment, FileNamesHostsAndThirtySixAccounts) {
    std::string error;
    const auto d = parse_deployment(deployment_text(accounts(36)), &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->local_host, "promo.example");
    EXPECT_EQ(d->global_host, "g.example:8443");
    EXPECT_EQ(d->accounts.size(), 36u);
    // The text has no entry for this member, so the value checked here is the default.
    EXPECT_EQ(d->country_member, "country_name");

    struct Bad {
        std::string text;
        const char* why;
    };
    // Each row breaks one rule and names a word the error must contain, so a refusal for another
    // reason fails the test. The port 99999 is above the highest possible one, 65535.
    const Bad bad[] = {
        {deployment_text(accounts(35)), "36 accounts"},
        {deployment_text(accounts(36, "A1")), "code"},
        {deployment_text(accounts(36, "toolongcode")), "code"},
        {deployment_text(accounts(36, "a/b")), "code"},
        {deployment_text(accounts(36, "ab", "moon")), "home"},
        {deployment_text(accounts(36), "evil.example/path"), "local_host"},
        {deployment_text(accounts(36), "h:99999"), "local_host"},
        {"[]", "object"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(parse_deployment(b.text, &error)) << b.text;
        EXPECT_THAT(error, HasSubstr(b.why)) << b.text;
    }
    // Empty hosts and an empty country URL are valid and mean an undeployed feed, but the 36
    // accounts are still supplied.
    const auto undeployed = parse_deployment(
        R"({"local_host":"","global_host":"","country_url":"","accounts":[)" + accounts(36) + "]}", &error);
    ASSERT_TRUE(undeployed) << error;
    EXPECT_TRUE(undeployed->local_host.empty());
    EXPECT_TRUE(is_host("127.0.0.1:8443"));
    // A colon must be followed by a port, and a user part before the host is refused.
    EXPECT_FALSE(is_host("127.0.0.1:"));
    EXPECT_FALSE(is_host("user@host"));
}

}  // namespace
}  // namespace game::promotion
