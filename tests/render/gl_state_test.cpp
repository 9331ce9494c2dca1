// The renderer's state cache against a real context (Mesa, no display): what it sets is what
// the context holds, only changed pieces are issued, and clears between draws keep it right.
#include "render/gl_state.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backend/headless/offscreen_gl.h"
#include "render/gl_objects.h"
#include "support/offscreen_gl_suite.h"

namespace bv {
namespace {

class GlStateContext : public test::OffscreenGlSuite<> {
protected:
    // What the context holds, read back.
    [[nodiscard]] static DrawState in_context() {
        DrawState s;
        GLint program = 0, front = 0;
        GLboolean mask = GL_FALSE;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        glGetIntegerv(GL_FRONT_FACE, &front);
        s.program = static_cast<GLuint>(program);
        // The context only tells whether blending is on, so any enabled blend reads as
        // premultiplied; the factors are checked separately in the first test.
        s.blend = glIsEnabled(GL_BLEND) ? BlendMode::premultiplied : BlendMode::off;
        s.depth_test = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        s.depth_write = mask == GL_TRUE;
        s.cull_back = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
        s.front_clockwise = front == GL_CW;
        return s;
    }
};

TEST_F(GlStateContext, IssuesOnlyWhatChangedAndTheContextAgrees) {
    // A real linked program is needed, because the context accepts no other nonzero id as current.
    const ShaderProgram program("probe", "void main() { gl_Position = vec4(0.0); }",
                                "out vec4 o; void main() { o = vec4(1.0); }");
    GlStateCache cache;
    cache.reset();
    DrawState base;
    base.program = program.id();
    cache.apply(base);
    EXPECT_EQ(in_context(), base);
    // The depth function and blend factors are not part of DrawState, so comparing states would
    // miss a wrong one. One and one-minus-alpha suit colours already multiplied by alpha: 0.5 at
    // half alpha over white gives 0.5 + 0.5 = 1.
    GLint func = 0, src = 0, dst = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(func, GL_LEQUAL);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

    const int after_first = cache.changes();
    cache.apply(base);
    EXPECT_EQ(cache.changes(), after_first) << "the same state again issues nothing";

    struct Case {
        const char* what;
        void (*change)(DrawState&);
    };
    // Each case moves one field away from the base, which relies on the defaults being off or
    // false.
    const Case cases[] = {
        {"program", [](DrawState& s) { s.program = 0; }},
        {"blend", [](DrawState& s) { s.blend = BlendMode::premultiplied; }},
        {"depth test", [](DrawState& s) { s.depth_test = true; }},
        {"depth write", [](DrawState& s) { s.depth_write = true; }},
        {"cull", [](DrawState& s) { s.cull_back = true; }},
        {"winding", [](DrawState& s) { s.front_clockwise = true; }},
    };
    for (const Case& c : cases) {
        DrawState changed = base;
        c.change(changed);
        const int before = cache.changes();
        cache.apply(changed);
        EXPECT_EQ(cache.changes(), before + 1) << c.what;
        EXPECT_EQ(in_context(), changed) << c.what;
        // Back to the base, so that the next case again differs in a single piece and counts one
        // change.
        cache.apply(base);
        EXPECT_EQ(in_context(), base) << c.what << " back";
    }

    // Someone else changes the context between frames: after reset() everything is set again.
    glEnable(GL_BLEND);
    // Both calls bypass the cache, which last applied this same base. Without the reset, applying
    // it again would issue nothing and leave the context wrong.
    glUseProgram(0);
    cache.reset();
    cache.apply(base);
    EXPECT_EQ(in_context(), base);
    // One for each of the six pieces in DrawState.
    EXPECT_GE(cache.changes(), 6);
    // Released before the program object goes out of scope, as a deleted program lives on while it
    // is current.
    glUseProgram(0);
}

TEST_F(GlStateContext, DepthWritesForAClearLeaveTheCacheRight) {
    GlStateCache cache;
    cache.reset();
    DrawState sky;
    sky.depth_test = true;
    sky.depth_write = false;
    cache.apply(sky);
    // A depth clear obeys the write mask, so with writes off it would leave the depth buffer as it
    // was.
    cache.depth_writes_on();
    EXPECT_TRUE(in_context().depth_write);
    // The next pass asks for no depth writes again: it must be issued, not taken as set.
    cache.apply(sky);
    EXPECT_FALSE(in_context().depth_write);
    DrawState opaque = sky;
    opaque.depth_write = true;
    cache.apply(opaque);
    const int before = cache.changes();
    // Writes are on through apply() this time, and the cache must know that and issue nothing.
    cache.depth_writes_on();
    EXPECT_EQ(cache.changes(), before) << "already on";
    EXPECT_TRUE(in_context().depth_write);
}

TEST_F(GlStateContext, CombinationsCountEachStateAndTextureKindOnce) {
    GlStateCache cache;
    cache.reset();
    DrawState a, b;
    b.blend = BlendMode::premultiplied;
    cache.apply(a);
    cache.note_draw(1);
    cache.note_draw(1);
    cache.note_draw(2);
    cache.apply(b);
    cache.note_draw(1);
    cache.apply(a);
    cache.note_draw(2);
    // Five draws make three distinct pairs: a with 1, a with 2 and b with 1. Repeats add nothing,
    // even when another state came between.
    EXPECT_EQ(cache.combinations(), 3);
    cache.reset();
    cache.apply(a);
    cache.note_draw(1);
    // The pair of a and 1 was seen before the reset, so drawing it again must not count as new.
    EXPECT_EQ(cache.combinations(), 3) << "kept over frames";
}

}  // namespace
}  // namespace bv
