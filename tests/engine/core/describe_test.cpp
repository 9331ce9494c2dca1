// Setting declared fields of a live component by name, from message-style arguments.
#include "engine/core/describe.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/probe.h"

namespace bv {
namespace {

// Each call gives set_field a field name and an Arg, then reads the member directly, so both the
// returned true and the stored value are checked.
TEST(SetField, SetsDeclaredFieldsOfMatchingKinds) {
    Engine engine;
    GameObject& o = engine.create_object("P");
    GameObject& other = engine.create_object("Other");
    test::Probe& p = o.add_component<test::Probe>();
    EXPECT_TRUE(set_field(p, "point", Arg(Vec3(1.0f, 2.0f, 3.0f))));
    EXPECT_EQ(p.point, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(set_field(p, "total", Arg(7)));
    EXPECT_EQ(p.total, 7);
    EXPECT_TRUE(set_field(p, "factor", Arg(2)));  // an int fits a float, as for messages
    EXPECT_FLOAT_EQ(p.factor, 2.0f);
    EXPECT_TRUE(set_field(p, "held", Arg(&other)));
    EXPECT_EQ(p.held.get(), &other);
    EXPECT_TRUE(set_field(p, "text", Arg("hi")));
    EXPECT_EQ(p.text, "hi");
    EXPECT_TRUE(set_field(p, "on", Arg(true)));
    EXPECT_TRUE(p.on);
}

TEST(SetField, RefusesUnknownNamesAndOtherKindsLeavingTheField) {
    Engine engine;
    test::Probe& p = engine.create_object("P").add_component<test::Probe>();
    // A known value first, so that a refused call that still wrote something, such as 1 from 1.5f,
    // would show in the check below.
    p.total = 3;
    // Conversion goes one way only: an int is taken for a float field, but a float is refused for
    // an int field.
    EXPECT_FALSE(set_field(p, "total", Arg(1.5f)));
    EXPECT_FALSE(set_field(p, "total", Arg(Vec3(0.0f))));
    EXPECT_EQ(p.total, 3);
    EXPECT_FALSE(set_field(p, "no_such_field", Arg(1)));
    EXPECT_FALSE(set_field(p, "point", Arg(4)));
}

}  // namespace
}  // namespace bv
