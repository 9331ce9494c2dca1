/*
 * Traces and stores each shared text before a backend, if set, chooses the outcome; share_sheet()
 * attaches the engine at every lookup, so traces reach that engine.
 */
#include "engine/services/share.h"

#include "engine/core/engine.h"

namespace bv {

ShareSheet::Outcome ShareSheet::share(SharedText text) {
    if (engine_)
        engine_->trace().emit("share", {{"title", text.title}, {"subject", text.subject}, {"message", text.message}});
    shared_.push_back(text);
    return backend_ ? backend_(shared_.back()) : Outcome::copied_to_clipboard;
}

ShareSheet& share_sheet(Engine& engine) {
    ShareSheet& s = engine.services().get<ShareSheet>();
    s.attach(engine);
    return s;
}

}  // namespace bv
