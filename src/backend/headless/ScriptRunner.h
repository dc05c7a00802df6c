#pragma once
// Plays a script on a headless driver, command by command. A path that names nothing or a
// condition that is not met within its bound fails the run with the command's line.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"

namespace rt {
class DisplayObject;
}

namespace rt::headless {

class ScriptRunner {
public:
    // Writes a snapshot of the stage under the given name; empty when snapshots are off.
    using SnapshotFn = std::function<void(const std::string& name)>;

    ScriptRunner(HeadlessDriver& driver, SnapshotFn snapshot = {});

    // Runs every command; nullopt when the script ran to its end or to an exit command.
    std::optional<ScriptError> run(const PlayScript& script);

    // The object a path names, from the stage (the application's root may be left out).
    // On a miss, `why` tells which name was not found.
    std::shared_ptr<DisplayObject> resolve(const std::string& path, std::string& why) const;
    // Visible on the stage: the object and every ancestor visible.
    static bool shownOnStage(const DisplayObject& obj);

private:
    bool point(const Command& c, const Target& t, double& x, double& y, ScriptError& err) const;
    bool step();
    // A native-service command; false with err.message set when it cannot act.
    bool native(const Command& c, ScriptError& err);

    HeadlessDriver& driver_;
    SnapshotFn snapshot_;
    std::size_t traceCursor_ = 0;
};

}  // namespace rt::headless
