/*
 * Builds a throwaway copy of the game's package, rewrites its tables for a small test stage and
 * runs the real game on it without a display. The constructor prepares the folder, a seed call
 * stores play data through a host of its own, and a later run starts a new host on the same data
 * folder. Runs go through runWith(), which waits for the title screen, changes to the play screen,
 * hands control to the caller's body and collects the trace. The tag "TEST" ties the stage table,
 * the scenario columns and the registered content together, so it must be the same in all three.
 */
#include "StagePlay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"
#include "support/HeadlessPlay.h"
#include "support/PlayFolder.h"
#include "support/TestStageContent.h"

namespace zemdo::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRetagged = "WARIKAN";  // stage 1 in the new order

// Keeps empty cells, because columns are addressed by position; an empty line gives no cells at
// all.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    // getline reports no last cell after a closing tab: "a\t" would give one cell, so the empty
    // second one is added here and joinTabs() can restore the line.
    if (!line.empty() && line.back() == '\t') cells.emplace_back();
    return cells;
}

std::string joinTabs(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
    return out;
}

std::vector<std::string> readLines(const fs::path& p) {
    std::vector<std::string> lines;
    // Binary mode leaves line ends untranslated, so a carriage return stays in the last cell and
    // goes back out with it.
    std::ifstream in(p, std::ios::binary);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void writeLines(const fs::path& p, const std::vector<std::string>& lines) {
    std::ofstream out(p, std::ios::binary);
    for (const auto& l : lines) out << l << "\n";
}

// The stage table's row of the retagged stage: the test stage with one item.
void patchStageTable(const fs::path& file) {
    auto lines = readLines(file);
    for (auto& l : lines) {
        auto cells = splitTabs(l);
        // The row is found by its tag rather than its position, and the size check covers the
        // highest cell written below, number 11.
        if (cells.size() > 11 && cells[3] == kRetagged) {
            cells[2] = "テストの箱";
            cells[3] = "TEST";
            cells[4] = "2";
            cells[8] = "テストの鍵";
            cells[9] = "none";
            cells[10] = "none";
            cells[11] = "テストの罪";
            l = joinTabs(cells);
        }
    }
    writeLines(file, lines);
}

// Replaces the four columns headed `head` by `newHead` and the given rows ("-" below them).
void replaceGroup(std::vector<std::string>& lines, const std::string& head,
                  const std::string& newHead, const std::vector<Tables::Line>& rows) {
    auto top = splitTabs(lines.at(0));
    // One past the last column stands for "not found". The loop does not stop at a hit, so of two
    // equal headings the later one counts.
    std::size_t col = top.size();
    for (std::size_t c = 0; c < top.size(); ++c)
        if (top[c] == head) col = c;
    if (col == top.size()) throw std::runtime_error("no scenario column " + head);
    if (rows.size() + 1 > lines.size()) throw std::runtime_error("test blocks too long");
    for (std::size_t r = 0; r < lines.size(); ++r) {
        auto cells = splitTabs(lines[r]);
        // A line that does not reach the group's fourth column is left alone, which keeps the
        // writes below inside its cells.
        if (cells.size() < col + 4) continue;
        if (r == 0) {
            cells[col] = newHead;
        } else if (r - 1 < rows.size()) {
            // Row r of the file takes rows[r - 1]. The group's first column gets a dash, and tag,
            // speaker and text go to the three after it: with the heading in column 8, to 9, 10
            // and 11.
            cells[col] = "-";
            for (int k = 0; k < 3; ++k)
                cells[col + 1 + k] = rows[r - 1][static_cast<std::size_t>(k)];
        } else {
            // The old stage's rows are usually overwritten just in part, so what is left below the
            // new ones is blanked as well.
            for (int k = 0; k < 4; ++k) cells[col + static_cast<std::size_t>(k)] = "-";
        }
        lines[r] = joinTabs(cells);
    }
}

// Flattens the blocks into one column of rows with an "end" row after each. The standard stage has
// 13 rows in 6 blocks, which makes 19.
std::vector<Tables::Line> withEnds(
    const std::vector<std::pair<std::string, std::vector<Tables::Line>>>& blocks) {
    std::vector<Tables::Line> rows;
    for (const auto& [tag, lines] : blocks) {
        for (const auto& l : lines) rows.push_back(l);
        rows.push_back({"end", "-", "-"});
    }
    return rows;
}

std::unique_ptr<rt::host::Host> makeHost(const StagePlay& p,
                                         const std::vector<std::string>& settings = {}) {
    // Works on a copy, so one run's settings do not stay in the shared list; they are appended
    // after the common ones.
    auto hostSettings = PLAY_HOSTS;
    hostSettings.insert(hostSettings.end(), settings.begin(), settings.end());
    auto host = playHost(p.packageDir, p.dataDir, hostSettings);
    useTestStageContent(*host->platform().library, "TEST");
    // An empty std::function would throw when called, hence the check.
    if (p.prepare) p.prepare(*host->platform().library);
    return host;
}

}  // namespace

