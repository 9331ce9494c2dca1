// `brenvale check [--content DIR]`: loads every scene, template and asset file of a content
// folder the way the game does, and checks what loading cannot see: the level records (enough
// spawn points, whole-second level times, a required score the bullets can reach, a star time
// inside the level time), pictures named by UI images and materials, the scenes' render
// settings and the language files. Every problem is one line naming the file and the object path.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

struct CheckReport {
    int files = 0;
    std::vector<std::string> errors;  // in the order found, each once
};

// Component types must be registered first (register_all_types).
[[nodiscard]] CheckReport check_content(const std::filesystem::path& root);

// The subcommand: 0 without errors, 1 with errors, 2 for bad arguments.
int check_command(std::span<const std::string_view> args);

}  // namespace bv
