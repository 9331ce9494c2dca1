// The purchase facade of the desktop: a request is recorded and stays pending; only a report
// settles it, once, and a report for a product nobody asked for settles nothing.
#include "engine/services/purchase_service.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/trace.h"

namespace bv {
namespace {

class PurchaseFacade : public ::testing::Test {
protected:
    PurchaseFacade() { engine.trace().keep_in_memory(true); }

    // Flattens the trace into "call product" strings in the order they were traced, so a test can
    // compare the whole history at once.
    [[nodiscard]] std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const Json& line : engine.trace().of_kind("purchase"))
            out.push_back(line.value("call", "") + " " + line.value("product", ""));
        return out;
    }

    Engine engine;
};

TEST_F(PurchaseFacade, ARequestIsRecordedAndNeverCompletesByItself) {
    int answers = 0;
    purchases(engine).request("coins_pack_2", [&](bool) { ++answers; });
    // Thirty frames are half a second of game time, in which nothing may answer the request.
    for (int i = 0; i < 30; ++i) engine.step(1.0 / 60.0);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(purchases(engine).pending(), 1u);
    EXPECT_EQ(calls(), std::vector<std::string>{"request coins_pack_2"});
}

TEST_F(PurchaseFacade, AReportSettlesTheOldestRequestOfItsProductOnce) {
    struct Answer {
        // A label chosen by the test: 11 marks the second request for pack 1, so the order of
        // settling can be seen.
        int pack;
        bool completed;
    };
    std::vector<Answer> answers;
    PurchaseService& shop = purchases(engine);
    shop.request("coins_pack_1", [&](bool ok) { answers.push_back({1, ok}); });
    shop.request("coins_pack_3", [&](bool ok) { answers.push_back({3, ok}); });
    shop.request("coins_pack_1", [&](bool ok) { answers.push_back({11, ok}); });

    // A report without a matching request returns false and runs no callback, yet it is traced as
    // "unknown".
    EXPECT_FALSE(shop.report("coins_pack_2", true)) << "nobody asked for pack 2";
    // This settles the first request for pack 1 as failed; the next report goes to the second one,
    // labelled 11.
    EXPECT_TRUE(shop.report("coins_pack_1", false));
    EXPECT_TRUE(shop.report("coins_pack_1", true));
    // A settled request is gone, so a repeated report cannot pay out twice.
    EXPECT_FALSE(shop.report("coins_pack_1", true)) << "both requests were settled already";
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].pack, 1);
    EXPECT_FALSE(answers[0].completed);
    EXPECT_EQ(answers[1].pack, 11);
    EXPECT_TRUE(answers[1].completed);
    EXPECT_EQ(shop.pending(), 1u);  // pack 3 still waits
    EXPECT_EQ(calls(), (std::vector<std::string>{"request coins_pack_1", "request coins_pack_3", "request coins_pack_1",
                                                 "unknown coins_pack_2", "failed coins_pack_1",
                                                 "completed coins_pack_1", "unknown coins_pack_1"}));
}

}  // namespace
}  // namespace bv
