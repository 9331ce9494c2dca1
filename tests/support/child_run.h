// The real `brenvale` executable as a child process for the command-line tests: its exit status
// and everything it wrote, with chosen environment variables replaced for the child alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bv::test {

struct ChildRun {
    int status = -1;  // exit status, or -1 when killed by a signal
    std::string out;
    std::string err;
};

// Runs build/<preset>/brenvale with `args`. Its output goes through files in `dir`. Each entry of
// `env` ("NAME=value") replaces that variable of the test's own environment.
[[nodiscard]] ChildRun run_brenvale(const std::vector<std::string>& args, const std::filesystem::path& dir,
                                    const std::vector<std::string>& env = {});

// Any program the same way, started in the working directory `cwd` (the test's own when empty).
[[nodiscard]] ChildRun run_program(const std::filesystem::path& exe, const std::vector<std::string>& args,
                                   const std::filesystem::path& dir, const std::vector<std::string>& env = {},
                                   const std::filesystem::path& cwd = {});

[[nodiscard]] std::string read_text(const std::filesystem::path& file);

}  // namespace bv::test
