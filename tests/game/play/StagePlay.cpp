#include "StagePlay.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/GameEntry.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"
#include "support/HeadlessPlay.h"
#include "support/TestStageContent.h"

namespace zemdo::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRetagged = "WARIKAN";  // stage 1 in the new order

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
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
    std::size_t col = top.size();
    for (std::size_t c = 0; c < top.size(); ++c)
        if (top[c] == head) col = c;
    if (col == top.size()) throw std::runtime_error("no scenario column " + head);
    if (rows.size() + 1 > lines.size()) throw std::runtime_error("test blocks too long");
    for (std::size_t r = 0; r < lines.size(); ++r) {
        auto cells = splitTabs(lines[r]);
        if (cells.size() < col + 4) continue;
        if (r == 0) {
            cells[col] = newHead;
        } else if (r - 1 < rows.size()) {
            cells[col] = "-";
            for (int k = 0; k < 3; ++k)
                cells[col + 1 + k] = rows[r - 1][static_cast<std::size_t>(k)];
        } else {
            for (int k = 0; k < 4; ++k) cells[col + static_cast<std::size_t>(k)] = "-";
        }
        lines[r] = joinTabs(cells);
    }
}

std::vector<Tables::Line> withEnds(
    const std::vector<std::pair<std::string, std::vector<Tables::Line>>>& blocks) {
    std::vector<Tables::Line> rows;
    for (const auto& [tag, lines] : blocks) {
        for (const auto& l : lines) rows.push_back(l);
        rows.push_back({"end", "-", "-"});
    }
    return rows;
}

std::unique_ptr<rt::host::Host> makeHost(const StagePlay& p) {
    rt::Settings::Inputs in;
    in.overrides = {"package_dir=" + p.packageDir.string(), "data_dir=" + p.dataDir.string(),
                    "site_host=example.invalid", "api_host=127.0.0.1:9", "push_host=127.0.0.1:9"};
    in.environment = [](const std::string&) { return std::optional<std::string>(); };
    std::string error;
    auto settings = rt::Settings::load(in, error);
    if (!settings) throw std::runtime_error("settings: " + error);
    auto host = rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
    if (!host) throw std::runtime_error("host: " + error);
    useTestStageContent(*host->platform().library, "TEST");
    if (p.prepare) p.prepare(*host->platform().library);
    return host;
}

void endRun(rt::host::Host& host, std::shared_ptr<Main>& app) {
    if (auto pop = DataIkouPop::instance()) pop->dispose();
    host.stage()->removeChildren();
    app.reset();
    MySqlLite::forgetAll();
    Device::forget();
}

std::string traceOf(const rt::headless::HeadlessDriver& driver) {
    std::string out;
    for (const auto& l : driver.traceLines())
        if (l.find(" http ") == std::string::npos) out += l + "\n";
    return out;
}

}  // namespace

