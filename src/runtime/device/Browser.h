#pragma once
// Opens web links in the system browser. Only http and https links are accepted; each accepted
// link is recorded (tests and headless runs read the record) and handed to the launcher.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Browser {
public:
    // Starts the browser on one link; false when it could not be started.
    using Launcher = std::function<bool(const std::string& url)>;

    // Without a launcher links are only recorded (headless runs, tests).
    explicit Browser(Launcher launcher = {}) : launcher_(std::move(launcher)) {}

    // False for a refused link (logged) or a launch that failed.
    bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // An http or https link with a host and no blanks or control characters.
    static bool isAllowed(std::string_view url);
    // Runs xdg-open from PATH with the link as its one argument (no shell); a desktop without
    // xdg-open gets a logged warning and false, and so does one where it cannot be run (the
    // exec failed: not a program, a missing interpreter).
    static Launcher systemLauncher();

private:
    Launcher launcher_;
    std::vector<std::string> opened_;
};

}  // namespace rt
