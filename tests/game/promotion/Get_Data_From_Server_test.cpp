/*
 * Runs the promotion feed component against a local HTTPS server and checks what its replies leave
 * in the picture and link slots, the settings, the trace and the log. A test sets routes and
 * settings first, then places the feed, then steps frames until the transfers settle, because the
 * first requests follow from placing it. The picture number and the picture counter are statics of
 * the component, so a test that needs a given number assigns it between placing and settling.
 * Expected values come from the fixture's numbering: interstitial picture n is 10 + n pixels wide
 * and native picture n is 20 + n.
 */
#include "game/promotion/Get_Data_From_Server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/scene_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "game/progression/progress_keys.h"
#include "game/promotion/feed_fixture.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A slot without a picture counts as width 0, so empty and filled slots can be compared as plain
// numbers.
int width_of(const Get_Data_From_Server::Picture& p) { return p ? p->width : 0; }

// Gives one entry per slot in slot order, so matching the result against a list also checks how
// many slots there are.
std::vector<int> widths(const std::vector<Get_Data_From_Server::Picture>& pictures) {
    std::vector<int> out;
    for (const auto& p : pictures) out.push_back(width_of(p));
    return out;
}

TEST_F(FeedTest, WholeFeedLandsInTheSlotsOfTheFeed) {
    serve_whole_feed();
    Get_Data_From_Server& f = place_feed();
    // Saved before the static is overwritten below. The first picture was numbered at creation, so
    // its expected width needs this value and not the 7.
    const int first_picture = Get_Data_From_Server::inst_random_no;
    ASSERT_GE(first_picture, 1);
    ASSERT_LE(first_picture, 8);
    // The list routine reads the shared picture number when its reply arrives.
    Get_Data_From_Server::inst_random_no = 7;
    run_until_settled();

    EXPECT_EQ(f.game_object().tag(), "ads_obj");
    EXPECT_TRUE(f.game_object().survives_scene_changes());
    EXPECT_EQ(f.account_name_is, "bv00");
    // Starting at 7, the walk takes entries 7 and 8, wraps to 1 and ends at 2, filling slots 1 to
    // 4. Slot 0 stays empty, as it does in the other slot lists.
    EXPECT_THAT(f.inst_links, ElementsAre("", inst_link(7), inst_link(8), inst_link(1), inst_link(2)));
    // Ends at 4 with four links placed; the short-list test below expects 0 when none is.
    EXPECT_EQ(f.dummy_inst_var, 4);
    // The first picture is the one numbered when the feed was created.
    EXPECT_EQ(Get_Data_From_Server::inst_counter, 1);
    EXPECT_THAT(widths(f.Inst_images), ElementsAre(0, 10 + first_picture, 0, 0, 0));
    ASSERT_NE(f.get_inst_image(1), nullptr);
    // Pictures are held as four bytes per pixel and are 6 pixels high: picture 3 would be 13 * 6 *
    // 4 = 312 bytes.
    EXPECT_EQ(f.get_inst_image(1)->rgba->size(), static_cast<std::size_t>((10 + first_picture) * 6 * 4));
    EXPECT_EQ(f.get_inst_image(0), nullptr);
    // An index past the slots gives null, just as an empty slot does.
    EXPECT_EQ(f.get_inst_image(99), nullptr);

    EXPECT_THAT(f.native_links,
                ElementsAre("", "https://play.example/store?id=native.1", "https://play.example/store?id=native.2",
                            "https://play.example/store?id=native.3", "https://play.example/store?id=native.4",
                            "https://play.example/store?id=native.5"));
    EXPECT_THAT(f.native_names,
                ElementsAre("", "Range Master", "Sky Pilot", "Drift King", "Tower Builder", "Deep Diver"));
    EXPECT_THAT(widths(f.native_images), ElementsAre(0, 21, 22, 23, 24, 25));
    EXPECT_EQ(engine.settings().get_string(progress::which_country), "Norway");

    // Every request and its outcome are traced, never a body.
    const std::vector<bv::Json> done = http_lines("done");
    // Equal counts show that no request was left without an outcome once the feed had settled.
    EXPECT_EQ(http_lines("request").size(), done.size());
    // Ten transfers in all; the last term matches the five native picture slots filled above.
    EXPECT_EQ(done.size(), 1u + 1u + 1u + 1u + 1u + 5u);
    for (const bv::Json& line : engine.trace().of_kind("http")) {
        EXPECT_THAT(line.dump(), Not(HasSubstr("Range Master")));
        EXPECT_THAT(line.dump(), Not(HasSubstr("Norway")));
    }
    for (const bv::Json& line : done) {
        // The default 0 makes a line without a status fail here instead of throwing.
        EXPECT_EQ(line.value("status", 0), 200) << line.dump();
        EXPECT_GT(line.value("bytes", 0), 0) << line.dump();
        EXPECT_TRUE(line.contains("ms"));
    }
}

