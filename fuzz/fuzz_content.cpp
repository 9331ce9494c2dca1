// Content files as the loader reads them: the first byte picks the kind (scene, template,
// material, animation clip, animator), the rest is the file. Anything may be refused with a
// ContentError; nothing may crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/world/animation/animation_clip.h"
#include "engine/world/animation/animator_controller.h"
#include "engine/world/audio/audio_clip.h"
#include "engine/world/scene/material.h"
#include "engine/world/scene/scene_assets.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bv::fuzz::init();
    if (size < 1) return 0;
    const unsigned kind = data[0] % 5;
    ++data;
    --size;
    static const char* const kFolders[] = {"scenes", "templates", "materials", "anims", "animators"};
    (void)bv::fuzz::write_scratch(std::string(kFolders[kind]) + "/fuzzed.json", data, size);
    bv::Content content;
    bv::register_scene_assets(content);
    bv::register_audio_assets(content);
    bv::register_animation_assets(content);
    content.add_root(bv::fuzz::scratch_root());
    try {
        switch (kind) {
            case 0: (void)content.read_scene("fuzzed"); break;
            case 1: (void)content.load_template("fuzzed"); break;
            case 2: (void)content.load_asset(bv::Material::kAssetKind, "fuzzed"); break;
            case 3: (void)content.load_asset(bv::AnimationClip::kAssetKind, "fuzzed"); break;
            default: (void)content.load_asset(bv::AnimatorController::kAssetKind, "fuzzed"); break;
        }
    } catch (const bv::ContentError&) {}
    return 0;
}
