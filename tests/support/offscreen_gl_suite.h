// One OpenGL context through SDL's offscreen driver and Mesa for a whole test suite, made
// current before each test. CI has Mesa: a missing context is a broken machine, not a reason to
// skip. A fixture with more to set up calls this SetUp first and stops on a fatal failure.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/types.h"
#include "backend/headless/offscreen_gl.h"

namespace bv::test {

template <class Base = testing::Test>
class OffscreenGlSuite : public Base {
protected:
    static void SetUpTestSuite() {
        register_all_types();
        gl_ = OffscreenGl::open(&gl_error_).release();
    }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(gl_, nullptr) << "no OpenGL context through SDL's offscreen driver and Mesa: " << gl_error_;
        gl_->make_current();
    }

    static inline OffscreenGl* gl_ = nullptr;
    static inline std::string gl_error_;
};

}  // namespace bv::test