PlayStage PlayStage::standard() {
    PlayStage s;
    // The first row of a block repeats the block's tag, while the rows after it carry their own
    // command or "line".
    s.blocks = {
        {"scenario_1",
         {{"scenario_1", "司会", "テストの時間です！@明かりを！"},
          {"lightStart", "司会", "今夜のゲストは$テスト$さん！"},
          {"line", "テスト", "こんばんは、テストです"},
          {"cartIn", "司会", "箱が来ました！"}}},
        {"talk_1_1",
         {{"talk_1_1", "テスト", "この鍵ですか？"},
          {"item1", "テスト", "（鍵を受け取った）"},
          {"line", "テスト", "それ、箱に$合う$かも"}}},
        {"talk_1_2", {{"talk_1_2", "テスト", "もう話すことはありません"}}},
        {"scenario_2",
         {{"scenario_2", "司会", "開きました！"},
          {"line", "司会", "中身は手紙でした"},
          {"judge", "司会", "判決をどうぞ！"}}},
        {"scenario_3_1", {{"scenario_3_1", "テスト", "許してくれてありがとう"}}},
        {"scenario_3_2", {{"scenario_3_2", "テスト", "ごめんなさい"}}},
    };
    s.opening = {{"scenario_1", "司会", "ようこそ、裁判員さん！"},
                 {"opEvent", "司会", "モニターをご覧ください"},
                 {"line", "司会", "さあ、開廷です！"}};
    return s;
}

StagePlay::StagePlay(const PlayStage& stage) {
    // Comes first because it fills in the three paths that everything below, and later each host,
    // relies on.
    makePlayFolder("zemdo-play", root, packageDir, dataDir);
    fs::create_directories(packageDir / "art" / "play_test");
    for (const auto& f : fs::directory_iterator(fs::path(ZEMDO_SOURCE_DIR) / "tests/game/play/art"))
        fs::copy_file(f.path(), packageDir / "art" / "play_test" / f.path().filename());
    if (!stage.blocks.empty()) {  // else the shipped stages and opening as they are
        patchStageTable(packageDir / "textfile" / std::string(Tables::STAGE_FILE));
        const auto scenarioFile = packageDir / "textfile" / std::string(Tables::SCENARIO_FILE);
        auto lines = readLines(scenarioFile);
        replaceGroup(lines, kRetagged, "TEST", withEnds(stage.blocks));
        // Old and new heading are the same here: the opening keeps its column group and only the
        // rows under it change.
        replaceGroup(lines, std::string(Tables::OP_TAG), std::string(Tables::OP_TAG),
                     withEnds({{"scenario_1", stage.opening}}));
        writeLines(scenarioFile, lines);
    }
    // These are static calls, made so that a play does not start from what an earlier one in the
    // same process left behind.
    MySqlLite::forgetAll();
    Device::forget();
}

// The folder goes with the object, so the database and the package must be read while the
// StagePlay is still alive.
StagePlay::~StagePlay() {
    removePlayFolder(root);
}

void StagePlay::seed(const std::function<void(Main&)>& set) {
    // The host made here serves the seeding alone; the values reach a later run through the data
    // folder.
    seedRun(makeHost(*this), set);
}

void StagePlay::seedPlayed(const std::function<void(Main&)>& extra) {
    seed([&](Main& app) {
        app.so->data.set("tutorial", Pro::TUTORIAL_END);
        app.pro->setSexState(Pro::SEX_MAN);
        app.pro->setSelectStageNo(1, Tables::JUDGE_NONE);
        // Runs last, so a test can override the defaults set just above.
        if (extra) extra(app);
    });
}

void StagePlay::seedNewPlayer() {
    seed([](Main& app) {
        app.pro->setSexState(Pro::SEX_MAN);
        app.pro->setSelectStageNo(1, Tables::JUDGE_NONE);
    });
}

