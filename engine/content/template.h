// A template: a described object tree (not live objects) loaded from content/templates/NAME.json.
// Components hold one as an Asset<Template> field ("@template:enemy_soldier") and make copies
// of it with instantiate().
#pragma once

#include <string>
#include <utility>

#include "engine/content/description.h"

namespace bv {

class Template {
public:
    static constexpr const char* kAssetKind = "template";

    Template(std::string name, std::string file, ObjectDescription root)
        : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    // The source file as messages show it ("content/templates/enemy_soldier.json").
    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] const ObjectDescription& root() const { return root_; }

private:
    std::string name_;
    std::string file_;
    ObjectDescription root_;
};

}  // namespace bv
