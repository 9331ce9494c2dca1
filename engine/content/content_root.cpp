/*
 * Picks the content folder by building a list of candidates, the installed one first, and taking
 * the first that exists as a folder. The default lookup feeds this process's own paths into that
 * search and keeps the answer for later calls.
 */
#include "engine/content/content_root.h"

#include <system_error>

namespace bv {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] fs::path this_executable() {
    std::error_code ec;
    // On failure the returned path is empty, which drops the installed candidate from the list.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

[[nodiscard]] fs::path source_content() { return fs::path(BV_SOURCE_DIR) / "content"; }

}  // namespace

std::vector<fs::path> content_root_candidates(const fs::path& executable, const fs::path& source_tree) {
    std::vector<fs::path> out;
    // For example, /opt/x/bin/brenvale gives /opt/x/bin/../share/brenvale/content, normalised to
    // /opt/x/share/brenvale/content.
    if (!executable.empty()) out.push_back((executable.parent_path() / kInstalledContent).lexically_normal());
    if (!source_tree.empty()) out.push_back(source_tree);
    return out;
}

fs::path find_content_root(const fs::path& executable, const fs::path& source_tree) {
    for (const fs::path& candidate : content_root_candidates(executable, source_tree)) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return candidate;
    }
    return {};
}

fs::path default_content_root() {
    // Looked up once: the executable and the tree do not move while the program runs.
    static const fs::path root = [] {
        fs::path found = find_content_root(this_executable(), source_content());
        return found.empty() ? source_content() : found;
    }();
    return root;
}

std::vector<fs::path> default_content_candidates() {
    return content_root_candidates(this_executable(), source_content());
}

}  // namespace bv
