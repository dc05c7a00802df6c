#pragma once
// Plays whole stages of the running game through its real screens, by taps and drags only: the
// title (with the sex question of a fresh install), the stage select, and on the play screen the
// first block, every talk of the stage (their count from the game's own stage table), the items
// they hand out, the box dialog with the inputs of the box's row in the answer table
// (HakoAnswers.h), the opened box, the second block, the verdict, the after-story, the offer of
// the other after-story (closed, or its video taken), the result dialog, and out to the stage
// select or the next stage. Every wait has a bound; a step that does not come fails with the
// stage, its tag and the step named ("stage 7 (KAREPIPPI) box: ...").
//
//   StagePlayer player(driver, app);
//   std::string error = player.startFromTitle();            // fresh install: on stage 1
//   error = player.playStage({1, Tables::JUDGE_YURUSU});   // back on the stage select
//   error = player.startFromSelect(2);
//
// Each call returns "" on success, else the failure; after a failure the run is where the step
// stopped. Inputs are traced as the script runner traces them ("script tap x,y").

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/Tables.h"

namespace rt::headless {
class HeadlessDriver;
class ScriptRunner;
struct Command;
}  // namespace rt::headless

namespace rt {
class DisplayObject;
}

namespace zemdo {
class GameScene;
class Main;
}  // namespace zemdo

namespace zemdo::test {

struct StagePlan {
    enum class Offer { Close, TakeVideo };
    enum class Leave { Select, Next };

    int stage = 1;                       // the install's stage number
    int verdict = Tables::JUDGE_YURUSU;  // or Tables::JUDGE_BATSU
    Offer offer = Offer::Close;          // TakeVideo plays the other after-story too
    Leave leave = Leave::Select;         // Next: on to the play screen of stage + 1
};

class StagePlayer {
public:
    StagePlayer(rt::headless::HeadlessDriver& driver, Main& app);
    ~StagePlayer();
    StagePlayer(const StagePlayer&) = delete;
    StagePlayer& operator=(const StagePlayer&) = delete;

    // From the start of the run to the title screen, its own full-screen ad closed, then start:
    // a first run answers the sex question (Pro::SEX_MAN or Pro::SEX_WOMAN) and lands on the
    // play screen of stage 1; a later run lands on the stage select.
    std::string startFromTitle(int sex = 1);
    // On the stage select: pages to the stage, taps its button, waits for the play screen.
    std::string startFromSelect(int stage);
    // On the play screen of plan.stage, from its first tick: the whole stage (see above).
    std::string playStage(const StagePlan& plan);

    // The stage's parts, in the order playStage runs them; each expects the one before.
    std::string playToBox(int stage);           // first block, talks, items; the puzzle view is up
    std::string openBox(int stage);             // box dialog, the answer, the opened box
    std::string judge(int stage, int verdict);  // second block to the verdict and the vote
    std::string playAfterStory(const StagePlan& plan);  // after-story, offer, result dialog
    std::string leaveResult(const StagePlan& plan);     // the result dialog's button

    // The play screen being shown, or null.
    GameScene* scene() const;
    rt::headless::HeadlessDriver& driver() { return driver_; }
    rt::headless::ScriptRunner& runner() { return *runner_; }

    // Upper bound, in ticks, of any one wait (a block read through, a dialog's opening, ...).
    int bound = 2400;

private:
    struct Failure;
    class ScreenHands;
    template <class F>
    std::string guarded(int stage, const char* step, F&& body);

    [[noreturn]] void fail(const std::string& what) const;
    void run(const rt::headless::Command& c);
    void step(int n = 1);
    void tapAt(double x, double y, int after = 0);
    void tap(const std::string& path, int after = 0, double fy = 0.5);
    std::shared_ptr<rt::DisplayObject> find(const std::string& path) const;
    bool shown(const std::string& path) const;
    // shown(prefix + "/" + path) for the object `from` that the prefix names: reads asked
    // together each tick walk their shared prefix once.
    static bool shownBelow(std::shared_ptr<rt::DisplayObject> from, std::string_view path);
    bool traced(const std::string& text, std::size_t from) const;
    void waitTrace(const std::string& text, std::size_t from, int limit);
    void waitShown(const std::string& path, int limit);
    GameScene& playScreen() const;
    // Reads on (a tap whenever the text window shows its arrow; the item dialog of a handed-out
    // item closed, the tutorial panel closed) until `done`.
    template <class F>
    void readUntil(F&& done, const char* what);

    // A question traced() is asked tick after tick, with how far into the trace it has read
    // and whether it was answered: the trace only grows, so neither is read twice.
    struct TraceScan {
        std::string text;
        std::size_t from = 0;
        std::size_t next = 0;
        bool found = false;
    };

    rt::headless::HeadlessDriver& driver_;
    Main& app_;
    mutable std::vector<TraceScan> scans_;
    std::unique_ptr<rt::headless::ScriptRunner> runner_;
    std::string where_;  // "stage N (TAG) step"
};

}  // namespace zemdo::test
