/*
 * Connects the engine's URL opener, share sheet and audio to the desktop. The two callbacks
 * capture nothing and reach SDL through the process-wide sdl() table when they run, so a failed
 * call is logged and reported in the result.
 */
#include "backend/sdl/sdl_services.h"

#include "backend/sdl/sdl_library.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/share.h"
#include "engine/services/url_opener.h"
#include "engine/world/audio/openal_device.h"

namespace bv {

void install_sdl_services(Engine& engine) {
    url_opener(engine).set_backend([](const std::string& url) {
        if (sdl().SDL_OpenURL(url.c_str()) == 0) return true;
        log_warning(std::string("the system could not open the URL: ") + sdl().SDL_GetError());
        return false;
    });
    // No share sheet on the desktop: the message goes to the clipboard, ready to paste.
    share_sheet(engine).set_backend([](const SharedText& text) {
        if (sdl().SDL_SetClipboardText(text.message.c_str()) == 0) return ShareSheet::Outcome::copied_to_clipboard;
        log_warning(std::string("could not copy the share text to the clipboard: ") + sdl().SDL_GetError());
        return ShareSheet::Outcome::not_shared;
    });
    // Unlike the callbacks, which wait for a request, the audio device is opened right here.
    engine.services().set<AudioDevice>(open_audio_device());
}

}  // namespace bv
