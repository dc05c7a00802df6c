#include "game/Tables.h"

#include "game/common/MyUtil.h"
#include "game/common/Pro.h"
#include "game/system/TextManager.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Value.h"

namespace zemdo {

namespace {

constexpr std::string_view LOG_NAME = "Tables";

// Whether the file can be parsed now; logs why not.
bool ready(const TextManager& textManager, std::string_view file, std::string_view caller) {
    const std::string name(file);
    if (textManager.isLoaded(name)) return true;
    Log::logError(LOG_NAME, std::string(caller) + " @ " + name +
                                (textManager.isFailed(name) ? " を読み込めませんでした。"
                                                            : " がまだ読み込まれていません。"));
    return false;
}

}  // namespace

Tables::Tables(TextManager& textManager_, Pro& pro_) : textManager(textManager_), pro(pro_) {
    pro.setTables(this);
}

Tables::~Tables() {
    pro.setTables(nullptr);
}

// ------------------------------------------------------------------------------ parsing

void Tables::loadStageData() {
    if (stageDataLoadFlg == 1) return;
    if (!ready(textManager, STAGE_FILE, "loadStageData()")) return;
    stageDataLoadFlg = 1;
    std::vector<Row> rows =
        MyUtil::textFieldToArrayArray(textManager.getLoadText(std::string(STAGE_FILE)), "\t", 0, 0);
    const std::size_t key = pro.isUpdateUser() ? STAGE_KANRI_NO_NEW : STAGE_KANRI_NO_OLD;
    STAGE_DATA_ARR.assign(rows.size(), Row{});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int slot = key < rows[r].size() ? toInt(&rows[r][key]) : 0;
        if (slot < 0 || static_cast<std::size_t>(slot) >= rows.size()) {
            Log::logError(LOG_NAME, "loadStageData() @ 行 " + std::to_string(r) + " の番号 " +
                                        std::to_string(slot) + " は行数 " +
                                        std::to_string(rows.size()) + " を超えています。");
            continue;
        }
        STAGE_DATA_ARR[static_cast<std::size_t>(slot)] = std::move(rows[r]);
    }
    pro.addToPlayData();
}

void Tables::loadScenarioData() {
    if (scenarioDataLoadFlg == 1) return;
    if (!ready(textManager, SCENARIO_FILE, "loadScenarioData()")) return;
    scenarioDataLoadFlg = 1;
    SCENARIO_DATA_ARR = MyUtil::textFieldToArrayArray(
        textManager.getLoadText(std::string(SCENARIO_FILE)), "\t", 0, 0);
}

// ------------------------------------------------------------------------------ stage getters

const std::string* Tables::cell(int n, int column, std::string_view caller) {
    loadStageData();
    if (n < 1 || static_cast<std::size_t>(n) >= STAGE_DATA_ARR.size()) {
        Log::logError(LOG_NAME, std::string(caller) + " @ ステージ " + std::to_string(n) +
                                    " の行がありません。");
        return nullptr;
    }
    const Row& row = STAGE_DATA_ARR[static_cast<std::size_t>(n)];
    if (static_cast<std::size_t>(column) >= row.size()) {
        Log::logError(LOG_NAME, std::string(caller) + " @ ステージ " + std::to_string(n) +
                                    " の行に列 " + std::to_string(column) + " がありません。");
        return nullptr;
    }
    return &row[static_cast<std::size_t>(column)];
}

int Tables::toInt(const std::string* c) {
    return c ? rt::Value(*c).toInt() : 0;
}

int Tables::getCommonNo(int n) {
    return toInt(cell(n, STAGE_KANRI_NO_OLD, "getCommonNo()"));
}

int Tables::getSaveKanriNo(int n) {
    return toInt(
        cell(n, pro.isUpdateUser() ? STAGE_KANRI_NO_NEW : STAGE_KANRI_NO_OLD, "getSaveKanriNo()"));
}

std::string Tables::getStageName(int n) {
    const std::string* c = cell(n, STAGE_NAME, "getStageName()");
    return c ? *c : std::string();
}

std::string Tables::getStageTag(int n) {
    const std::string* c = cell(n, STAGE_TAG, "getStageTag()");
    return c ? *c : std::string();
}

int Tables::getStageTalk1Num(int n) {
    return toInt(cell(n, STAGE_TALK1_NUM, "getStageTalk1Num()"));
}

int Tables::getStageTalk2Num(int n) {
    return toInt(cell(n, STAGE_TALK2_NUM, "getStageTalk2Num()"));
}

int Tables::getStageEndBgmNo(int n, int judge) {
    if (judge != JUDGE_YURUSU && judge != JUDGE_BATSU) {
        Log::logError(LOG_NAME,
                      "getStageEndBgmNo() @ 判定 " + std::to_string(judge) + " の曲はありません。");
        return 0;
    }
    return toInt(cell(n, STAGE_YURUSU_BGM_NO + judge - 1, "getStageEndBgmNo()"));
}

std::string Tables::getStageItemName(int n, int itemNo) {
    if (itemNo < 1 || itemNo > 3) return "エラー：名前がありません";
    const std::string* c = cell(n, STAGE_ITEM_NAME_1 + itemNo - 1, "getStageItemName()");
    return c ? *c : std::string();
}

std::string Tables::getStageZemdoName(int n) {
    const std::string* c = cell(n, STAGE_ZEMDO_NAME, "getStageZemdoName()");
    return c ? *c : std::string();
}

// ------------------------------------------------------------------------------ scenario blocks

std::vector<Tables::Line> Tables::getScenarioArr(int no, const std::string& scenarioTag) {
    loadScenarioData();
    const std::string stageTag = no == -1 ? std::string(OP_TAG) : getStageTag(no);
    const std::string where = "getScenarioArr() @ " + stageTag + " " + scenarioTag + ": ";
    const std::vector<Row>& g = SCENARIO_DATA_ARR;
    if (stageTag.empty() || g.empty()) {
        Log::logError(LOG_NAME, where + "シナリオがありません。");
        return {};
    }
    // The head row is searched over as many columns as row 1 has.
    const std::size_t range = g.size() > 1 ? std::min(g[0].size(), g[1].size()) : 0;
    std::size_t t = 0;
    for (std::size_t c = 0; c < range && t == 0; ++c)
        if (g[0][c] == stageTag) t = c + 1;
    if (t == 0) {
        Log::logError(LOG_NAME, where + "ステージタグがありません。");
        return {};
    }
    std::size_t r = 0;
    while (r < g.size() && !(t < g[r].size() && g[r][t] == scenarioTag)) ++r;
    if (r == g.size()) {
        Log::logError(LOG_NAME, where + "シナリオタグがありません。");
        return {};
    }
    std::vector<Line> lines;
    for (; r < g.size(); ++r) {
        const Row& row = g[r];
        if (t < row.size() && row[t] == "end") return lines;
        if (row.size() < t + 3) {
            Log::logError(LOG_NAME, where + "行 " + std::to_string(r) + " が途中で切れています。");
            return {};
        }
        lines.push_back({row[t], row[t + 1], row[t + 2]});
    }
    Log::logError(LOG_NAME, where + "end がありません。");
    return {};
}

}  // namespace zemdo
