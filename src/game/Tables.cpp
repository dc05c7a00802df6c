/*
 * Turns two tab-separated texts into rows and answers lookups by stage number and by scenario tag;
 * it can also check the same texts without loading them into a table object. The stage getters go
 * through cell(), which starts the stage parse if it has not happened yet, so callers need no
 * set-up call of their own. getScenarioArr() maps a stage number to its tag through the stage
 * table, then looks for that tag's columns in the scenario. It shares findBlock() with
 * checkTexts(), so the check finds blocks by the same rules as the game.
 */
#include "game/Tables.h"

#include <algorithm>
#include <charconv>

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
    // A failed file and one still on its way differ only in the message. Both leave the caller's
    // load flag at 0, so the next call tries, and logs, again.
    Log::logError(LOG_NAME, std::string(caller) + " @ " + name +
                                (textManager.isFailed(name) ? " を読み込めませんでした。"
                                                            : " がまだ読み込まれていません。"));
    return false;
}

}  // namespace

Tables::Tables(TextManager& textManager_, Pro& pro_) : textManager(textManager_), pro(pro_) {
    // The link captures this, so it must not outlive the tables; the destructor takes it down.
    pro.links().commonNo = [this](int stage) { return getCommonNo(stage); };
}

Tables::~Tables() {
    pro.links().commonNo = nullptr;
}

// ------------------------------------------------------------------------------ parsing

void Tables::loadStageData() {
    if (stageDataLoadFlg == 1) return;
    if (!ready(textManager, STAGE_FILE, "loadStageData()")) return;
    // Set before the rows are placed and before the play data are told, so a getter reached from
    // addToPlayData() finds the parse done instead of starting it again.
    stageDataLoadFlg = 1;
    std::vector<Row> rows =
        MyUtil::textFieldToArrayArray(textManager.getLoadText(std::string(STAGE_FILE)), "\t", 0, 0);
    const std::size_t key = pro.isUpdateUser() ? STAGE_KANRI_NO_NEW : STAGE_KANRI_NO_OLD;
    STAGE_DATA_ARR.assign(rows.size(), Row{});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row too short to hold the key goes to slot 0, which cell() does not serve.
        const int slot = key < rows[r].size() ? toInt(&rows[r][key]) : 0;
        // The row count includes the header, so 44 rows allow slots 0 to 43. A row outside that is
        // dropped and the slot it should have filled stays empty, which cell() later reports as a
        // missing column. If two rows carry the same number, the later one wins.
        if (slot < 0 || static_cast<std::size_t>(slot) >= rows.size()) {
            Log::logError(LOG_NAME, "loadStageData() @ 行 " + std::to_string(r) + " の番号 " +
                                        std::to_string(slot) + " は行数 " +
                                        std::to_string(rows.size()) + " を超えています。");
            continue;
        }
        STAGE_DATA_ARR[static_cast<std::size_t>(slot)] = std::move(rows[r]);
    }
    // Comes after the last row is placed, because the play data can ask getCommonNo() through the
    // link and would otherwise read a half-filled table.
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
    // Slot 0 is not a stage, so n starts at 1. While the file has not been parsed the table has no
    // rows and each n fails here.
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
    // Points into the table itself. It stays valid because the rows are not touched again after
    // their single parse.
    return &row[static_cast<std::size_t>(column)];
}

int Tables::toInt(const std::string* c) {
    // Lets the number getters pass on a missing cell as 0, the fault already logged by cell().
    return c ? rt::Value(*c).toInt() : 0;
}

int Tables::getCommonNo(int n) {
    // Reads the old column even where the rows are ordered by the new one, so a stage has the same
    // number on both kinds of install.
    return toInt(cell(n, STAGE_KANRI_NO_OLD, "getCommonNo()"));
}

