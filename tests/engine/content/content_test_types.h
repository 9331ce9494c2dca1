// Test types for the content layer: Linker holds every kind of reference a content file can make
// (object, component, template, asset of a loader-provided kind) and records in Probe::events()
// which object carries its seek_tag when it wakes, and whether that one has its Probe yet.
// LazyHolder names templates loaded on first use. Jingle is a tiny asset kind.
#pragma once

#include <string>

#include "engine/content/content.h"
#include "engine/content/lazy_asset.h"
#include "engine/content/template.h"
#include "engine/core/describe.h"
#include "support/probe.h"

namespace bv::test {

struct Jingle {
    static constexpr const char* kAssetKind = "jingle";
    std::string text;
};

class Linker : public Component {
    BV_COMPONENT(Linker)

    void awake() override;

    std::string label = "linker";
    std::string seek_tag;
    Ref<GameObject> target;
    Ref<Probe> probe;
    Asset<Template> spawn;
    Asset<Jingle> jingle;
};

// Names templates that are read only when asked for.
class LazyHolder : public Component {
    BV_COMPONENT(LazyHolder)

    std::vector<LazyAsset<Template>> later;
};

// Adds Probe, Linker and LazyHolder to the registry, clears the probe log and gives the engine's content
// service the test root (tests/content); returns that service.
Content& use_test_content(Engine& engine);

// Loader for "@jingle:NAME": the text of jingles/NAME.txt. Counts its calls.
[[nodiscard]] Content::AssetLoader jingle_loader(int* calls);

}  // namespace bv::test