TEST_F(FeedTest, LevelStartsTopUpThePicturesUntilFourAreHeld) {
    serve_whole_feed();
    Get_Data_From_Server& f = place_feed();
    run_until_settled();
    // Recovers the number of the first picture from its width, since it differs between runs:
    // width 17 gives 7. Zero means no width matched, and the assertion below stops the test there.
    const int first = [&] {
        for (int n = 1; n <= 8; ++n)
            if (width_of(f.Inst_images[1]) == 10 + n) return n;
        return 0;
    }();
    ASSERT_NE(first, 0);
    // One picture is already held and three are missing, so five starts are enough even if each
    // one brings a single picture.
    for (int start = 0; start < 5; ++start) {
        engine.send(f.game_object(), "check_more_inst_images");
        run_until_settled();
    }
    // The next-numbered pictures, wrapping after 8 to 1, until four are held.
    std::vector<int> expected{0};
    // With first = 7 the terms are 17, 18, 11 and 12: k = 1 gives 7 % 8 + 1 = 8, and k = 2 gives 8
    // % 8 + 1 = 1.
    for (int k = 0; k < 4; ++k) expected.push_back(10 + (first - 1 + k) % 8 + 1);
    EXPECT_EQ(widths(f.Inst_images), expected);
    EXPECT_EQ(Get_Data_From_Server::inst_counter, 4);
    // Taken when the slots are full, so that a single further request shows up as a difference.
    const std::size_t asked = server.requests().size();
    engine.send(f.game_object(), "check_more_inst_images");
    run_until_settled();
    EXPECT_EQ(server.requests().size(), asked) << "four pictures are held: nothing more is asked";
}

TEST_F(FeedTest, OverlappingTopUpsNeverOverfillThePictureSlots) {
    serve_whole_feed();
    Get_Data_From_Server& f = place_feed();
    // Many level starts before any picture arrived: pictures in flight count as held.
    for (int i = 0; i < 10; ++i) engine.send(f.game_object(), "check_more_inst_images");
    // Checked before the transfers are run to their end. Ten calls leave four in flight, because a
    // call starts nothing once held and requested pictures together reach four.
    EXPECT_EQ(f.inst_pictures_in_flight, 4);
    run_until_settled();
    EXPECT_EQ(Get_Data_From_Server::inst_counter, 4);
    // Slot 0 plus four pictures. A reply appended past the last slot would make the vector grow.
    EXPECT_EQ(f.Inst_images.size(), 5u);
    for (int slot = 1; slot <= 4; ++slot) EXPECT_NE(f.get_inst_image(slot), nullptr) << slot;
    // Each arrival must take its picture out of the in-flight count; a leftover would count as
    // held and block later top-ups.
    EXPECT_EQ(f.inst_pictures_in_flight, 0);
}

