#pragma once
// What scripted-play tests share: a headless host on the source assets, file text, and the
// comparison with a golden trace (ZEMDO_UPDATE_GOLDEN=1 rewrites the golden first).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backend/host/Host.h"

namespace zemdo::test {

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Null, with `error` set, when the settings or the host cannot start. The environment is
// ignored so a developer's ZEMDO_ variables cannot change a test. `extra` settings
// ("key=value", a play script's head) come after the folders.
inline std::unique_ptr<rt::host::Host> headlessHost(
    const std::filesystem::path& dataDir, std::string& error,
    const std::vector<std::string>& extra = {},
    const std::string& packageDir = std::string(ZEMDO_SOURCE_DIR) + "/assets") {
    rt::Settings::Inputs in;
    in.overrides = {"package_dir=" + packageDir, "data_dir=" + dataDir.string()};
    in.overrides.insert(in.overrides.end(), extra.begin(), extra.end());
    in.environment = [](const std::string&) { return std::optional<std::string>(); };
    auto settings = rt::Settings::load(in, error);
    if (!settings) return nullptr;
    return rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
}

// The trace equals tests/golden/<name>.
inline void expectGolden(const std::string& trace, const std::string& name) {
    const auto golden = std::filesystem::path(ZEMDO_SOURCE_DIR) / "tests/golden" / name;
    if (const char* u = std::getenv("ZEMDO_UPDATE_GOLDEN"); u && std::string(u) == "1")
        std::ofstream(golden, std::ios::binary) << trace;
    EXPECT_EQ(trace, readText(golden)) << "rerun with ZEMDO_UPDATE_GOLDEN=1 and review the diff";
}

}  // namespace zemdo::test
