#pragma once
// One run of the zemdo executable.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zemdo::app {

struct Options {
    bool help = false;
    bool headless = false;
    bool window = false;
    bool log = false;
    std::optional<long long> ticks;
    std::optional<std::string> script;
    std::optional<std::string> trace;
    std::optional<std::string> settingsFile;
    std::vector<std::string> overrides;  // key=value
    std::optional<std::string> snapshotDir;
    std::set<std::uint64_t> snapshotAt;
};

// Returns the process exit code.
int run(const Options& options);

}  // namespace zemdo::app
