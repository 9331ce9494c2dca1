// The windowed run's share facility: the message goes to the system clipboard through SDL, and
// the share is in the trace with its three strings.
#include "backend/sdl/sdl_services.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/share.h"

namespace bv {
namespace {

TEST(SdlServices, SharingCopiesTheMessageToTheClipboard) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        Engine engine;
        engine.trace().keep_in_memory(true);
        install_sdl_services(engine);
        const SharedText text{"Brenvale", "Real awesome game",
                              "Try this game as a challenge https://x.example/?id=a.b"};
        EXPECT_EQ(share_sheet(engine).share(text), ShareSheet::Outcome::copied_to_clipboard);
        char* clip = SDL_GetClipboardText();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(std::string(clip), text.message);
        SDL_free(clip);
        const std::vector<Json> lines = engine.trace().of_kind("share");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].value("title", ""), text.title);
        EXPECT_EQ(lines[0].value("subject", ""), text.subject);
        EXPECT_EQ(lines[0].value("message", ""), text.message);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace bv