int Tables::getSaveKanriNo(int n) {
    // Must pick the column that loadStageData() used as its key: the row was put in slot n because
    // this cell holds n.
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
    // Without this test the sum below would reach a neighbouring column: verdict 0 would read
    // column 5, a talk count, and 3 would read column 8, an item name.
    if (judge != JUDGE_YURUSU && judge != JUDGE_BATSU) {
        Log::logError(LOG_NAME,
                      "getStageEndBgmNo() @ 判定 " + std::to_string(judge) + " の曲はありません。");
        return 0;
    }
    // The two music columns stand in verdict order from column 6: verdict 1 gives 6 + 1 - 1 = 6,
    // verdict 2 gives 7.
    return toInt(cell(n, STAGE_YURUSU_BGM_NO + judge - 1, "getStageEndBgmNo()"));
}

std::string Tables::getStageItemName(int n, int itemNo) {
    // Item 3 reads column 8 + 3 - 1 = 10, the last item name; a 4 would run on into column 11,
    // another field.
    if (itemNo < 1 || itemNo > 3) return "エラー：名前がありません";
    const std::string* c = cell(n, STAGE_ITEM_NAME_1 + itemNo - 1, "getStageItemName()");
    return c ? *c : std::string();
}

std::string Tables::getStageZemdoName(int n) {
    const std::string* c = cell(n, STAGE_ZEMDO_NAME, "getStageZemdoName()");
    return c ? *c : std::string();
}

// ------------------------------------------------------------------------------ scenario blocks

template <class Rows>
Tables::Block Tables::findBlock(const Rows& g, std::string_view stageTag,
                                std::string_view scenarioTag, bool keepLines) {
    // Finds the stage's columns by the head row, then the block's first row by its tag, then walks
    // down to the "end" row. Each outcome is told by fault, and first and last are rows counted
    // from 0.
    Block b;
    // The head row is searched over as many columns as row 1 has.
    const std::size_t range = g.size() > 1 ? std::min(g[0].size(), g[1].size()) : 0;
    // The block's cells start one column to the right of the head cell: a stage tag in column 0
    // puts tag, speaker and speech in columns 1, 2 and 3. As t is at least 1 once found, 0 can
    // mean not found.
    std::size_t t = 0;
    for (std::size_t c = 0; c < range && t == 0; ++c)
        if (g[0][c] == stageTag) t = c + 1;
    if (t == 0) {
        b.fault = BlockFault::NoStageTag;
        return b;
    }
    // The first match from the top wins. Rows too short to reach column t are passed over here,
    // whereas inside a block they are a fault.
    std::size_t r = 0;
    while (r < g.size() && !(t < g[r].size() && g[r][t] == scenarioTag)) ++r;
    if (r == g.size()) {
        b.fault = BlockFault::NoScenarioTag;
        return b;
    }
    // The walk starts on the tag's own row, which is the block's first line as well as its label.
    b.first = r;
    for (; r < g.size(); ++r) {
        const auto& row = g[r];
        // Set before the tests, so it names the "end" row on success, the short row on CutRow and
        // the table's last row on NoEnd.
        b.last = r;
        // Tested before the length, since an "end" row needs no speaker or speech cells.
        if (t < row.size() && row[t] == "end") return b;
        if (row.size() < t + 3) {
            b.fault = BlockFault::CutRow;
            // A faulty block gives no lines at all rather than its first part.
            b.lines.clear();
            return b;
        }
        // The install check passes false and needs just the row numbers, so nothing is copied for
        // it.
        if (keepLines)
            b.lines.push_back(
                {std::string(row[t]), std::string(row[t + 1]), std::string(row[t + 2])});
    }
    b.fault = BlockFault::NoEnd;
    b.lines.clear();
    return b;
}

