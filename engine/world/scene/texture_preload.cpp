/*
 * Keeps the engine's list of textures awaiting upload, free of duplicates and of dead entries at
 * each add.
 */
#include "engine/world/scene/texture_preload.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace bv {

void TexturePreloads::add(const std::vector<Asset<Texture>>& textures) {
    std::erase_if(waiting, [](const std::weak_ptr<const Texture>& w) { return w.expired(); });
    for (const Asset<Texture>& t : textures) {
        if (!t.ptr) continue;
        const bool known = std::any_of(waiting.begin(), waiting.end(),
                                       [&](const std::weak_ptr<const Texture>& w) { return w.lock() == t.ptr; });
        // Pushing inside the loop means a texture repeated within one call is also found by the
        // check above and added once.
        if (!known) waiting.push_back(t.ptr);
    }
}

TexturePreloads& texture_preloads(Engine& engine) { return engine.services().get<TexturePreloads>(); }

}  // namespace bv