TEST_F(FeedTest, TopNewGamesListSplitsOnCommasOnly) {
    serve_whole_feed();
    // Holds a line break inside the second comma field, an empty field between two commas and a
    // trailing line break, so the two ways of splitting give different results.
    server.set(kInstList,
               bv::test::text_route("https://s.example/a?id=1,https://s.example/a?id=2\nhttps://s.example/a?id=3,,"
                                    "https://s.example/a?id=4\n"));
    Get_Data_From_Server& f = place_feed();
    // Starts the interstitial walk at the first entry, so its slots follow the order of the file.
    Get_Data_From_Server::inst_random_no = 1;
    run_until_settled();
    // Split on commas, the body has three fields with text. The second keeps both addresses and
    // the break between them, the empty field takes no slot, and the remaining slots stay empty.
    EXPECT_THAT(f.top_new_games_links,
                ElementsAre("", "https://s.example/a?id=1", "https://s.example/a?id=2\nhttps://s.example/a?id=3",
                            "https://s.example/a?id=4\n", "", "", "", "", ""));
    // The interstitial list reads the same file split on line breaks too.
    EXPECT_THAT(f.inst_links, ElementsAre("", "https://s.example/a?id=1", "https://s.example/a?id=2",
                                          "https://s.example/a?id=3", "https://s.example/a?id=4"));
    const std::string pick = f.get_me_random_inst_link();
    // The pick is random and may be empty, so either outcome passes; rfind with position 0 tests
    // for a prefix.
    EXPECT_TRUE(pick.empty() || pick.rfind("https://s.example/", 0) == 0) << pick;
}

TEST_F(FeedTest, ShortListsFillOnlyTheLeadingSlots) {
    serve_whole_feed();
    // Three interstitial entries with picture number 6: the walk starts past the end.
    server.set(kInstList, bv::test::text_route(inst_link(1) + "," + inst_link(2) + "," + inst_link(3)));
    // The native list carries five links first and the names after them, so seven fields fill all
    // link slots and just the first two name slots.
    server.set(kNativeList, bv::test::text_route("https://p.example/1,https://p.example/2,https://p.example/3,"
                                                 "https://p.example/4,https://p.example/5,One,Two"));
    Get_Data_From_Server& f = place_feed();
    Get_Data_From_Server::inst_random_no = 6;
    run_until_settled();
    // Entry 6 of a three-entry list does not exist. The walk stores nothing rather than starting
    // over at entry 1.
    EXPECT_THAT(f.inst_links, ElementsAre("", "", "", "", ""));
    EXPECT_EQ(f.dummy_inst_var, 0);
    EXPECT_THAT(f.native_links, ElementsAre("", "https://p.example/1", "https://p.example/2", "https://p.example/3",
                                            "https://p.example/4", "https://p.example/5"));
    EXPECT_THAT(f.native_names, ElementsAre("", "One", "Two", "", "", ""));
}

// ---- faults of the server: each leaves the feed empty, the country as it was, and the frames going

struct Fault {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Sets the server up (after the whole feed was served) and says which parts must stay empty.
    std::function<void(FeedTest&, bv::test::HttpsServer&)> arrange;
    // A true flag turns a group of checks on. False means that the part is not checked, not that
    // it must be filled.
    bool lists_empty;
    bool pictures_empty;
    bool country_kept;
};

class FeedFaultTest : public FeedTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FeedFaultTest, FeedDegradesToItsFallbacks) {
    const Fault& fault = GetParam();
    serve_whole_feed();
    // The fault replaces routes or settings before the feed is placed, so its very first request
    // already meets it.
    fault.arrange(*this, server);
    // Starts from a known country, so that both a wrong value and an erased one would be noticed.
    engine.settings().set_string(progress::which_country, "Chile");
    log.clear();
    Get_Data_From_Server& f = place_feed();
    // Drops the trace of the setup, including the country written above; otherwise the check for
    // written settings could fail on the test's own writes.
    engine.trace().clear();
    run_until_settled(15.0);