std::vector<Tables::Line> Tables::getScenarioArr(int no, const std::string& scenarioTag) {
    loadScenarioData();
    // The opening has no row in the stage table, so its tag is fixed and getStageTag() is not
    // asked.
    const std::string stageTag = no == -1 ? std::string(OP_TAG) : getStageTag(no);
    const std::string where = "getScenarioArr() @ " + stageTag + " " + scenarioTag + ": ";
    // The tag is empty when the stage lookup failed, and the scenario is empty when its file has
    // not been parsed.
    if (stageTag.empty() || SCENARIO_DATA_ARR.empty()) {
        Log::logError(LOG_NAME, where + "シナリオがありません。");
        return {};
    }
    Block b = findBlock(SCENARIO_DATA_ARR, stageTag, scenarioTag, true);
    switch (b.fault) {
        case BlockFault::None:
            return std::move(b.lines);
        case BlockFault::NoStageTag:
            Log::logError(LOG_NAME, where + "ステージタグがありません。");
            break;
        case BlockFault::NoScenarioTag:
            Log::logError(LOG_NAME, where + "シナリオタグがありません。");
            break;
        case BlockFault::CutRow:
            Log::logError(LOG_NAME,
                          where + "行 " + std::to_string(b.last) + " が途中で切れています。");
            break;
        case BlockFault::NoEnd:
            Log::logError(LOG_NAME, where + "end がありません。");
            break;
    }
    return {};
}

// ------------------------------------------------------------------------------ install check

