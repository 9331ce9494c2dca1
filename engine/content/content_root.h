// Where the game's own content folder is, so that the program runs from any working directory:
// an installed copy beside the executable (<prefix>/bin/brenvale reads
// <prefix>/share/brenvale/content), else the source tree the program was built from. Folders
// given with --content are laid over it by the commands.
#pragma once

#include <filesystem>
#include <vector>

namespace bv {

// The installed folder relative to the executable's folder.
inline constexpr const char* kInstalledContent = "../share/brenvale/content";

// The folders looked at, in order, for an executable at `executable`.
[[nodiscard]] std::vector<std::filesystem::path> content_root_candidates(const std::filesystem::path& executable,
                                                                         const std::filesystem::path& source_tree);

// The first candidate that is a folder; an empty path when none is.
[[nodiscard]] std::filesystem::path find_content_root(const std::filesystem::path& executable,
                                                      const std::filesystem::path& source_tree);

// For this process (/proc/self/exe) and the tree it was built from. When no candidate exists it
// returns the source tree's folder, so that a missing file names where it was looked for.
[[nodiscard]] std::filesystem::path default_content_root();

// The candidates of this process, for messages.
[[nodiscard]] std::vector<std::filesystem::path> default_content_candidates();

}  // namespace bv
