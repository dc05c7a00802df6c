// Helper of the crash test: opens the store in <root>/data (package <root>/package) and writes
// generation after generation until it is killed. After each flush that returned it prints
// "<generation>\n"; every third generation it also makes the backup copy.
//
// A generation g holds gen = g, k0..k9 = "<g>-<i>" and arr = [g, "<g>"]; a padding key of a few
// megabytes, written once, makes every backup copy take long enough to be killed midway.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/system/MySqlLite.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Device.h"
#include "runtime/device/DeviceProfile.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_crash_child <root>\n");
        return 2;
    }
    std::filesystem::path root(argv[1]);
    rt::EventLoop loop;
    rt::FileSystem files(root / "data", root / "package",
                         [](const std::filesystem::path&) { return std::uint64_t{1} << 40; });
    rt::Device device(*rt::DeviceProfile::named("desktop"));
    rt::Platform platform;
    platform.loop = &loop;
    platform.files = &files;
    platform.device = &device;
    rt::EventLoop::setCurrent(&loop);
    rt::Platform::publish(&platform);

    auto so = zemdo::MySqlLite::getLocal("zemdo");
    if (so->engine().stopped()) return 3;
    if (!so->data.contains("pad")) so->data.set("pad", rt::Value(std::string(1 << 20, 'p')));
    int g = so->data.get("gen").toInt();
    while (true) {
        ++g;
        std::string gs = std::to_string(g);
        so->data.set("gen", rt::Value(g));
        for (int i = 0; i < 10; ++i)
            so->data.set("k" + std::to_string(i), rt::Value(gs + "-" + std::to_string(i)));
        so->data.set("arr", rt::Value(rt::Array{rt::Value(g), rt::Value(gs)}));
        if (!so->flush()) return 4;
        std::string line = gs + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
        if (g % 3 == 0) so->backupEXE();
    }
}
