// Helper of the crash test: opens the store in <root>/data (package <root>/package) and writes
// generation after generation until it is killed. After each flush that returned it prints
// "<generation>\n"; every third generation it also makes the backup copy.
//
// A generation g holds gen = g, k0..k9 = "<g>-<i>" and arr = [g, "<g>"]; a padding key of a few
// megabytes, written once, makes every backup copy take long enough to be killed midway.
//
// With "install" after the root it first starts as the app does on a first start: it prints
// "start\n", opens the store inside a start-up scope, writes the install keys (i0..i21 =
// "install-<i>" and the padding) in three flushes as the app's start-up does, and prints
// "installed\n" once the scope has committed them and made the first backup copy.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/system/MySqlLite.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Device.h"
#include "runtime/device/DeviceProfile.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

int main(int argc, char** argv) {
    const bool install = argc == 3 && std::string_view(argv[2]) == "install";
    if (argc != 2 && !install) {
        std::fprintf(stderr, "usage: store_crash_child <root> [install]\n");
        return 2;
    }
    auto say = [](std::string_view line) {
        return ::write(1, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    };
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

    if (install) {
        if (!say("start\n")) return 5;
        zemdo::MySqlLite::StartUp startUp;
        auto so = zemdo::MySqlLite::getLocal("zemdo");
        if (so->engine().stopped()) return 3;
        so->data.set("pad", rt::Value(std::string(1 << 20, 'p')));
        int key = 0;
        for (int keys : {1, 3, 18}) {
            for (int i = 0; i < keys; ++i, ++key)
                so->data.set("i" + std::to_string(key),
                             rt::Value("install-" + std::to_string(key)));
            if (!so->flush()) return 4;
        }
    }
    if (install && !say("installed\n")) return 5;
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
        if (!say(gs + "\n")) return 5;
        if (g % 3 == 0) so->backupEXE();
    }
}
