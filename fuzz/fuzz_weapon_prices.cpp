// The weapon panel's authored prices: the fields of a weapon_selection, inventory or
// clip_size_controller as JSON (the first byte picks which), judged by the price rules and read
// into the component through its field table, as `brenvale check` and the loader do.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/core/describe.h"
#include "support.h"
#include "game/armory/clip_size_controller.h"
#include "game/armory/inventory.h"
#include "game/armory/price_rules.h"
#include "game/armory/weapon_selection.h"

namespace {

// References resolve to nothing; a panel read here holds no objects.
class NoReferences final : public bv::LoadContext {
public:
    bv::GameObject* resolve_object(std::string_view) override { return nullptr; }
    bv::Component* resolve_component(std::string_view, bool (*)(const bv::Component*), std::string_view) override {
        return nullptr;
    }
    std::shared_ptr<const void> resolve_asset(std::string_view, std::string_view) override {
        throw bv::ContentError("no assets here");
    }
};

template <class T>
void read_into(const bv::Json& fields, const char* name) {
    T component;
    NoReferences ctx;
    component.type().fields().read_all(&component, fields, ctx, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bv::fuzz::init();
    if (size < 1) return 0;
    static constexpr const char* kTypes[] = {"weapon_selection", "inventory", "clip_size_controller"};
    const int kind = data[0] % 3;
    try {
        const bv::Json fields =
            bv::parse_json_text(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), "prices", 64);
        (void)game::price_problems(kTypes[kind], fields);
        if (kind == 0) read_into<game::weapon_selection>(fields, kTypes[kind]);
        if (kind == 1) read_into<game::inventory>(fields, kTypes[kind]);
        if (kind == 2) read_into<game::clip_size_controller>(fields, kTypes[kind]);
    } catch (const bv::ContentError&) {}
    return 0;
}