PlayStage PlayStage::standard() {
    PlayStage s;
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
    std::string pattern = (fs::temp_directory_path() / "zemdo-play-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    root = name.data();
    packageDir = root / "package";
    dataDir = root / "data";
    fs::create_directories(dataDir);
    fs::copy(fs::path(ZEMDO_SOURCE_DIR) / "assets", packageDir, fs::copy_options::recursive);
    fs::copy_file(fs::path(ZEMDO_BINARY_DIR) / "package" / "zemdoDB_Master.db",
                  packageDir / "zemdoDB_Master.db");
    fs::create_directories(packageDir / "art" / "play_test");
    for (const auto& f : fs::directory_iterator(fs::path(ZEMDO_SOURCE_DIR) / "tests/game/play/art"))
        fs::copy_file(f.path(), packageDir / "art" / "play_test" / f.path().filename());
    if (!stage.blocks.empty()) {  // else the shipped stages and opening as they are
        patchStageTable(packageDir / "textfile" / std::string(Tables::STAGE_FILE));
        const auto scenarioFile = packageDir / "textfile" / std::string(Tables::SCENARIO_FILE);
        auto lines = readLines(scenarioFile);
        replaceGroup(lines, kRetagged, "TEST", withEnds(stage.blocks));
        replaceGroup(lines, std::string(Tables::OP_TAG), std::string(Tables::OP_TAG),
                     withEnds({{"scenario_1", stage.opening}}));
        writeLines(scenarioFile, lines);
    }
    MySqlLite::forgetAll();
    Device::forget();
}

StagePlay::~StagePlay() {
    std::error_code ec;
    fs::remove_all(root, ec);
}

void StagePlay::seed(const std::function<void(Main&)>& set) {
    auto host = makeHost(*this);
    rt::headless::HeadlessDriver driver(*host);
    auto app = startGame(host->platform());
    for (int i = 0; i < 40 && !app->_tables->isStageDataLoaded(); ++i) driver.step();
    if (!app->_tables->isStageDataLoaded()) throw std::runtime_error("seed: no tables");
    set(*app);
    app->pro->_loop();
    app->so->flush();
    endRun(*host, app);
}

void StagePlay::seedPlayed(const std::function<void(Main&)>& extra) {
    seed([&](Main& app) {
        app.so->data.set("tutorial", Pro::TUTORIAL_END);
        app.pro->setSexState(Pro::SEX_MAN);
        app.pro->setSelectStageNo(1, Tables::JUDGE_NONE);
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
    if (!app.sceneController) return nullptr;
    return dynamic_cast<GameScene*>(app.sceneController->getStartScene().get());
}

bool stepUntilTrace(rt::headless::HeadlessDriver& driver, const std::string& text, int limit) {
    std::size_t seen = 0;
    for (int i = 0; i < limit; ++i) {
        const auto& lines = driver.traceLines();
        for (; seen < lines.size(); ++seen)
            if (lines[seen].find(text) != std::string::npos) return true;
        driver.step();
    }
    for (const auto& l : driver.traceLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

StagePlayed StagePlay::run(
    const std::function<void(rt::headless::HeadlessDriver&, Main&, GameScene&)>& body) {
    StagePlayed out;
    auto host = makeHost(*this);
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
        driver.step();
        if (auto* scene = currentGameScene(*app))
            body(driver, *app, *scene);
        else
            out.error = "the play screen is not the current screen";
    }
    if (after) after(driver, *app);
    out.trace = traceOf(driver);
    endRun(*host, app);
    return out;
}

StagePlayed StagePlay::playScene(const std::string& script,
                                 const std::function<void(Main&, GameScene&)>& inspect) {
    std::map<std::string, rt::render::PixelBuffer> shots;
    std::string scriptError;
    auto out = run([&](rt::headless::HeadlessDriver& driver, Main& app, GameScene& scene) {
        rt::render::SoftwareRenderer renderer;
        rt::headless::ScriptRunner runner(driver, [&](const std::string& name) {
            renderer.render(*driver.host().stage(), shots[name]);
        });
        const std::string file = "tests/game/play/scripts/" + script;
        auto parsed =
            rt::headless::PlayScript::parse(readText(fs::path(ZEMDO_SOURCE_DIR) / file), file);
        if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed))
            scriptError = e->describe();
        else if (auto err = runner.run(std::get<rt::headless::PlayScript>(parsed)))
            scriptError = err->describe();
        if (inspect) inspect(app, scene);
    });
    if (out.error.empty()) out.error = scriptError;
    out.snapshots = std::move(shots);
    return out;
}

void expectPlaySnapshots(const StagePlayed& played) {
    const auto dir = fs::path(ZEMDO_SOURCE_DIR) / "tests/golden/play";
    const char* u = std::getenv("ZEMDO_UPDATE_GOLDEN");
    const bool update = u && std::string(u) == "1";
    if (update) fs::create_directories(dir);
    for (const auto& [name, pixels] : played.snapshots) {
        const auto file = dir / (name + ".png");
        if (update) {
            ASSERT_TRUE(rt::render::writePng(file, pixels)) << file;
        }
        const auto golden = rt::render::readPng(file);
        ASSERT_EQ(golden.width, pixels.width) << name;
        ASSERT_EQ(golden.height, pixels.height) << name;
        EXPECT_TRUE(golden == pixels) << name << " differs from " << file
                                      << "; rerun with ZEMDO_UPDATE_GOLDEN=1 and look at it";
    }
}

}  // namespace zemdo::test
