/*
 * Plays stages of the game through its screens with taps and drags, and follows progress by
 * reading the trace and the display tree. The larger steps run inside guarded(), which records the
 * place in where_ and turns a failure raised at any depth into the returned text, empty on
 * success. Before an input the trace length is usually kept as a mark, so that an older line
 * cannot pass for its effect. playStage() chains the steps of one stage, and each relies on the
 * screen state the one before it left.
 */
#include "support/StagePlayer.h"

#include <stdexcept>
#include <utility>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "game/GameItemSlots.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/common/Pro.h"
#include "game/hako/HAKO_BASE.h"
#include "game/mc/ItemWakuMC.h"
#include "game/pop/HakoPop.h"
#include "game/pop/ItemPop.h"
#include "game/system/SceneController.h"
#include "runtime/display/Clip.h"
#include "runtime/input/PointerDispatcher.h"
#include "support/HakoAnswers.h"
#include "support/HakoHands.h"

namespace zemdo::test {

using rt::headless::Command;
using rt::headless::Op;

// Raised by fail() and caught in guarded(). Other exceptions are not caught there and reach the
// caller.
struct StagePlayer::Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The answer table's inputs on the play screen's box dialog: taps through the script runner, a
// drop as a drag of the held item from its slot, released 100 px below the target so that the
// drop point (above the finger) lies on it.
class StagePlayer::ScreenHands : public HakoHands {
public:
    explicit ScreenHands(StagePlayer& p) : p_(p) {}

    std::shared_ptr<rt::DisplayObject> find(const std::string& path) override {
        return findBelow(p_.playScreen().getHakoPop()->hako(), path);
    }
    HAKO_BASE& box() override { return *p_.playScreen().getHakoPop()->hako(); }
    // Goes straight to the dispatcher without a tick. The position is kept because lift() has no
    // coordinates of its own to release at.
    void press(double x, double y) override {
        pointer().press(x, y);
        down_ = true;
        at_ = {x, y};
    }
    void move(double x, double y) override {
        pointer().move(x, y);
        at_ = {x, y};
    }
    void release(double x, double y) override {
        pointer().release(x, y);
        down_ = false;
    }
    // An input that completes the answer may leave the finger down (a stroke): it is lifted
    // where it is before the dialog's buttons are pressed.
    void lift() {
        if (!down_) return;
        release(at_.x, at_.y);
        p_.step();
    }
    void tick() override { p_.step(); }

    void tap(const std::string& path) override {
        const rt::Point c = centre(path);
        p_.tapAt(c.x, c.y, 1);
    }

