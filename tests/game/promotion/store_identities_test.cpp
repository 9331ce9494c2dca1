// The store identities in the deployment file: the shipped file reads whole, and a file with any
// bad value is refused with the reason, so the game keeps its built-in links.
#include "game/promotion/store_identities.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace game::promotion {
namespace {

// Checks the parser of the deployment file and the functions that build store links from its
// values. Both tests start from the real file's text, which shipped() reads in binary from the
// source tree. The first expects every part to be accepted; the second changes one value at a time
// in a parsed copy and writes it back to text, so a refusal can come from that change alone.
std::string shipped() {
    std::ifstream in(std::string(BV_SOURCE_DIR) + "/content/promotion/deployment.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StoreIdentities, TheShippedFileReadsWhole) {
    std::string error;
    const std::optional<StoreIdentities> ids = parse_store_identities(shipped(), &error);
    // This has to be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(ids) << error;
    EXPECT_EQ(ids->android_package, "com.brenvale.game");
    EXPECT_EQ(ids->remote_local_accounts.size(), 15u);
    EXPECT_EQ(ids->remote_global_accounts.size(), 24u);
    EXPECT_EQ(ids->remote_local_accounts.back(), "RLX") << "one account's folder is in capitals";
    EXPECT_EQ(android_details_link(ids->android_package),
              "https://play.google.com/store/apps/details?id=com.brenvale.game");
    // A space becomes %20 and "&" becomes %26; a bare "&" would end the id and begin another query
    // parameter.
    EXPECT_EQ(android_developer_link("Brenvale Games & Co"),
              "https://play.google.com/store/apps/developer?id=Brenvale%20Games%20%26%20Co");
    EXPECT_EQ(amazon_link("com.brenvale.game", true), "amzn://apps/android?p=com.brenvale.game&showAll=1");
}

TEST(StoreIdentities, AnyBadValueRefusesTheFile) {
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* reason;
    };
    // The pointers reach single values, list entries by index, a whole list and a whole section;
    // the last row replaces "store" with null.
    const Case cases[] = {
        {"/store/android_package", "com.brenvale.game&evil=1", "android_package"},
        {"/store/android_package", 7, "android_package"},
        {"/store/developer_name", std::string(100, 'x'), "developer_name"},
        {"/store/ios_app_id", "id146", "ios_app_id"},
        {"/store/amazon_package", "", "amazon_package"},
        {"/store/privacy_link", "http://brenvale.example/privacy", "privacy_link"},
        {"/store/social_link", "javascript:alert(1)", "social_link"},
        {"/store/ad_privacy_link", "https:///privacy", "ad_privacy_link"},
        {"/remote_more_games/local/0", "r/../x", "local"},
        {"/remote_more_games/global/3", "", "global"},
        {"/remote_more_games/global", nlohmann::json::array({"rg00"}), "global"},
        {"/store", nullptr, "store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // The file is parsed afresh for each row, so no bad value carries over to the next.
        nlohmann::json doc = nlohmann::json::parse(shipped());
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(parse_store_identities(doc.dump(), &error));
        // The message only has to contain the field's name, so its wording can change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Text that is not JSON gives an empty result instead of an exception, and the error pointer
    // may be left out.
    EXPECT_FALSE(parse_store_identities("not json"));
}

}  // namespace
}  // namespace game::promotion
