#pragma once
// The stage table and the scenario, parsed once per run from the two text files.
//
// Sections: constants · set-up · parsing · stage getters · scenario blocks · install check
//
// Stage numbers are those of the install's stage order (Pro::isUpdateUser): row n of the table
// is stage n. Faults are logged and answered with nothing: a file that has not arrived is not
// parsed (a later call parses it once it has), a stage number without a row gives 0 or "", a
// missing stage tag or block tag gives an empty block.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/PlayStates.h"

namespace zemdo {

class Pro;
class TextManager;

// The stage steps and verdicts (JUDGE_*, STEP_*) are the play data's: PlayStates.
class Tables : public PlayStates {
public:
    using Row = std::vector<std::string>;
    // tag cell, speaker, speech
    using Line = std::array<std::string, 3>;

    // --- constants
    static constexpr std::string_view TAG_SCENARIO = "scenario_";
    static constexpr std::string_view TAG_TALK = "talk_";
    static constexpr std::string_view TAG_GIMIC = "gimic";

    static constexpr std::string_view STAGE_FILE = "stageData.txt";
    static constexpr std::string_view SCENARIO_FILE = "scenarioData.txt";
    // The block of the opening, read with stage number -1.
    static constexpr std::string_view OP_TAG = "OP";

    // --- set-up: both live as long as the tables; the play data learn of the tables here
    Tables(TextManager& textManager, Pro& pro);
    ~Tables();
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    // --- parsing, each once per run
    void loadStageData();
    void loadScenarioData();
    bool isStageDataLoaded() const { return stageDataLoadFlg == 1; }
    bool isScenarioDataLoaded() const { return scenarioDataLoadFlg == 1; }

    // --- stage getters
    // The old-order number: the vote key.
    int getCommonNo(int n);
    // The install's order column, n itself: the index of the per-stage arrays.
    int getSaveKanriNo(int n);
    std::string getStageName(int n);
    std::string getStageTag(int n);
    int getStageTalk1Num(int n);
    int getStageTalk2Num(int n);
    // The after-story music number: judge 1 forgive, 2 guilty.
    int getStageEndBgmNo(int n, int judge);
    // itemNo 1 to 3; "エラー：名前がありません" for any other.
    std::string getStageItemName(int n, int itemNo);
    std::string getStageZemdoName(int n);

    // --- scenario blocks
    // The lines of one block, its "end" row excluded; no = -1 reads the opening.
    std::vector<Line> getScenarioArr(int no, const std::string& scenarioTag);

    // --- install check
    // The two texts as they arrive (CR line ends, trimmed), checked for what the game reads of
    // them: stageCount stage rows after the header, each whole, with numbers in the ranges the
    // game uses, both order columns running 1 to stageCount once each and every tag one that
    // `knownTag` accepts; and every block the play screen asks for, found in its stage's columns
    // and ended by an "end" row. The first fault, "<file>: <where>: <what>", else empty.
    static std::string checkTexts(std::string_view stageText, std::string_view scenarioText,
                                  int stageCount,
                                  const std::function<bool(const std::string&)>& knownTag);

private:
    static constexpr int STAGE_KANRI_NO_OLD = 0;
    static constexpr int STAGE_KANRI_NO_NEW = 1;
    static constexpr int STAGE_NAME = 2;
    static constexpr int STAGE_TAG = 3;
    static constexpr int STAGE_TALK1_NUM = 4;
    static constexpr int STAGE_TALK2_NUM = 5;
    static constexpr int STAGE_YURUSU_BGM_NO = 6;
    static constexpr int STAGE_BATSU_BGM_NO = 7;
    static constexpr int STAGE_ITEM_NAME_1 = 8;
    static constexpr int STAGE_ITEM_NAME_2 = 9;
    static constexpr int STAGE_ITEM_NAME_3 = 10;
    static constexpr int STAGE_ZEMDO_NAME = 11;

    // The cell of stage n's row, or nullptr (logged) when there is none.
    const std::string* cell(int n, int column, std::string_view caller);
    static int toInt(const std::string* cell);

    // One block looked up as the play screen reads it: the lines (when kept), or why there are
    // none.
    enum class BlockFault { None, NoStageTag, NoScenarioTag, CutRow, NoEnd };
    struct Block {
        BlockFault fault = BlockFault::None;
        std::size_t first = 0;  // the row of the block's tag
        std::size_t last = 0;   // its "end" row (CutRow: the short row)
        std::vector<Line> lines;
    };
    // Over rows of strings (the play screen's table) or of views (the install check's).
    template <class Rows>
    static Block findBlock(const Rows& g, std::string_view stageTag, std::string_view scenarioTag,
                           bool keepLines);

    TextManager& textManager;
    Pro& pro;
    int stageDataLoadFlg = 0;
    int scenarioDataLoadFlg = 0;
    std::vector<Row> STAGE_DATA_ARR;
    std::vector<Row> SCENARIO_DATA_ARR;
};

}  // namespace zemdo
