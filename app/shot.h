// `brenvale shot`: runs a scene through the headless harness exactly like `run`, then renders the
// final frame offscreen (Mesa works without a display) and writes it as a PNG.
#pragma once

#include <memory>
#include <string>

#include "app/harness.h"

namespace bv {

class Engine;
class OffscreenGl;

struct ShotOptions {
    HarnessOptions run;
    std::string out_file = "brenvale_shot.png";
};

// A run that cannot render (no OpenGL context, an unwritable picture).
class ShotError : public std::runtime_error {
public:
    explicit ShotError(const std::string& what) : std::runtime_error(what) {}
};

// Renders the world as it stands into an offscreen picture and writes it as a PNG; one per run,
// opened before the run so a machine that cannot render says so first.
class OffscreenShooter {
public:
    // Null, with the reason in `error`, when no OpenGL context can be made.
    static std::unique_ptr<OffscreenShooter> open(std::string* error);
    ~OffscreenShooter();

    // Throws ShotError when it cannot draw or write.
    void write(Engine& engine, const std::string& file);

private:
    OffscreenShooter() = default;
    std::unique_ptr<OffscreenGl> gl_;
};

// Throws HarnessError or ContentError as run_harness does, ShotError when it cannot render.
HarnessResult run_shot(const ShotOptions& options);

}  // namespace bv
