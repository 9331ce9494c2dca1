// The platform services a windowed run gets from SDL: URLs the opener allows go to the system's
// browser or store through SDL_OpenURL (the allow-list stays the opener's), a shared message is
// copied to the clipboard, and OpenAL Soft
// becomes the audio device, or the null device where no output opens.
#pragma once

namespace bv {

class Engine;

void install_sdl_services(Engine& engine);

}  // namespace bv
