#pragma once
// Starts a program for a test with its standard output and error going to one file.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace zemdo::test {

// The child's id, or -1 when it cannot start. `searchPath`: args[0] is looked up in PATH.
inline pid_t spawnLogged(const std::vector<std::string>& args, const std::filesystem::path& log,
                         bool searchPath = false) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = searchPath
                       ? ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                       : ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace zemdo::test
