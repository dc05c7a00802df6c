/*
 * Each StoreRun builds a temporary root, copies the built master database into its package folder,
 * and publishes a platform holding its own loop, files and device. The store, the engine and the
 * game's device are reached through static calls, so runs share process-wide state, and the
 * destructor has to clear it before the next run begins. A test calls open() first, edits the live
 * map, flushes, and then compares the files named by the path helpers. engine() is usable only
 * while a current engine exists.
 */
#pragma once
// A run of the store in a fresh folder: storage and package folders, a virtual-time loop, a
// device profile and a free-space figure the test sets, published as the run's platform.
// restart() ends the run's store and engine and opens them again, as a new start would.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/system/MySqlLite.h"
#include "game/system/OneSQL.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Device.h"
#include "runtime/device/DeviceProfile.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

namespace zemdo::test {

namespace fsys = std::filesystem;

inline fsys::path makeTempFolder(const char* tag) {
    std::string pattern = (fsys::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends in a
    // NUL, which a vector with an extra '\0' gives.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return fsys::path(::mkdtemp(name.data()));
}

// Binary mode keeps every byte, so two files can be compared whole. A file that cannot be opened
// reads as an empty string.
inline std::string readFile(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fsys::path& p, const std::string& bytes) {
    fsys::create_directories(p.parent_path());
    // The stream is a temporary, so it is closed and its bytes are written out by the end of this
    // statement.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The master database the build made for the package folder.
inline fsys::path builtMaster() {
    return fsys::path(ZEMDO_BINARY_DIR) / "package" / "zemdoDB_Master.db";
}

class StoreRun {
public:
    explicit StoreRun(const std::string& profile = "desktop", bool withMaster = true)
        : root(makeTempFolder("zemdo-store")),
          storage(root / "data"),
          package(root / "package"),
          loop(std::make_unique<rt::EventLoop>()) {
        fsys::create_directories(storage);
        fsys::create_directories(package);
        if (withMaster) fsys::copy_file(builtMaster(), package / "zemdoDB_Master.db");
        // The lambda reads freeBytes at each call, so a test may change the figure after the run
        // is built.
        files = std::make_unique<rt::FileSystem>(storage, package,
                                                 [this](const fsys::path&) { return freeBytes; });
        setProfile(profile);
        platform.loop = loop.get();
        platform.files = files.get();
        rt::EventLoop::setCurrent(loop.get());
        rt::Platform::publish(&platform);
    }
    // The store and engine end first, while the platform and loop they were opened under are still
    // published.
    ~StoreRun() {
        MySqlLite::forgetAll();
        OneSQL::setHost({});
        rt::Platform::publish(nullptr);
        rt::EventLoop::setCurrent(nullptr);
        Device::forget();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fsys::remove_all(root, ec);
    }
    // A copy would leave the published platform pointer and the captured this pointing at the
    // first object.
    StoreRun(const StoreRun&) = delete;
    StoreRun& operator=(const StoreRun&) = delete;

    void setProfile(const std::string& name) {
        // The name must be a known profile, since the result is dereferenced. The old device is
        // freed here, so platform.device has to be repointed next.
        device = std::make_unique<rt::Device>(*rt::DeviceProfile::named(name));
        platform.device = device.get();
        Device::forget();
    }

    std::shared_ptr<MySqlLite> open() { return MySqlLite::getLocal("zemdo"); }
    // The folders stay, so the new store reads what the last one wrote. Callers replace their old
    // pointer with the one returned.
    std::shared_ptr<MySqlLite> restart() {
        MySqlLite::forgetAll();
        return open();
    }
    OneSQL& engine() { return *OneSQL::current(); }

    fsys::path working() const { return storage / "zemdoDB.db"; }
    fsys::path backup() const { return storage / "zemdoDB_BACKUP.db"; }
    fsys::path temporary() const { return storage / "zemdoDB.dbtmp"; }

    // root is declared before storage and package because the constructor derives both from it.
    fsys::path root;
    fsys::path storage;
    fsys::path package;
    std::optional<std::uint64_t> freeBytes = 1'000'000'000;
    std::unique_ptr<rt::EventLoop> loop;
    std::unique_ptr<rt::FileSystem> files;
    std::unique_ptr<rt::Device> device;
    rt::Platform platform;
};

}  // namespace zemdo::test