GameScene* currentGameScene(Main& app) {
    // The cast gives null both when there is no scene and when another kind is showing. The
    // pointer does not own the scene.
    return dynamic_cast<GameScene*>(app.sceneController->getStartScene().get());
}

bool stepUntilTrace(rt::headless::HeadlessDriver& driver, const std::string& text, int limit) {
    // Remembers how far the trace has been searched, so the loop looks at a line once. It starts
    // at 0, which means that text already in the trace succeeds without a step.
    std::size_t seen = 0;
    for (int i = 0; i < limit; ++i) {
        const auto& lines = driver.traceLines();
        for (; seen < lines.size(); ++seen)
            if (lines[seen].find(text) != std::string::npos) return true;
        driver.step();
    }
    // The last step's lines came after the loop's last search, so the trace is looked through once
    // more.
    for (const auto& l : driver.traceLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

StagePlayed StagePlay::run(
    const std::function<void(rt::headless::HeadlessDriver&, Main&, GameScene&)>& body) {
    return runWith({}, body);
}

StagePlayed StagePlay::runWith(
    const std::vector<std::string>& settings,
    const std::function<void(rt::headless::HeadlessDriver&, Main&, GameScene&)>& body) {
    StagePlayed out;
    auto host = makeHost(*this, settings);
    rt::headless::HeadlessDriver driver(*host);
    auto app = startGame(host->platform());
    if (!stepUntilTrace(driver, "scene start TitleScene", 80)) {
        out.error = "no title screen";
    } else {
        // the stage select chooses in memory just before it changes screens
        app->pro->setSelectStageNo(selectNo, startState);
        app->sceneController->toScene(GameScene::cls());
        if (!stepUntilTrace(driver, "scene start GameScene", 120)) out.error = "no play screen";
    }
    if (out.error.empty()) {
        // The trace line tells of the scene's start; one more step brings it to its first tick
        // before the body takes over.
        driver.step();
        // Asked again after that step, since the scene may already have been replaced.
        if (auto* scene = currentGameScene(*app))
            body(driver, *app, *scene);
        else
            out.error = "the play screen is not the current screen";
    }
    if (after) after(driver, *app);
    // The trace is taken before the run is ended, so lines written during the shutdown are not
    // part of it.
    out.trace = traceWithoutHttp(driver);
    endPlayRun(*host, app);
    return out;
}

StagePlayed StagePlay::playScene(const std::string& script,
                                 const std::function<void(Main&, GameScene&)>& inspect) {
    Snapshots shots;
    // Kept apart from the result, because runWith() returns that only after the body has finished.
    std::string scriptError;
    // The script's head settings (a device profile, say) are the host's from start-up.
    std::vector<std::string> settings;
    const std::string file = "tests/game/play/scripts/" + script;
    auto parsed =
        rt::headless::PlayScript::parse(readText(fs::path(ZEMDO_SOURCE_DIR) / file), file);
    // A script that does not parse leaves the settings empty here; runPlayScript() reads the file
    // again and reports through scriptError.
    if (auto* head = std::get_if<rt::headless::PlayScript>(&parsed)) settings = head->settings;
    auto out =
        runWith(settings, [&](rt::headless::HeadlessDriver& driver, Main& app, GameScene& scene) {
            scriptError = runPlayScript(driver, file, shots);
            if (inspect) inspect(app, scene);
        });
    // An error of the run itself takes precedence, as the script may then not have been played at
    // all.
    if (out.error.empty()) out.error = scriptError;
    out.snapshots = std::move(shots);
    return out;
}

StagePlayed playSceneTwice(const std::string& script,
                           const std::function<void(rt::headless::HeadlessDriver&, Main&)>& after,
                           const std::function<void(Main&, GameScene&)>& inspect) {
    StagePlayed first;
    {
        // The inner scope removes the first play's folder before the second is built, so the two
        // share no stored data.
        StagePlay play;
        play.seedPlayed();
        play.after = after;
        first = play.playScene(script, inspect);
    }
    // After a failed first run a second one would have nothing sound to be compared with.
    if (!first.error.empty()) return first;
    StagePlay again;
    again.seedPlayed();
    EXPECT_EQ(again.playScene(script).trace, first.trace) << script << " played a second time";
    return first;
}

void expectPlaySnapshots(const StagePlayed& played) {
    expectSnapshotsIn("tests/golden/play", played.snapshots);
}

}  // namespace zemdo::test
