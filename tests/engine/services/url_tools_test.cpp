// Store and web links taken apart by a real URL parser: which links may be opened, the package
// named by `id` (or `p`) decoded and checked, and identifiers encoded back into links.
#include "engine/services/url_tools.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

// is_openable_link only answers yes or no, so these rows pin the decision itself: an allowed
// scheme in any letter case, a host where https needs one, and no spaces or line breaks anywhere.
TEST(UrlTools, OnlyHttpsAndStoreLinksMayBeOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.brenvale.game", true},
        {"HTTPS://Example.com/x", true},
        {"market://details?id=com.brenvale.game", true},
        {"itms-apps://itunes.apple.com/app/id1460712345", true},
        {"amzn://apps/android?p=com.brenvale.game&showAll=1", true},
        {"http://play.google.com/store/apps/details?id=a.b", false},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript://%0Aalert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"https://", false},
        {"https:///nohost", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\r\nX: y", false},
        {"", false},
        {"play.google.com/store", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_openable_link(c.url), c.openable) << c.url;
    // The 20 bytes of the prefix come on top of kMaxLinkBytes, so this link is too long by exactly
    // the prefix, while its form is otherwise fine.
    EXPECT_FALSE(is_openable_link("https://example.com/" + std::string(kMaxLinkBytes, 'a')));
}

// query_parameter must find the pair whose whole key matches and decode only that pair's value.
// Searching the raw text for the key would go wrong on several of these rows.
TEST(UrlTools, QueryParametersAreDecodedFromTheRightPair) {
    struct Case {
        const char* url;
        const char* key;
        // An absent key gives nullopt, while a key with nothing after the equals sign gives an
        // empty string. Callers can tell the two apart.
        std::optional<std::string> value;
    };
    // The key pid must not match id, and a value runs past a second equals sign, so com.a.b=c
    // stays whole. Both %20 and plus become a space. The fragment is cut off the value and is
    // never searched for keys, and text that does not parse as a link has no parameters at all.
    const Case cases[] = {
        {"https://s.example/details?id=com.a.b", "id", "com.a.b"},
        {"https://s.example/details?hl=en&id=com.a.b&x=1", "id", "com.a.b"},
        {"https://s.example/details?pid=evil&id=com.a.b", "id", "com.a.b"},
        {"https://s.example/details?id=com.a.b=c", "id", "com.a.b=c"},
        {"https://s.example/dev?id=Brenvale%20Games", "id", "Brenvale Games"},
        {"https://s.example/dev?id=Brenvale+Games", "id", "Brenvale Games"},
        {"https://s.example/details?id=", "id", ""},
        {"https://s.example/details?id=com.a.b#frag", "id", "com.a.b"},
        {"https://s.example/details#id=com.a.b", "id", std::nullopt},
        {"https://s.example/details=com.a.b", "id", std::nullopt},
        {"amzn://apps/android?p=com.a.b&showAll=1", "p", "com.a.b"},
        {"not a link?id=com.a.b", "id", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(query_parameter(c.url, c.key), c.value) << c.url;
}

TEST(UrlTools, PackageNamesAndTheirLinks) {
    // A package name has at least two parts joined by single dots. Parts may hold capitals, digits
    // and underscores after their first letter.
    for (const char* good : {"com.brenvale.game", "a.b", "com.Brenvale_2.x9"})
        EXPECT_TRUE(is_package_name(good)) << good;
    // Besides empty parts and a leading digit, this covers characters that would change a link or
    // a path if the name were pasted into one, such as the ampersand and the slash. Letters
    // outside ASCII are refused too.
    for (const char* bad : {"", "com", "com.", ".com.a", "com..a", "1com.a", "com.a-b", "com.a b", "com.a/../b",
                            "com.a&x=1", "com.\xc3\xa9t\xc3\xa9"})
        EXPECT_FALSE(is_package_name(bad)) << bad;
    // The shape is right here, so only the length of 302 characters can be the reason for the
    // refusal.
    EXPECT_FALSE(is_package_name("a." + std::string(300, 'b')));

    EXPECT_EQ(package_of_link("https://s.example/details?id=com.a.b"), "com.a.b");
    EXPECT_EQ(package_of_link("amzn://apps/android?p=com.a.b"), "com.a.b");
    // The check runs on the decoded value. %26 and %3D turn it into com.a.b&x=1, which is no
    // package name, so the link yields nothing instead of a shortened name.
    EXPECT_EQ(package_of_link("https://s.example/details?id=com.a.b%26x%3D1"), std::nullopt);
    EXPECT_EQ(package_of_link("https://s.example/page"), std::nullopt);
}

TEST(UrlTools, EncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(url_encode("com.brenvale.game"), "com.brenvale.game");
    EXPECT_EQ(url_encode("Brenvale Games"), "Brenvale%20Games");
    EXPECT_EQ(url_encode("a&b=c?d#e/f"), "a%26b%3Dc%3Fd%23e%2Ff");
    // Each byte of a UTF-8 letter is encoded by itself in upper-case hex, while tilde, underscore
    // and minus pass through unchanged.
    EXPECT_EQ(url_encode("\xc3\xa9~_-"), "%C3%A9~_-");
    // What is encoded comes back whole through the parser.
    const std::string odd = "x&id=evil y";
    // Left raw, the ampersand would end the value after x and begin a second id pair.
    EXPECT_EQ(query_parameter("https://s.example/?id=" + url_encode(odd), "id"), odd);
}

// Compares three readers on the same links: parse_plain_url, which takes only the simplest form,
// parse_url_by_curl, and parse_url, which callers use. The quick reader must never give parts that
// differ from libcurl's.
TEST(UrlTools, PlainHttpsLinksAreReadToTheSamePartsAsLibcurlGives) {
    struct Case {
        std::string url;
        // False does not mean that the link is bad, only that parse_plain_url must decline it. The
        // link with a port is an example.
        bool plain;  // read without libcurl
    };
    // The pair of long hosts marks the edge for one label: 63 letters are still plain, 64 are not.
    const Case cases[] = {
        {"https://brenvale.example/privacy", true},
        {"https://play.google.com/store/apps/details?id=com.brenvale.game", true},
        {"https://x.example", true},
        {"https://x.example?id=a.b&showAll=1", true},
        {"https://x.example/?", true},
        {"https://x.example//two//slashes/", true},
        {"https://a-b.c-d.example/x~y_z.html", true},
        {"https://3com.example/a", true},
        {"https://" + std::string(63, 'a') + ".example/", true},
        // Left to libcurl: what it rewrites, and all that is not of the plainest form.
        {"https://" + std::string(64, 'a') + ".example/", false},
        {"https://Example.com/x", false},
        {"HTTPS://example.com/x", false},
        {"https://127.1/", false},
        {"https://1.2.3.4/", false},
        {"https://x.example/a/../b", false},
        {"https://x.example/./b", false},
        {"https://x.example/.well-known/x", false},
        {"https://x.example:8443/a", false},
        {"https://user@x.example/a", false},
        {"https://[::1]/a", false},
        {"https://x.example/a#top", false},
        {"https://x.example/%41", false},
        {"https://x.example/a?q=%20", false},
        {"https://x..example/", false},
        {"https://x.example./", false},
        {"https:///x", false},
        {"https://", false},
        {"market://details?id=com.a.b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<ParsedUrl> plain = parse_plain_url(c.url);
        EXPECT_EQ(plain.has_value(), c.plain);
        const std::optional<ParsedUrl> curl = parse_url_by_curl(c.url);
        const std::optional<ParsedUrl> either = parse_url(c.url);
        // parse_url must accept and refuse the same links as libcurl, whichever reader did the
        // work.
        ASSERT_EQ(either.has_value(), curl.has_value());
        if (!curl) continue;
        for (const std::optional<ParsedUrl>& p : {plain, either}) {
            // The plain result is empty for each row left to libcurl, so there only the parse_url
            // result is compared.
            if (!p) continue;
            EXPECT_EQ(p->scheme, curl->scheme);
            EXPECT_EQ(p->host, curl->host);
            EXPECT_EQ(p->path, curl->path);
            EXPECT_EQ(p->query, curl->query);
        }
    }
}

}  // namespace
}  // namespace bv
