// Level records: the fields of an array_start_pos as JSON, judged by the level rules and read
// into the component through its field table, as `brenvale check` and the loader do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/core/describe.h"
#include "support.h"
#include "game/level/array_start_pos.h"
#include "game/level/level_record_rules.h"

namespace {

// References resolve to nothing; a record read here holds no objects.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bv::fuzz::init();
    try {
        const bv::Json fields =
            bv::parse_json_text(std::string_view(reinterpret_cast<const char*>(data), size), "record", 64);
        (void)game::level_record_problems(fields);
        game::array_start_pos record;
        NoReferences ctx;
        record.type().fields().read_all(&record, fields, ctx, "array_start_pos");
    } catch (const bv::ContentError&) {}
    return 0;
}
