// The framework's log line formats and the service base's switches and store helpers.

#include <gtest/gtest.h>

#include "GameRun.h"
#include "game/Main.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/core/BaseClassClip.h"
#include "game/tamblet/core/Log.h"
#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/core/Log.h"

namespace zemdo::test {
namespace {

// Captures what the runtime log emits and checks the text and level of the lines the game's
// loggers write. The fixture installs a sink that fills two parallel vectors, and tear-down
// replaces it with an empty one because the lambda holds a pointer to the fixture. Small
// subclasses republish base members so that tests can call them directly, and a recording logger
// shows what a service passes on beside the runtime log. The last test leaves the fixture aside
// and starts a whole game to reach the store.
class Lines : public ::testing::Test {
protected:
    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel level, std::string_view t) {
            lines.emplace_back(std::string(t));
            levels.push_back(level);
        });
    }
    void TearDown() override { rt::setLogSink({}); }
    std::vector<std::string> lines;
    std::vector<rt::LogLevel> levels;
};

TEST_F(Lines, ThreeFormats) {
    Log::logInfo("Main", "appStartCallback() @ アプリ起動。");
    Log::logWarning("MyHTTP", "x() @ y");
    Log::logError("API", "error() @ Timeout.");
    EXPECT_EQ(lines, (std::vector<std::string>{"[Main] appStartCallback() @ アプリ起動。",
                                               "[MyHTTP] <WARNING> x() @ y",
                                               "[API] <ERROR> error() @ Timeout."}));
    EXPECT_EQ(levels, (std::vector<rt::LogLevel>{rt::LogLevel::Info, rt::LogLevel::Warning,
                                                 rt::LogLevel::Error}));
}

// Flattens each logger call into one string that starts with the method's name, so a test can tell
// a debug() call from an info() call. A warning "w() @ a" from MyTenjin is kept as "warning
// MyTenjin w() @ a".
class Sink : public IFLogger {
public:
    void log(const std::string& l, const std::string& t, const std::string&) override {
        got.push_back("log " + l + " " + t);
    }
    void debug(const std::string& t, const std::string& n) override {
        got.push_back("debug " + n + " " + t);
    }
    void info(const std::string& t, const std::string& n) override {
        got.push_back("info " + n + " " + t);
    }
    void warning(const std::string& t, const std::string& n) override {
        got.push_back("warning " + n + " " + t);
    }
    void error(const std::string& t, const std::string& n) override {
        got.push_back("error " + n + " " + t);
    }
    std::vector<std::string> got;
};

class Service : public SystemBaseClass {
public:
    using SystemBaseClass::getFromDB;
    using SystemBaseClass::logDebug;
    using SystemBaseClass::logError;
    using SystemBaseClass::logWarning;
    using SystemBaseClass::setForDB;
    using SystemBaseClass::SystemBaseClass;
};

TEST_F(Lines, DebugLinesOnlyWithTheSwitchAndLookLikeInfoLines) {
    Sink sink;
    Service s("MyTenjin", false, &sink);
    s.logDebug("onActivate()");
    // With the switch off this call may log nothing, but it must still leave active() false.
    s.onDeactivate();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(sink.got.empty());
    EXPECT_FALSE(s.active());
    s.setDebugLogEnabled();
    s.onActivate();
    s.logWarning("w() @ a");
    s.logError("e() @ b");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[MyTenjin] onActivate()", "[MyTenjin] <WARNING> w() @ a",
                                        "[MyTenjin] <ERROR> e() @ b"}));
    // The debug line reaches the injected logger through info(), which matches its runtime line
    // having no level marker.
    EXPECT_EQ(sink.got,
              (std::vector<std::string>{"info MyTenjin onActivate()", "warning MyTenjin w() @ a",
                                        "error MyTenjin e() @ b"}));
    EXPECT_TRUE(s.active());
}

class Dialog : public BaseClassClip {
public:
    using BaseClassClip::BaseClassClip;
    using BaseClassClip::logDebug;
    using BaseClassClip::logError;
};

TEST_F(Lines, ClipTwinLogsUnderItsInstanceName) {
    Dialog d("DataIkouPop");
    EXPECT_EQ(d.name(), "DataIkouPop");
    d.logDebug("x()");
    d.onDeactivate();
    d.logError("open() @ z");
    // The debug switch was never turned on for this clip, so only the error comes through.
    EXPECT_EQ(lines, std::vector<std::string>{"[DataIkouPop] <ERROR> open() @ z"});
    EXPECT_FALSE(d.active());
}

TEST(ServiceBase, StoreHelpersAndTheStoreLink) {
    Service early("Early");  // built before the application object registered itself
    EXPECT_FALSE(early.linked());
    GameRun run;
    Main& app = run.start();
    Service s("Svc");
    EXPECT_TRUE(s.linked());
    EXPECT_EQ(s.getFromDB("never", rt::Value(5)), rt::Value(5));
    // A stored null counts as absent, so the caller's default comes back instead of the null.
    app.so->data.set("stored", rt::Value::null());
    EXPECT_EQ(s.getFromDB("stored", rt::Value("d")), rt::Value("d"));
    run.traces.clear();
    // Without the third argument the value is only pending: no flush is traced and the working
    // store has no "k" yet.
    s.setForDB("k", rt::Value(3));
    EXPECT_TRUE(run.tracesWith("store flush").empty());
    EXPECT_EQ(GameRun::storedValue(run.working(), "k"), std::nullopt);
    s.setForDB("k2", rt::Value(4), true);
    // One flush writes both keys and deletes the one set to null.
    EXPECT_EQ(run.tracesWith("store flush"),
              std::vector<std::string>{"tick 0: store flush 3 keys"});
    EXPECT_EQ(GameRun::storedValue(run.working(), "k"), "3");
    EXPECT_EQ(GameRun::storedValue(run.working(), "k2"), "4");
    EXPECT_EQ(s.getFromDB("k", rt::Value(0)), rt::Value(3));
    s.exit();
    EXPECT_FALSE(s.linked());
    // The key that gave 3 a moment ago now gives the default, because an unlinked service no
    // longer reads the store.
    EXPECT_EQ(s.getFromDB("k", rt::Value(0)), rt::Value(0));
}

}  // namespace
}  // namespace zemdo::test