    if (fault.lists_empty) {
        EXPECT_THAT(f.inst_links, ElementsAre("", "", "", "", ""));
        EXPECT_THAT(f.native_links, ElementsAre("", "", "", "", "", ""));
        EXPECT_THAT(f.native_names, ElementsAre("", "", "", "", "", ""));
        for (std::size_t i = 0; i < f.top_new_games_links.size(); ++i) EXPECT_EQ(f.top_new_games_links[i], "") << i;
    }
    if (fault.pictures_empty) {
        EXPECT_THAT(widths(f.Inst_images), ElementsAre(0, 0, 0, 0, 0));
        EXPECT_THAT(widths(f.native_images), ElementsAre(0, 0, 0, 0, 0, 0));
        EXPECT_EQ(Get_Data_From_Server::inst_counter, 0);
    }
    if (fault.country_kept) {
        EXPECT_EQ(engine.settings().get_string(progress::which_country), "Chile");
    }
    // Nothing of the feed is persisted: no settings written at all.
    EXPECT_TRUE(engine.trace().of_kind("setting").empty()) << engine.trace().of_kind("setting").front().dump();
    // A fault must leave a message under this prefix. The log was cleared before the feed was
    // placed, so the message belongs to this run.
    EXPECT_TRUE(log.contains("promotion:"));
    // Logged network text is cut short and escaped.
    for (const bv::LogLine& line : log.lines()) {
        EXPECT_LT(line.text.size(), 600u) << line.text;
        // The cast is needed because char may be signed: a byte such as 0xC3 would then be
        // negative and fail the comparison. Line breaks and other control characters do fail it.
        for (char c : line.text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line.text;
    }
    // Recorded in the test report and not asserted, since frame times depend on the machine.
    RecordProperty("longest_frame_ms", std::to_string(longest_frame_ms()));
}

// Yields the same bytes on each run, so a failure can be repeated. The factor is odd, so each
// stretch of 256 steps passes through all 256 byte values, including zero, commas and line breaks:
// it begins 0x00, 0xEF, 0xDE.
std::string garbage() {
    std::string g;
    for (int i = 0; i < 4096; ++i) g += static_cast<char>((i * 7919) & 0xff);
    return g;
}

// Makes one route answer for every path. The earlier routes are cleared first, because the
// fallback serves paths that have no route of their own.
void all_paths(bv::test::HttpsServer& s, const bv::test::Route& r) {
    s.clear();
    s.set_fallback(r);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FeedFaultTest,
    ::testing::Values(
        Fault{"RefusedConnection",
              [](FeedTest& t, bv::test::HttpsServer&) {
                  // Nothing listens on this port, so connecting fails at once. Both hosts and the
                  // country address must point to it, or part of the feed would still reach the
                  // test server.
                  const std::string dead = "127.0.0.1:" + std::to_string(bv::test::closed_port());
                  t.engine.settings().set_string("promotion_local_host", dead);
                  t.engine.settings().set_string("promotion_global_host", dead);
                  t.engine.settings().set_string("promotion_country_url", "https://" + dead + "/geo");
              },
              true, true, true},
        Fault{"StallPastTheTimeOut",
              [](FeedTest&, bv::test::HttpsServer& s) { all_paths(s, bv::test::stall_route(3)); }, true, true, true},
        Fault{"TenMegabyteBody",
              [](FeedTest&, bv::test::HttpsServer& s) {
                  // 10 << 20 is 10,485,760 bytes. The body has no comma or line break, so it would
                  // be one enormous entry if it were accepted.
                  all_paths(s, bv::test::text_route(std::string(10u << 20, 'a')));
              },
              true, true, true},
        Fault{"GarbageInsteadOfAList",
              [](FeedTest&, bv::test::HttpsServer& s) {
                  // Replaces the two lists and the country reply but leaves the picture routes
                  // working, which is why this fault does not ask for empty pictures.
                  s.set(FeedTest::kInstList, bv::test::text_route(garbage()));
                  // The page is well-formed text without a comma, so accepting whatever arrives
                  // would put it into the first link slot.
                  s.set(FeedTest::kNativeList, bv::test::text_route("<html><body>Service unavailable</body></html>"));
                  s.set(FeedTest::kGeo, bv::test::text_route(garbage()));
              },
              true, false, true},
        Fault{"TruncatedJpeg",
              [](FeedTest&, bv::test::HttpsServer& s) {
                  // The first half keeps a valid start of the file, so the fault shows up while
                  // decoding and not at the first bytes.
                  const std::string whole = bv::test::make_jpeg(64, 64);
                  s.clear();
                  // The fallback also answers the list and country requests with picture bytes, so
                  // those must be turned down too.
                  s.set_fallback(bv::test::jpeg_route(whole.substr(0, whole.size() / 2)));
              },
              true, true, true},
        Fault{"HugeJpegHeader",
              [](FeedTest&, bv::test::HttpsServer& s) {
                  s.clear();
                  // The data is that of a 16 by 16 picture, but at four bytes per pixel the
                  // claimed size would take 30000 * 30000 * 4 = 3,600,000,000 bytes. The picture
                  // must be dropped without reaching a slot.
                  s.set_fallback(
                      bv::test::jpeg_route(bv::test::with_claimed_size(bv::test::make_jpeg(16, 16), 30000, 30000)));
              },
              true, true, true},
        Fault{"RedirectToHttp",
              [](FeedTest& t, bv::test::HttpsServer& s) {
                  // Leads back to the same server over plain HTTP, so what is tested is the change
                  // of scheme and not an unreachable host.
                  all_paths(s, bv::test::redirect_route("http://" + s.host() + "/plain"));
              },
              true, true, true},
        Fault{"RedirectToFile",
              [](FeedTest&, bv::test::HttpsServer& s) { all_paths(s, bv::test::redirect_route("file:///etc/passwd")); },
              true, true, true}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(FeedTest, FramesKeepCompletingWhileTheServerStalls) {
    serve_whole_feed();
    server.clear();
    server.set_fallback(bv::test::stall_route(0.8));
    place_feed();
    // Step until every request is being held by the server, then count frames while it is.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.answering() < 4 && std::chrono::steady_clock::now() < give_up) step();
    // The wait above gives up after five seconds, so if too few requests are held the test fails
    // here instead of hanging.
    ASSERT_GE(server.answering(), 4);
    const int before = frames();
    // Stops after 20 frames or as soon as the server has let go of its replies, whichever comes
    // first.
    for (int i = 0; i < 20 && server.answering() > 0; ++i) step();
    EXPECT_GE(frames() - before, 1);
    // Shows that the frames counted above ran during the stall and not after it.
    EXPECT_GT(server.answering(), 0) << "frames went on while replies were held";
    run_until_settled(10.0);
    RecordProperty("longest_frame_ms", std::to_string(longest_frame_ms()));
}

TEST_F(FeedTest, DestroyingTheFeedAbandonsRequestsInFlight) {
    serve_whole_feed();
    server.clear();
    server.set_fallback(bv::test::stall_route(5));
    Get_Data_From_Server& f = place_feed();
    // A few frames let the requests get under way, so that there are transfers to abandon.
    step(3);
    // The component goes with its object, so f must not be used from here on.
    engine.destroy(f.game_object());
    step(2);
    // The abandoned transfers end at once rather than after the server's stall.
    const auto began = std::chrono::steady_clock::now();
    // The limit of three seconds is shorter than the five-second stall, so reaching zero in time
    // cannot come from the server finishing its replies.
    while (bv::http(engine).in_flight() > 0 && std::chrono::steady_clock::now() - began < std::chrono::seconds(3))
        step();
    EXPECT_EQ(bv::http(engine).in_flight(), 0);
}

TEST_F(FeedTest, UntrustedCertificateIsRefused) {
    serve_whole_feed();
    // The system's authorities do not know the test certificate: verification stays on.
    bv::http(engine).set_ca_file({});
    engine.settings().set_string(progress::which_country, "");
    Get_Data_From_Server& f = place_feed();
    run_until_settled();
    EXPECT_THAT(f.inst_links, ElementsAre("", "", "", "", ""));
    EXPECT_EQ(engine.settings().get_string(progress::which_country), "") << "unknown stays unknown";
    ASSERT_FALSE(http_lines("done").empty());
    // Status 0 marks a transfer that ended without an HTTP reply. The default of -1 keeps a line
    // with no status from passing as one.
    EXPECT_EQ(http_lines("done").front().value("status", -1), 0);
}

TEST_F(FeedTest, CountryReplyIsStoredOnlyWhenItNamesACountry) {
    struct Case {
        std::string body;
        std::string stored;
    };
    // The name may come from either of two members and may hold non-ASCII letters. Replies with no
    // name, a line break, 100 characters or angle brackets are refused, as are an array, plain
    // text, cut-off JSON and an empty body. In the raw strings \n stays two characters and turns
    // into a line break when the JSON is parsed.
    const std::vector<Case> cases{
        {R"({"country_code":"PK","country_name":"Pakistan"})", "Pakistan"},
        {R"({"ip":"1.2.3.4","country":"Côte d'Ivoire"})", "Côte d'Ivoire"},  // the second member
        {R"({"country_code":"PK"})", "before"},
        {R"({"country_code":"PK","country_name":"Pak\nistan"})", "before"},
        {R"({"country_code":"PK","country_name":")" + std::string(100, 'x') + "\"}", "before"},
        {R"({"country_code":"PK","country_name":"<script>"})", "before"},
        {R"(["PK","Pakistan"])", "before"},
        {"PK,Pakistan", "before"},
        {"{", "before"},
        {"", "before"},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a refused reply is told apart from a name stored by the case
        // before.
        engine.settings().set_string(progress::which_country, "before");
        server.set(kGeo, bv::test::text_route(c.body));
        place_feed();
        run_until_settled();
        EXPECT_EQ(engine.settings().get_string(progress::which_country), c.stored) << c.body;
        // Each case gets a feed of its own; the step lets the destruction take effect before the
        // next one is placed.
        engine.destroy(feed->game_object());
        step();
    }
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(FeedTest, GeoDataLooksAgainAfterSceneLoadsWhileTheCountryIsPakistan) {
    server.set(kGeo, bv::test::text_route(R"({"country_code":"PK","country_name":"Pakistan"})"));
    bv::GameObject& keeper = engine.create_object("Geo");
    // Without this the scene load below would destroy the component that is meant to look again.
    keeper.set_survives_scene_changes(true);
    keeper.add_component<GeoData>();
    run_until_settled();
    EXPECT_EQ(engine.settings().get_string(progress::which_country), "Pakistan");

    auto geo_requests = [&] {
        const std::vector<std::string> paths = server.requests();
        return std::count(paths.begin(), paths.end(), std::string(kGeo));
    };
    // Changes the answer between the two look-ups, so the stored country shows which reply was
    // used last.
    server.set(kGeo, bv::test::text_route(R"({"country_code":"NO","country_name":"Norway"})"));
    bv::SceneManager::of(engine).load_scene_now("promotion_gates");
    run_until_settled();
    // One look-up at the start and one after the scene load, made because the stored country was
    // still Pakistan.
    EXPECT_EQ(geo_requests(), 2);
    EXPECT_EQ(engine.settings().get_string(progress::which_country), "Norway");

    // Known and not held back: no more look-ups.
    bv::SceneManager::of(engine).load_scene_now("promotion_gates");
    run_until_settled();
    EXPECT_EQ(geo_requests(), 2);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(FeedTest, BuildWithoutDeployedHostsFetchesNothing) {
    serve_whole_feed();
    // The keys must be gone before the feed is placed, since its addresses are built from these
    // settings.
    for (std::string_view key :
         {promotion::kLocalHostSetting, promotion::kGlobalHostSetting, promotion::kCountryUrlSetting})
        engine.settings().delete_key(key);
    Get_Data_From_Server& f = place_feed();
    run_until_settled();
    // An empty trace is the stronger check: it shows that no request was even tried, where the
    // server alone could not tell a failed one.
    EXPECT_TRUE(engine.trace().of_kind("http").empty());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_THAT(f.inst_links, ElementsAre("", "", "", "", ""));
    EXPECT_EQ(f.account_name_is, "bv00") << "the account code does not need a host";
    engine.send(f.game_object(), "check_more_inst_images");
    run_until_settled();
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(FeedTest, ReassignStringBuildsTheUrlsOfTheAccountAndScreen) {
    // Two hosts told apart by port; nothing listens on either, so every request fails at once.
    const std::string local = "127.0.0.1:" + std::to_string(bv::test::closed_port());
    const std::string global = "127.0.0.1:" + std::to_string(bv::test::closed_port() + 1);
    engine.settings().set_string(promotion::kLocalHostSetting, local);
    engine.settings().set_string(promotion::kGlobalHostSetting, global);
    Get_Data_From_Server& f = place_feed();
    // Lets the requests made on creation fail first, so that the cases below start from a quiet
    // feed.
    run_until_settled();

    struct Case {
        Get_Data_From_Server::account_type nature;
        Get_Data_From_Server::screen_type screen;
        int account;
        std::string inst_base, code, native_base;
    };
    using A = Get_Data_From_Server::account_type;
    using S = Get_Data_From_Server::screen_type;
    // The interstitial host follows the kind of account, and the portrait screen adds a path part.
    // The native host follows the account number instead: 10 is still on the local host and 11 on
    // the global one. Account 10 as a global portrait account therefore uses both hosts.
    const Case cases[] = {
        {A::local_account, S::landscape, 0, "https://" + local + "/inst/", "bv00",
         "https://" + local + "/bv00/native/"},
        {A::global_account, S::potrait, 10, "https://" + global + "/potrait/inst/", "bv10",
         "https://" + local + "/bv10/native/"},
        {A::local_account, S::landscape, 11, "https://" + local + "/inst/", "bv11",
         "https://" + global + "/bv11/native/"},
        {A::global_account, S::landscape, 35, "https://" + global + "/inst/", "bv35",
         "https://" + global + "/bv35/native/"},
    };
    for (const Case& c : cases) {
        f.account_nature_is = c.nature;
        f.screen_type_is = c.screen;
        f.account_is = static_cast<Get_Data_From_Server::account>(c.account);
        // Rebuilds the addresses from the three fields just set; assigning the fields alone
        // changes no string.
        engine.send(f.game_object(), "reassign_string");
        EXPECT_EQ(f.inst_images_account_string, c.inst_base) << c.account;
        EXPECT_EQ(f.inst_links_account_string, c.inst_base + "inst_links.html") << c.account;
        EXPECT_EQ(f.account_name_is, c.code);
        EXPECT_EQ(f.native_images_account_string, c.native_base);
        EXPECT_EQ(f.native_links_account_string, c.native_base + "native_links_" + c.code + ".html");
    }
    // Values outside the enumerations leave their URLs as they were.
    f.account_nature_is = static_cast<Get_Data_From_Server::account_type>(7);
    // Accounts are numbered from 0, and 35 is the highest used above, so 36 tests the first value
    // past the end.
    f.account_is = static_cast<Get_Data_From_Server::account>(36);
    // Marker texts replace the addresses of the last case, so that a rebuilt address cannot be
    // mistaken for one left alone.
    f.inst_images_account_string = "kept";
    f.native_images_account_string = "kept too";
    engine.send(f.game_object(), "reassign_string");
    EXPECT_EQ(f.inst_images_account_string, "kept");
    EXPECT_EQ(f.native_images_account_string, "kept too");
    // Still the code of the last valid case, as an unknown account does not change it.
    EXPECT_EQ(f.account_name_is, "bv35");
}

}  // namespace
}  // namespace game::test
