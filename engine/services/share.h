// The system's share facility: takes a title, a subject line and a message. Every share goes to
// the trace (kind "share" with "title", "subject", "message") and to the backend. A phone hands
// the three strings to its share sheet; the desktop window copies the message to the clipboard
// (backend/sdl); the default backend, headless, keeps what was shared and reports it copied, so
// the game's notice reads the same everywhere. Reach it through share_sheet(engine).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bv {

class Engine;

struct SharedText {
    std::string title;
    std::string subject;
    std::string message;
};

class ShareSheet {
public:
    enum class Outcome { not_shared, shown_share_sheet, copied_to_clipboard };
    using Backend = std::function<Outcome(const SharedText&)>;

    static std::unique_ptr<ShareSheet> make_default() { return std::make_unique<ShareSheet>(); }

    void attach(Engine& engine) { engine_ = &engine; }
    void set_backend(Backend backend) { backend_ = std::move(backend); }

    Outcome share(SharedText text);
    // Everything shared so far, in order; the headless clipboard is the last message.
    [[nodiscard]] const std::vector<SharedText>& shared() const { return shared_; }

private:
    Engine* engine_ = nullptr;
    Backend backend_;
    std::vector<SharedText> shared_;
};

[[nodiscard]] ShareSheet& share_sheet(Engine& engine);

}  // namespace bv
