// An OpenGL context without a display, for frames nobody watches (screenshots, tests,
// benchmarks): SDL's offscreen video driver over EGL gives Mesa's llvmpipe a real core context.
// Drawing goes to an OffscreenTarget; the hidden window only carries the context.
#pragma once

#include <memory>
#include <string>

namespace bv {

class OffscreenGl {
public:
    // Nullptr, with the reason in `error`, when no context can be made.
    [[nodiscard]] static std::unique_ptr<OffscreenGl> open(std::string* error = nullptr);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    void make_current() const;

private:
    OffscreenGl() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace bv
