/*
 * Answers questions about the device from one kept set of facts. raw() copies the runtime's texts
 * and desktop flag once; osName() sorts them into a system, and the version, model and screen
 * answers build on that and are kept beside it. Model identifiers go through IosHardware. Kept
 * answers do not change until forget() clears them.
 */
#include "game/tamblet/utility/Device.h"

#include <regex>
#include <vector>

#include "game/tamblet/core/Log.h"
#include "game/tamblet/utility/IosHardware.h"
#include "runtime/core/Log.h"
#include "runtime/device/Device.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

// The optionals are empty until their question is first asked. hardware needs hardwareKnown as
// well, since empty is also its real answer off iOS.
struct Facts {
    bool read = false;
    std::string os;
    std::string manufacturer;
    bool desktop = false;
    std::optional<std::string> osName;
    std::optional<std::string> osVersion;
    bool ipadMark = false;
    bool hardwareKnown = false;
    std::optional<std::string> hardware;
    std::optional<std::string> notch;   // "yes" / "no"
    std::optional<std::string> island;  // "yes" / "no"
    int reads = 0;
};

Facts& facts() {
    static Facts f;
    return f;
}

Facts& raw() {
    Facts& f = facts();
    if (f.read) return f;
    // Set before the platform is looked at: with no platform or device the texts stay empty,
    // osName() gives "other", and that answer holds until forget().
    f.read = true;
    ++f.reads;
    if (rt::Platform::available() && rt::Platform::current().device) {
        const rt::Device& d = *rt::Platform::current().device;
        f.os = d.osText();
        f.manufacturer = d.manufacturer();
        f.desktop = d.isDesktop();
    }
    return f;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> splitBlanks(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        // Each blank splits, so two in a row give an empty word that still counts in the index
        // osVersion() uses.
        if (c == ' ') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

}  // namespace

const std::string& Device::osName() {
    Facts& f = raw();
    if (!f.osName) {
        // The manufacturer text wins over the desktop flag, so a desktop run that reports an iOS
        // or Android manufacturer counts as that phone system.
        if (contains(f.manufacturer, "iOS")) {
            f.osName = std::string(OS_IOS);
            if (contains(f.os, "iPadOS")) f.ipadMark = true;
        } else if (contains(f.manufacturer, "Android")) {
            f.osName = std::string(OS_ANDROID);
        } else if (f.desktop) {
            f.osName = std::string(OS_WINDOWS);
        } else {
            f.osName = std::string(OS_OTHER);
        }
    }
    return *f.osName;
}

bool Device::isIos() {
    return osName() == OS_IOS;
}
bool Device::isAndroid() {
    return osName() == OS_ANDROID;
}
bool Device::isWindows() {
    return osName() == OS_WINDOWS;
}

bool Device::isIpad() {
    // isIos() must come first: it runs osName(), which sets ipadMark.
    return isIos() && raw().ipadMark;
}

const std::string& Device::osVersion() {
    Facts& f = raw();
    if (f.osVersion) return *f.osVersion;
    // Index of the version word; 0 means no version is read, as on Android. "iPhone OS 16.1" has
    // it at 2, "iPadOS 16.1" at 1.
    std::size_t word = 0;
    if (isIos())
        word = isIpad() ? 1 : 2;
    else if (isWindows())
        word = 1;
    if (word == 0) {
        f.osVersion = "-1";
        return *f.osVersion;
    }
    auto words = splitBlanks(f.os);
    if (word < words.size()) {
        f.osVersion = words[word];
    } else {
        // Too few words: reported as the failed split it is.
        Log::logError("Device", "OS バージョンの取得に失敗。");
        Log::logError("Device", "os text has " + std::to_string(words.size()) + " words");
        f.osVersion = "-1";
    }
    return *f.osVersion;
}

const std::optional<std::string>& Device::hardware() {
    Facts& f = raw();
    if (f.hardwareKnown) return f.hardware;
    f.hardwareKnown = true;
    if (!isIos()) return f.hardware;
    const std::regex pattern(isIpad() ? "iPad[0-9]+,[0-9]+" : "iPhone[0-9]+,[0-9]+");
    std::smatch m;
    // Takes the first identifier in the text, such as "iPhone15,2", which find() turns into
    // "iphone_14_pro"; one missing from the table gives "unknown" too.
    if (std::regex_search(f.os, m, pattern))
        f.hardware = std::string(IosHardware::find(m.str()));
    else
        f.hardware = std::string(IosHardware::Unknown);
    return f.hardware;
}

bool Device::hasNotch() {
    Facts& f = raw();
    if (!f.notch) {
        bool yes = isIos() && IosHardware::hasNotch(hardware().value_or(""));
        f.notch = yes ? "yes" : "no";
    }
    return *f.notch == "yes";
}

bool Device::hasDynamicIsland() {
    Facts& f = raw();
    if (!f.island) {
        bool yes = isIos() && IosHardware::hasDynamicIsland(hardware().value_or(""));
        f.island = yes ? "yes" : "no";
    }
    return *f.island == "yes";
}

void Device::INFO() {
    auto yn = [](bool b) { return std::string(b ? "true" : "false"); };
    const std::string bar(20, '=');
    const Facts& f = raw();
    for (const std::string& line :
         {bar, " Device: " + std::string(VERSION), bar, "osName: " + osName(),
          "osVersion: " + osVersion(), std::string(), "isAndroid: " + yn(isAndroid()),
          "isIos: " + yn(isIos()), "isIpad: " + yn(isIpad()), "isWindows: " + yn(isWindows()),
          std::string(), "hardware: " + hardware().value_or("null"), "hasNotch: " + yn(hasNotch()),
          "hasDynamicIsland: " + yn(hasDynamicIsland()), std::string(), "os: " + f.os,
          "manufacturer: " + f.manufacturer})
        rt::logLine(rt::LogLevel::Debug, line);
}

void Device::forget() {
    int n = facts().reads;
    // Destroys the kept strings, so references from osName() and osVersion() end here. Only the
    // read count is carried over.
    facts() = Facts{};
    facts().reads = n;
}

int Device::reads() {
    return facts().reads;
}

}  // namespace zemdo
