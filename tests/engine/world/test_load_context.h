// Stands in for the content loader in world tests: "@/path" names a live object of the engine,
// assets are whatever the test puts in by kind and name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/codec.h"
#include "engine/core/engine.h"

namespace bv::test {

// Resolves the references met while content is read, using a live Engine for objects and
// components and a table filled by add_asset for the rest. A failed lookup throws ContentError, so
// callers never get null for an object or component. Objects and assets must exist before the read
// that names them, and the engine must outlive the context, which holds it by reference.
class TestLoadContext final : public LoadContext {
public:
    explicit TestLoadContext(Engine& engine) : engine_(engine) {}

    void add_asset(std::string kind, std::string name, std::shared_ptr<const void> asset) {
        // Adding the same kind and name again replaces the earlier asset.
        assets_[{std::move(kind), std::move(name)}] = std::move(asset);
    }

    GameObject* resolve_object(std::string_view reference) override {
        if (!reference.starts_with("@/")) throw ContentError("expected \"@/path\", got " + std::string(reference));
        // Drops only the "@", so "@/Canvas/Play" is looked up as "/Canvas/Play".
        GameObject* o = engine_.find_path(reference.substr(1));
        if (!o) throw ContentError("nothing at " + std::string(reference));
        return o;
    }
    Component* resolve_component(std::string_view reference, bool (*matches)(const Component*),
                                 std::string_view type_name) override {
        // Returns the first component that matches, in the object's order; resolve_object has
        // already thrown if the object is missing.
        for (const auto& c : resolve_object(reference)->components())
            if (matches(c.get())) return c.get();
        throw ContentError(std::string(reference) + " has no " + std::string(type_name));
    }
    std::shared_ptr<const void> resolve_asset(std::string_view kind, std::string_view name) override {
        auto it = assets_.find({std::string(kind), std::string(name)});
        if (it == assets_.end()) throw ContentError("no " + std::string(kind) + " \"" + std::string(name) + "\"");
        // The type is erased, so the caller must cast to the one that was added under this kind.
        return it->second;
    }

private:
    Engine& engine_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const void>> assets_;
};

}  // namespace bv::test
