// Pictures a component will show soon, such as the house banner's icons that take turns: the
// renderer reads and uploads them at its next frame, so that the frame that first shows one does
// neither. One list per engine, reached through texture_preloads(engine); it holds the pictures
// weakly, so a list no renderer takes (a headless run) keeps nothing alive.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/codec.h"
#include "engine/world/scene/texture.h"

namespace bv {

class Engine;

struct TexturePreloads {
    std::vector<std::weak_ptr<const Texture>> waiting;

    // Adds the pictures not yet waiting; those let go of meanwhile leave the list.
    void add(const std::vector<Asset<Texture>>& textures);

    static std::unique_ptr<TexturePreloads> make_default() { return std::make_unique<TexturePreloads>(); }
};

[[nodiscard]] TexturePreloads& texture_preloads(Engine& engine);

}  // namespace bv