    bool drop(int no, const std::string& path) override {
        GameScene& scene = p_.playScreen();
        std::shared_ptr<ItemWakuMC> slot;
        // Slots count from 1, and the first one holding the item wins, since the loop stops as
        // soon as slot is set.
        for (int i = 1; i <= GameScene::ITEM_MAX && !slot; ++i) {
            auto s = scene.items().getItemObj(i);
            if (s && s->getItemStat() > 0 && s->getItemNo() == no) slot = s;
        }
        if (!slot) p_.fail("item " + std::to_string(no) + " is not held for its drop on " + path);
        const auto from = slot->getBounds(nullptr);
        const rt::Point to = centre(path);
        // Taken before the drag, so that an earlier drop of another item is not mistaken for this
        // one.
        const auto mark = p_.driver_.traceLines().size();
        Command c;
        c.op = Op::Drag;
        c.target.isPoint = c.target2.isPoint = true;
        c.target.x = from.x + from.width / 2;
        c.target.y = from.y + from.height / 2;
        c.target2.x = to.x;
        c.target2.y = to.y + GameItemSlots::DROP_ABOVE;
        c.count = 6;
        p_.run(c);
        p_.step();
        // A drop that the box did not use gives false rather than a failure; a missing item or
        // target does fail.
        return p_.traced("GameScene drop used", mark);
    }

private:
    rt::PointerDispatcher& pointer() { return p_.driver_.host().pointer(); }
    // The bounds are read at the moment of each input, so an object that has moved is hit where it
    // now stands.
    rt::Point centre(const std::string& path) {
        auto obj = find(path);
        if (!obj) p_.fail("no object " + path + " in the box");
        const auto b = obj->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    StagePlayer& p_;
    bool down_ = false;
    rt::Point at_{0, 0};
};

StagePlayer::StagePlayer(rt::headless::HeadlessDriver& driver, Main& app)
    : driver_(driver), app_(app), runner_(std::make_unique<rt::headless::ScriptRunner>(driver)) {}

StagePlayer::~StagePlayer() = default;

// Builds the prefix of every failure text. Stage 3 with tag "03" and step "box" gives "stage 3
// (03) box", while stage 0 gives the step name alone. The body may refine where_ as it goes, and
// fail() uses the latest value.
template <class F>
std::string StagePlayer::guarded(int stage, const char* stepName, F&& body) {
    std::string tag = app_._tables ? app_._tables->getStageTag(stage) : std::string();
    where_ = stage > 0 ? "stage " + std::to_string(stage) + " (" + tag + ") " + stepName
                       : std::string(stepName);
    try {
        body();
    } catch (const Failure& f) {
        return f.what();
    }
    return "";
}

// Does not return, so callers may use a pointer right after a null check that ends here.
void StagePlayer::fail(const std::string& what) const {
    throw Failure(where_ + ": " + what);
}

// Wraps the command in a script of its own so that taps and drags go through the same runner as
// play scripts. Only the bare message is taken from an error, because fail() adds the place.
void StagePlayer::run(const Command& c) {
    rt::headless::PlayScript script;
    script.file = where_;
    script.commands.push_back(c);
    if (auto err = runner_->run(script)) fail(err->message);
}

void StagePlayer::step(int n) {
    // The driver answers false when the run is to end, which no step here expects, so it counts as
    // a failure.
    for (int i = 0; i < n; ++i)
        if (!driver_.step()) fail("the run was asked to exit");
}

void StagePlayer::tapAt(double x, double y, int after) {
    Command c;
    c.op = Op::Tap;
    c.target.isPoint = true;
    c.target.x = x;
    c.target.y = y;
    run(c);
    step(after);
}

// The tap is centred across the width, and fy is the fraction of the height. With a top of 200 and
// a height of 100, 0.15 taps at y 215.
void StagePlayer::tap(const std::string& path, int after, double fy) {
    auto obj = find(path);
    if (!obj) fail("no object " + path);
    const auto b = obj->getBounds(nullptr);
    tapAt(b.x + b.width / 2, b.y + b.height * fy, after);
}

std::shared_ptr<rt::DisplayObject> StagePlayer::find(const std::string& path) const {
    // The runner's reason is dropped: callers get null and word the failure themselves.
    std::string why;
    return runner_->resolve(path, why);
}

bool StagePlayer::shown(const std::string& path) const {
    auto obj = find(path);
    return obj && rt::headless::ScriptRunner::shownOnStage(*obj);
}

// Follows the path one direct child at a time. "_itemPop/_dialogMC" looks up "_itemPop" first,
// then "_dialogMC" inside it, and leaves the loop with the last object found. A null start, a
// missing child or a parent that is no container gives false.
bool StagePlayer::shownBelow(std::shared_ptr<rt::DisplayObject> from, std::string_view path) {
    while (from) {
        const std::size_t slash = path.find('/');
        from = from->isContainer()
                   ? static_cast<const rt::Container&>(*from).getChildByName(path.substr(0, slash))
                   : nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return from && rt::headless::ScriptRunner::shownOnStage(*from);
}

// Remembers for each pair of text and start how far the trace has been read, so asking on each
// tick reads new lines only. After 500 lines without a match, a question asked 3 lines later reads
// just those 3. A match stays true while its entry is kept. This relies on the trace only growing
// at its end.
bool StagePlayer::traced(const std::string& text, std::size_t from) const {
    constexpr std::size_t kScansKept = 8;  // more than any wait asks at once
    TraceScan* scan = nullptr;
    for (auto& s : scans_)
        if (s.from == from && s.text == text) scan = &s;
    if (!scan) {
        // The oldest entry goes first. A question that was dropped is simply read again from its
        // start, with the same answer.
        if (scans_.size() >= kScansKept) scans_.erase(scans_.begin());
        scan = &scans_.emplace_back(TraceScan{text, from, from, false});
    }
    const auto& lines = driver_.traceLines();
    for (; !scan->found && scan->next < lines.size(); ++scan->next)
        if (lines[scan->next].find(text) != std::string::npos) scan->found = true;
    return scan->found;
}

void StagePlayer::waitTrace(const std::string& text, std::size_t from, int limit) {
    // The trace is asked before the first tick, so a line already there costs no time, and once
    // more after the last tick.
    for (int i = 0; i < limit && !traced(text, from); ++i) step();
    if (!traced(text, from))
        fail("\"" + text + "\" not traced within " + std::to_string(limit) + " ticks");
}

void StagePlayer::waitShown(const std::string& path, int limit) {
    for (int i = 0; i < limit && !shown(path); ++i) step();
    if (!shown(path)) fail(path + " not shown within " + std::to_string(limit) + " ticks");
}

// Null both before there is a scene controller and while another scene is shown, so it can be
// asked at any time.
GameScene* StagePlayer::scene() const {
    if (!app_.sceneController) return nullptr;
    return dynamic_cast<GameScene*>(app_.sceneController->getStartScene().get());
}

GameScene& StagePlayer::playScreen() const {
    GameScene* s = scene();
    if (!s) fail("the play screen is not shown");
    return *s;
}

// Reads on through whatever interrupts play until done() holds. Each turn closes at most one
// thing: the item dialog first, then the tutorial panel, then the talk window; with none of them
// shown it lets one tick pass. The bound counts turns, and a turn that taps lasts several ticks.
template <class F>
void StagePlayer::readUntil(F&& done, const char* what) {
    for (int i = 0; i < bound; ++i) {
        if (done()) return;
        GameScene* s = scene();
        // Looked up again on each turn, since a tap or tick can replace the scene.
        const auto screen = s ? find("GameScene") : nullptr;
        if (s && s->getItemPop() && s->getItemPop()->isOpen() &&
            shownBelow(screen, "_itemPop/_dialogMC/_closeBtn")) {
            tap("GameScene/_itemPop/_dialogMC/_closeBtn", 4);
        } else if (s && shownBelow(screen, "_tutorialPop/_btn")) {
            tap("GameScene/_tutorialPop/_btn", 4);
        } else if (s && shownBelow(screen, "_kaiwaWindowMC/_nextMC")) {
            tap("GameScene/_kaiwaWindowMC", 4);
        } else {
            step();
        }
    }
    if (!done())
        fail(std::string(what) + " not reached within " + std::to_string(bound) + " ticks");
}

// --- start

std::string StagePlayer::startFromTitle(int sex) {
    return guarded(0, "title", [&] {
        // Searched from the start of the trace, because the title may have started before this
        // call.
        waitTrace("scene start TitleScene", 0, 200);
        // the title's own full-screen ad, once a run
        const std::string adClose = "Zengamen/mc_adFrame/button_close";
        // The ad is optional: if its close button has not shown after 40 ticks, the start goes on
        // without it.
        for (int i = 0; i < 40 && !shown(adClose); ++i) step();
        step(14);  // the cover lifts; buttons take presses 100 ms after their registration
        if (shown(adClose)) {
            const auto mark = driver_.traceLines().size();
            tap(adClose);
            waitTrace("ad own ad down", mark, 4);
            step(14);
        }
        const auto mark = driver_.traceLines().size();
        tap("TitleScene/_startBtn");
        const std::string sexBtn = std::string("TitleScene/_popLayer/SexPop/_dialogMC/") +
                                   (sex == Pro::SEX_WOMAN ? "_womanBtn" : "_manBtn");
        // Either scene may follow the start button, depending on the stored play. The question is
        // answered on the way if it comes, and the "SexPop sex" line keeps it from being answered
        // twice.
        for (int i = 0; i < bound; ++i) {
            if (traced("scene start GameScene", mark) || traced("scene start SelectScene", mark))
                break;
            if (traced("TitleScene sex question", mark) && shown(sexBtn) &&
                !traced("SexPop sex", mark)) {
                step(18);  // the dialog's opening
                const auto at = driver_.traceLines().size();
                tap(sexBtn);
                waitTrace("SexPop sex", at, 8);
                // The wait has already moved time on, so the tick at the end of the turn is
                // skipped.
                continue;
            }
            step();
        }
        if (!traced("scene start GameScene", mark) && !traced("scene start SelectScene", mark))
            fail("neither the play screen nor the stage select came after start");
        step();
    });
}

std::string StagePlayer::startFromSelect(int stage) {
    return guarded(stage, "from the stage select", [&] {
        for (int i = 0;
             i < bound && !dynamic_cast<SelectScene*>(app_.sceneController->getStartScene().get());
             ++i)
            step();
        if (!dynamic_cast<SelectScene*>(app_.sceneController->getStartScene().get()))
            fail("the stage select is not shown");
        // Four stages share a page, and both numbers count from 1. Stage 6 gives page 5 / 4 + 1 =
        // 2 and button 5 % 4 + 1 = 2; stage 4 is still the last button of page 1.
        const int page = (stage - 1) / 4 + 1;
        const std::string pages = "SelectScene/_container/SelectPageManager/SelectPageMC";
        const std::string button =
            pages + std::to_string(page) + "/_stage" + std::to_string((stage - 1) % 4 + 1) + "MC";
        const auto mark = driver_.traceLines().size();
        // Looks at the screen afresh on each turn and takes one action: dismiss the review dialog,
        // turn one page towards the wanted one, or tap the stage. The tap is repeated until the
        // trace confirms the choice.
        for (int i = 0; i < bound && !traced("SelectScene stage " + std::to_string(stage), mark);
             ++i) {
            // Stays 0 when no page is shown, and then no arrow is pressed.
            int current = 0;
            const auto slider = find("SelectScene/_container/SelectPageManager");
            for (int p = 1; p <= 11 && !current; ++p)
                if (shownBelow(slider, "SelectPageMC" + std::to_string(p))) current = p;
            if (shown("SelectScene/ReviewPop/_dialogMC/_noBtn")) {
                tap("SelectScene/ReviewPop/_dialogMC/_noBtn", 12);
            } else if (current && current != page) {
                const char* arrow =
                    current < page ? "SelectScene/_rightBtn" : "SelectScene/_leftBtn";
                if (shown(arrow))
                    tap(arrow, 12);
                else
                    step();
            } else if (shown(button)) {
                tap(button, 2);
            } else {
                step();
            }
        }
        // The mark dates from before the loop, so a scene that started during its last tap still
        // counts.
        waitTrace("scene start GameScene", mark, bound);
        step();
    });
}

// --- the stage

std::string StagePlayer::playToBox(int stage) {
    return guarded(stage, "first block and talks", [&] {
        GameScene& s = playScreen();
        const std::string tag = app_._tables->getStageTag(stage);
        // Checked before any input, so that a wrong start fails here and not later at an object
        // path built from the tag.
        if (s.getStageTag() != tag)
            fail("the play screen shows " + s.getStageTag() + ", not " + tag);
        readUntil([&] { return s.getStageStat() == GameScene::STEP_NAZOTOKI; }, "the puzzle view");
        step(24);  // the cut-in plays on
        // With no talks the loop is skipped and the stage is ready for its box.
        const int talks = app_._tables->getStageTalk1Num(stage);
        for (int k = 1; k <= talks; ++k) {
            const std::string block = "GameScene block talk_1_" + std::to_string(k);
            where_ = "stage " + std::to_string(stage) + " (" + tag + ") talk " + std::to_string(k);
            // This does not just wait: readUntil presses the panel's button while it is shown. An
            // open panel would otherwise be in the way of the tap on the guest.
            readUntil([&] { return !shown("GameScene/_tutorialPop"); },
                      "the tutorial panel closed");
            const auto mark = driver_.traceLines().size();
            // the guest's head: the box on its cart covers the middle of the hit area
            tap("GameScene/_gameAreaMC/STAGE_" + tag + "/_kyaku1HitAreaMC", 2, 0.15);
            // Asked once, straight after the tap's two ticks, so an ignored tap fails at once
            // under the name of its talk.
            if (!traced(block, mark)) fail("the tap on the guest did not start " + block);
            readUntil(
                [&] {
                    // The puzzle state alone is not enough, because an item dialog from the talk
                    // may still be open over the screen.
                    return s.getStageStat() == GameScene::STEP_NAZOTOKI &&
                           !(s.getItemPop() && s.getItemPop()->isOpen());
                },
                "the end of the talk");
            step(4);
        }
    });
}

std::string StagePlayer::openBox(int stage) {
    return guarded(stage, "box", [&] {
        GameScene& s = playScreen();
        const std::string tag = app_._tables->getStageTag(stage);
        const HakoAnswer* row = nullptr;
        // The first row with the stage's tag is used; later ones with the same tag are ignored.
        for (const auto& a : hakoAnswers())
            if (a.tag == tag && !row) row = &a;
        if (!row) fail("no row for the box HAKO_" + tag + " in the answer table");
        readUntil([&] { return !shown("GameScene/_tutorialPop"); }, "the tutorial panel closed");
        auto mark = driver_.traceLines().size();
        tap("GameScene/_sagyoBtn");
        waitTrace("GameScene box dialog open", mark, 4);
        auto& pop = *s.getHakoPop();
        // The animation state and the open flag must both agree before the inputs start.
        for (int i = 0; i < bound && !(pop.getAnimStat() == HakoPop::STEP_END && pop.isOpen()); ++i)
            step();
        if (!(pop.getAnimStat() == HakoPop::STEP_END && pop.isOpen()))
            fail("the box dialog did not finish opening");
        step();  // the idle tick gives the box its touches back
        ScreenHands hands(*this);
        // The inputs are given in table order, as later ones may depend on what earlier ones did
        // to the box.
        for (const auto& in : row->inputs) give(hands, in);
        hands.lift();
        waitShown("GameScene/_hakoPop/_dialogMC/_completeBtn", 240);
        step(2);
        mark = driver_.traceLines().size();
        tap("GameScene/_hakoPop/_dialogMC/_completeBtn");
        waitTrace("GameScene box opened", mark, 8);
    });
}

std::string StagePlayer::judge(int stage, int verdict) {
    return guarded(stage, "verdict", [&] {
        // The mark is taken on entry, so this has to be called before the judge stand appears. The
        // talks that lead up to it are read on the way.
        const auto mark = driver_.traceLines().size();
        readUntil([&] { return traced("GameScene judge stand", mark); }, "the judge stand");
        const auto at = driver_.traceLines().size();
        // A verdict other than JUDGE_BATSU presses _yurusuBtn; the wait then looks for the number
        // that was asked for.
        tap(verdict == Tables::JUDGE_BATSU ? "GameScene/_judge/_batsuBtn"
                                           : "GameScene/_judge/_yurusuBtn");
        waitTrace("GameScene verdict " + std::to_string(verdict), at, 4);
    });
}

std::string StagePlayer::playAfterStory(const StagePlan& plan) {
    return guarded(plan.stage, "after-story", [&] {
        GameScene& s = playScreen();
        auto mark = driver_.traceLines().size();
        // Waiting for either line lets a result dialog that comes without the offer fail at once
        // instead of using up the whole bound.
        readUntil(
            [&] { return traced("TohyoDogaPop offer", mark) || traced("ResultPop open", mark); },
            "the offer of the other after-story");
        if (!traced("TohyoDogaPop offer", mark)) fail("the result dialog came without the offer");
        where_ += " offer";
        waitShown("GameScene/_dogaPop/_dialogMC/_closeBtn", 60);
        step(30);  // the long opening
        (void)s;
        mark = driver_.traceLines().size();
        // Closing the offer leads to the result dialog within a few ticks. The other way first
        // waits for the grant, then reads through the second after-story to reach the same dialog.
        if (plan.offer == StagePlan::Offer::Close) {
            tap("GameScene/_dogaPop/_dialogMC/_closeBtn");
            waitTrace("ResultPop open", mark, 8);
        } else {
            tap("GameScene/_dogaPop/_dialogMC/_adBtn");
            waitTrace("DogaPop granted", mark, 8);
            where_ += " the other after-story";
            readUntil([&] { return traced("ResultPop open", mark); }, "the result dialog");
        }
        // Both ways end here, because leaveResult() presses a button without waiting for it to
        // become live.
        waitTrace("ResultPop buttons live", mark, bound);
    });
}

std::string StagePlayer::leaveResult(const StagePlan& plan) {
    return guarded(plan.stage, "result", [&] {
        const auto mark = driver_.traceLines().size();
        if (plan.leave == StagePlan::Leave::Select) {
            tap("GameScene/_resultPop/_dialogMC/_baseMC/_selectBtn");
            waitTrace("scene start SelectScene", mark, 120);
        } else {
            const std::string next = "GameScene/_resultPop/_dialogMC/_baseMC/_nextBtn";
            // tap() would accept an object that exists but is hidden, and the step would then end
            // in a less telling timeout.
            if (!shown(next)) fail("the result dialog shows no Next");
            tap(next);
            waitTrace("scene start GameScene", mark, 120);
        }
        step();
    });
}

std::string StagePlayer::playStage(const StagePlan& plan) {
    // The unary plus turns each lambda into a plain function pointer, giving the list the single
    // element type it needs. The play screen must already show the stage, and the first error ends
    // the chain.
    for (auto part : {+[](StagePlayer&p, const StagePlan&s) { return p.playToBox(s.stage); },
                      +[](StagePlayer&p, const StagePlan&s) { return p.openBox(s.stage); },
                      +[](StagePlayer&p, const StagePlan&s) { return p.judge(s.stage, s.verdict); },
                      +[](StagePlayer&p, const StagePlan&s) { return p.playAfterStory(s); },
                      +[](StagePlayer&p, const StagePlan&s) { return p.leaveResult(s); }})
        if (auto error = part(*this, plan); !error.empty()) return error;
    return "";
}

}  // namespace zemdo::test
