// `brenvale shot`: runs a scene through the headless harness exactly like `run`, then renders the
// final frame offscreen (Mesa works without a display) and writes it as a PNG.
#pragma once

#include <string>

#include "app/harness.h"

namespace bv {

struct ShotOptions {
    HarnessOptions run;
    std::string out_file = "brenvale_shot.png";
};

// A run that cannot render (no OpenGL context, an unwritable picture).
class ShotError : public std::runtime_error {
public:
    explicit ShotError(const std::string& what) : std::runtime_error(what) {}
};

// Throws HarnessError or ContentError as run_harness does, ShotError when it cannot render.
HarnessResult run_shot(const ShotOptions& options);

}  // namespace bv
