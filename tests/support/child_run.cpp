/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit status with the text
 * it wrote. run_brenvale only fills in the executable path; run_program does the work. The child's
 * output goes to two files that are read back after it has exited, so a large output cannot fill a
 * pipe and block it. Runs that share a `dir` overwrite each other's files, so they must not
 * overlap.
 */
#include "support/child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

extern char** environ;

namespace bv::test {

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ChildRun run_brenvale(const std::vector<std::string>& args, const std::filesystem::path& dir,
                      const std::vector<std::string>& env) {
    return run_program(BV_BINARY_DIR "/brenvale", args, dir, env);
}

ChildRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& dir, const std::vector<std::string>& env,
                     const std::filesystem::path& cwd) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        // The compared part includes the '=', so "PATH=/bin" replaces "PATH=..." but leaves
        // "PATHEXT=..." alone.
        for (const std::string& mine : env)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
        if (!replaced) environment.emplace_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // envp points into these strings, so `environment` must not change from here until the spawn.
    // The same holds for `all` and argv below.
    for (std::string& s : environment) envp.push_back(s.data());
    envp.push_back(nullptr);

    const std::string exe = program.string();
    const std::string workdir = cwd.string();
    // By convention argv[0] is the program itself; the caller's arguments start at argv[1].
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string out = (dir / "child.out").string(), err = (dir / "child.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added. With the directory change last, a relative
    // `dir` still resolves against the test's own directory, whereas a relative `program` is
    // looked up from `workdir`.
    if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    // posix_spawn returns the error number itself. The test is marked failed but goes on, with
    // status -1 and empty output.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << exe;
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_text(out);
    run.err = read_text(err);
    return run;
}

}  // namespace bv::test