namespace {

// A whole decimal number from lo to hi, nothing around it.
bool numberIn(std::string_view cell, int lo, int hi, int& out) {
    // from_chars skips no blanks and takes no plus sign, and p == end refuses leftovers, so " 12",
    // "+12", "12a" and an empty cell all fail. A number out of range fails too, though out has
    // been written by then.
    const char* end = cell.data() + cell.size();
    auto [p, ec] = std::from_chars(cell.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

// Works on the raw texts alone, without a Tables object. The stage table comes first because its
// tags and talk counts decide which scenario blocks must exist.
std::string Tables::checkTexts(std::string_view stageText, std::string_view scenarioText,
                               int stageCount,
                               const std::function<bool(const std::string&)>& knownTag) {
    const std::string stageFile(STAGE_FILE), scenarioFile(SCENARIO_FILE);
    const std::vector<MyUtil::ViewRow> table = MyUtil::textFieldToViews(stageText, "\t");
    // The header takes a row of its own, so 43 stages need 44 rows.
    const auto count = static_cast<std::size_t>(stageCount);
    if (table.size() != count + 1)
        return stageFile + ": " + std::to_string(table.empty() ? 0 : table.size() - 1) +
               " stage rows before the first blank line or the end, the game has " +
               std::to_string(stageCount);

    // Line numbers count from the header, line 1.
    const std::pair<std::size_t, const char*> orders[] = {{STAGE_KANRI_NO_OLD, "old-order"},
                                                          {STAGE_KANRI_NO_NEW, "new-order"}};
    // For each number, the line it was seen on in the old and in the new order, 0 for not yet.
    // There are exactly stageCount rows, so once each number is in range and none repeats, none
    // can be missing either, and no separate test is needed.
    std::vector<std::array<std::size_t, 2>> lineOf(count + 1, {0, 0});
    // Tag and talk count, the opening first (it has scenario_1 only), then in file order.
    std::vector<std::pair<std::string, int>> stages = {{std::string(OP_TAG), 0}};
    for (std::size_t r = 1; r < table.size(); ++r) {
        // The exact cell count is tested first, which keeps the column reads further down inside
        // the row.
        const MyUtil::ViewRow& row = table[r];
        const std::string at = stageFile + ": line " + std::to_string(r + 1) + ": ";
        if (row.size() != STAGE_ZEMDO_NAME + 1)
            return at + std::to_string(row.size()) + " cells where the game reads " +
                   std::to_string(STAGE_ZEMDO_NAME + 1) + " (a row ends at its first empty cell)";
        for (std::size_t o = 0; o < 2; ++o) {
            const auto& [column, name] = orders[o];
            int n = 0;
            if (!numberIn(row[column], 1, stageCount, n))
                return at + name + " number " + quoted(row[column]) + " is not 1 to " +
                       std::to_string(stageCount);
            auto& seen = lineOf[static_cast<std::size_t>(n)][o];
            if (seen != 0)
                return at + name + " number " + std::to_string(n) + " is also on line " +
                       std::to_string(seen);
            seen = r + 1;
        }
        const std::string tag(row[STAGE_TAG]);
        if (!knownTag(tag)) return at + "no stage has the tag " + quoted(tag);
        // talk is kept for the scenario half; music just gives numberIn() somewhere to write.
        int talk = 0, music = 0;
        if (!numberIn(row[STAGE_TALK1_NUM], 1, 3, talk))
            return at + "talk count " + quoted(row[STAGE_TALK1_NUM]) + " is not 1 to 3";
        for (int column : {STAGE_YURUSU_BGM_NO, STAGE_BATSU_BGM_NO})
            if (!numberIn(row[static_cast<std::size_t>(column)], 1, 3, music))
                return at + "music number " + quoted(row[static_cast<std::size_t>(column)]) +
                       " is not 1 to 3";
        stages.emplace_back(tag, talk);
    }

    const std::vector<MyUtil::ViewRow> scenario = MyUtil::textFieldToViews(scenarioText, "\t");
    // Words a lookup fault for the report. Rows count from 0 and lines from 1, hence last + 1.
    auto fault = [&](const std::string& stageTag, const std::string& tag,
                     const Block& b) -> std::string {
        const std::string what = "stage " + quoted(stageTag) + " block " + quoted(tag);
        switch (b.fault) {
            case BlockFault::None:
                return {};
            case BlockFault::NoStageTag:
                return scenarioFile + ": line 1: no columns of stage " + quoted(stageTag);
            case BlockFault::NoScenarioTag:
                return scenarioFile + ": " + what + " is missing";
            case BlockFault::CutRow:
                return scenarioFile + ": line " + std::to_string(b.last + 1) + ": " + what +
                       " reads past the row's end (a row ends at its first empty cell)";
            case BlockFault::NoEnd:
                return scenarioFile + ": " + what + " has no \"end\" row";
        }
        return {};
    };
    const std::string scene(TAG_SCENARIO), talk(TAG_TALK);
    for (const auto& [stageTag, talkCount] : stages) {
        // A stage with talk count 2 is asked for scenario_1, scenario_2, scenario_3_1,
        // scenario_3_2, talk_1_1 and talk_1_2.
        std::vector<std::string> asked = {scene + "1"};
        if (stageTag != OP_TAG) {
            asked.insert(asked.end(), {scene + "2", scene + "3_" + std::to_string(JUDGE_YURUSU),
                                       scene + "3_" + std::to_string(JUDGE_BATSU)});
            for (int n = 1; n <= talkCount; ++n) asked.push_back(talk + "1_" + std::to_string(n));
        }
        // Runs parallel to asked, so one index gives a block and its tag. Say one block starts at
        // row 10 and another covers 20 to 30: if the first lost its "end" row it also stops at 30,
        // and 10 < 20 < 30 reports it. Ended properly at 18, it passes, as 20 < 18 is false.
        std::vector<Block> found;
        for (const std::string& a : asked) {
            found.push_back(findBlock(scenario, stageTag, a, false));
            if (std::string f = fault(stageTag, a, found.back()); !f.empty()) return f;
        }
        // A lost "end" row runs a block on into the next one, which the play screen would
        // then show as part of it.
        for (std::size_t i = 0; i < found.size(); ++i)
            for (std::size_t j = 0; j < found.size(); ++j)
                if (found[i].first < found[j].first && found[j].first < found[i].last)
                    return scenarioFile + ": line " + std::to_string(found[j].first + 1) +
                           ": stage " + quoted(stageTag) + " block " + quoted(asked[j]) +
                           " lies inside block " + quoted(asked[i]) +
                           " (an \"end\" row is missing)";
    }
    return {};
}

}  // namespace zemdo
