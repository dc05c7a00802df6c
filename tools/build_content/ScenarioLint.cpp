// Sections: the game's tab parser · stage table · commands · scenario

#include "build_content/ScenarioLint.h"

#include <algorithm>
#include <map>

#include "build_content/StageSource.h"
#include "build_content/StageTable.h"

namespace zemdo::content {

namespace {

using Row = std::vector<std::string>;
using Grid = std::vector<Row>;

// ------------------------------------------------------------------ the game's tab parser

struct CutTable {
    // Rows differ in length, because a row ends just before its first empty cell. Row 0 is the
    // head row, and code that reads a column has to compare it with the size of that very row
    // first.
    Grid rows;
    int blankLine = 0;  // 1-based line of the first empty line, 0 when none
    // The blank line itself is not counted: for "a", "", "b", "c" the blank line is 2 and two
    // lines are lost.
    int linesLost = 0;  // lines after it that the parser never reads
};

// The tab is left out on purpose of the rule: a line that begins with a tab keeps its empty first
// cell, and so gives a row without cells.
bool isTrimmed(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// The result is a view into the caller's text and holds only as long as that text does.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

// Empty parts are kept, so "a,,b" gives three parts, and an empty text gives one empty part, not
// none. cutTable relies on this to see blank lines and empty cells.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// Line ends become CR, the whole text is trimmed, the walk stops at the first empty line and
// each row at its first empty cell.
CutTable cutTable(std::string_view text) {
    // The lines and cells below are views into this buffer, so it has to live until each cell has
    // been copied into its row.
    std::string cr;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is dropped and its LF then becomes the one CR. If both were kept,
        // each line end would look like an empty line and the walk would stop after the first row.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        cr += text[i] == '\n' ? '\r' : text[i];
    }
    CutTable t;
    std::vector<std::string_view> lines = split(trim(cr), '\r');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only a line with no characters stops the walk. A line of spaces between others passes
        // this test, is trimmed to nothing below and adds a row without cells, so the row numbers
        // after it still match.
        if (lines[i].empty()) {
            t.blankLine = static_cast<int>(i) + 1;
            t.linesLost = static_cast<int>(lines.size() - i - 1);
            break;
        }
        Row row;
        for (std::string_view cell : split(trim(lines[i]), '\t')) {
            // "x", "", "y" gives a row of one cell: everything right of the gap is lost, whatever
            // it holds.
            if (cell.empty()) break;
            row.emplace_back(cell);
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// ------------------------------------------------------------------ stage table

constexpr std::size_t STAGE_COLUMNS = 12;

// What the scenario checks need from a stage row: the talk count decides which talk blocks must
// exist, and the item count sets the highest number an "item" command may give.
struct StageInfo {
    std::string tag;
    int talks = 0;
    int items = 0;
};

// At most five digits pass, so std::stoi on an accepted cell can't overflow. Signs, spaces and an
// empty cell are refused.
bool isNumber(const std::string& s) {
    return !s.empty() && s.size() < 6 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Stages come back in file order, which also fixes the order expected in the scenario's head row.
// A faulty row is reported but still returned if it has a tag, so that its scenario is checked in
// the same run.
std::vector<StageInfo> readStages(std::string_view stageData, std::vector<std::string>& faults) {
    CutTable table = cutTable(stageData);
    auto fault = [&](const std::string& rule, std::size_t row, const std::string& what) {
        faults.push_back(rule + ": stageData.txt row " + std::to_string(row) + ": " + what);
    };
    if (table.blankLine)
        faults.push_back("cut: stageData.txt line " + std::to_string(table.blankLine) +
                         " is blank: the parser drops the " + std::to_string(table.linesLost) +
                         " line(s) after it");
    std::vector<StageInfo> stages;
    std::map<std::string, int> tags;
    std::vector<int> oldNos, newNos;
    // Row 0 is the header. The row numbers in the faults count from it, so row 1 is the first
    // stage.
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const Row& row = table.rows[r];
        if (row.size() < STAGE_COLUMNS) {
            fault("cut", r,
                  "the row ends after " + std::to_string(row.size()) +
                      " cell(s) (an empty cell cuts it); the game reads 12");
            // The tag is cell 3, so a row of three cells or fewer can't name its stage and is
            // dropped. Rows of 4 to 11 cells go on, and each later read has to allow for a missing
            // cell.
            if (row.size() <= 3) continue;
        } else if (row.size() > STAGE_COLUMNS) {
            fault("stage", r, std::to_string(row.size()) + " cells; a stage row has 12");
        }
        // A missing cell reads as an empty string, which isNumber refuses, so a cut row takes the
        // same path as one with an unreadable number.
        auto cell = [&](std::size_t c) { return c < row.size() ? row[c] : std::string(); };
        StageInfo info;
        info.tag = row[3];
        if (!std::all_of(info.tag.begin(), info.tag.end(),
                         [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }))
            fault("stage", r, "tag \"" + info.tag + "\" is not an upper-case word");
        if (!tags.emplace(info.tag, static_cast<int>(r)).second)
            fault("stage", r, "tag " + info.tag + " given twice");
        for (std::size_t c : {0u, 1u, 4u, 5u, 6u, 7u})
            if (c < row.size() && !isNumber(row[c]))
                fault("stage", r,
                      "cell " + std::to_string(c) + " \"" + row[c] + "\" is not a number");
        // Only readable numbers are collected, so the permutation test below runs from 1 to the
        // count of those, not to the count of rows.
        if (isNumber(cell(0))) oldNos.push_back(std::stoi(cell(0)));
        if (isNumber(cell(1))) newNos.push_back(std::stoi(cell(1)));
        info.talks = isNumber(cell(4)) ? std::stoi(cell(4)) : 0;
        if (info.talks < 1 || info.talks > 3) fault("stage", r, "talk count must be 1 to 3");
        if (row.size() > 5 && cell(5) != "0") fault("stage", r, "talk2Num must be 0");
        // The comparison is by text, not by value: "12" sorts between "1" and "3", and only the
        // length test turns it away.
        for (std::size_t c : {6u, 7u})
            if (c < row.size() && (cell(c) < "1" || cell(c) > "3" || cell(c).size() != 1))
                fault("stage", r, "end music number must be 1 to 3");
        // Items fill the cells from the left. "a", "none", "b" counts one item and reports item 3,
        // because cell 10 holds item 10 - 7 = 3.
        bool none = false;
        for (std::size_t c = 8; c <= 10 && c < row.size(); ++c) {
            if (row[c] == "none") {
                none = true;
            } else if (none) {
                fault("stage", r, "item " + std::to_string(c - 7) + " follows a \"none\"");
            } else {
                ++info.items;
            }
        }
        stages.push_back(std::move(info));
    }
    // Takes a copy, so that sorting leaves the caller's list alone. Once sorted, place i must hold
    // i + 1: 1, 2, 2, 4 fails at the third place, which shows a repeat and a gap with one test.
    // One fault per order is enough. An empty list passes; the check for no stage rows covers that
    // case.
    auto permutation = [&](std::vector<int> nos, const char* which) {
        std::sort(nos.begin(), nos.end());
        for (std::size_t i = 0; i < nos.size(); ++i)
            if (nos[i] != static_cast<int>(i) + 1) {
                faults.push_back(std::string("stage: stageData.txt: the ") + which +
                                 " order is not a permutation of 1 to " +
                                 std::to_string(nos.size()));
                return;
            }
    };
    permutation(oldNos, "old");
    permutation(newNos, "new");
    if (stages.empty()) faults.push_back("stage: stageData.txt: no stage rows");
    return stages;
}

// ------------------------------------------------------------------ commands

enum class BlockKind { Opening, First, Talk, Second, After };

// No word is part of another one ("fadeInOutStop_" holds neither "fadeIn_" nor "fadeOut_"), so a
// plain substring search tells them apart; a new word has to keep that. The views point to string
// literals, so they may be stored in verdicts and walks without a copy.
const std::vector<std::string_view>& words() {
    static const std::vector<std::string_view> w = {
        "item",      "judge",      "large",         "se_",    "seStop",    "bgmStop",
        "bgmRePlay", "bgm_",       "mesSkip",       "delay",  "kyakuExit", "kyakuEnter",
        "opEvent",   "stageEvent", "lightStart",    "cartIn", "spotlight", "bellTime",
        "fadeIn_",   "fadeOut_",   "fadeInOutStop_"};
    return w;
}

// The word must be in the cell, otherwise the position wraps round; callers test for it first.
// "item2,se_TAP" gives 2, and a word without digits gives 0. Reading stops once the value reaches
// 100000, so it can't pass 999999 and can't overflow.
int numberAfter(const std::string& cell, std::string_view word) {
    std::size_t at = cell.find(word) + word.size();
    int n = 0;
    while (at < cell.size() && cell[at] >= '0' && cell[at] <= '9' && n < 100000)
        n = n * 10 + (cell[at++] - '0');
    return n;
}

// Each fault must carry its rule, then a colon and a space: walkStage splits it there to put the
// stage and the row in between.
struct RowVerdict {
    std::vector<std::string> faults;  // "<rule>: <what>"
    // Holds the words that take effect in this row, not those merely found in it; a word in the
    // wrong kind of block is left out.
    std::vector<std::string_view> used;
    int item = 0;  // the item the row gives, 0 when none
};

// The name after a "se_" or "bgm_" up to the next comma, as the player takes it.
std::string nameAfter(const std::string& cell, std::string_view word) {
    const std::size_t at = cell.find(word) + word.size();
    // With no comma after the name, the length becomes a huge number and substr cuts it at the end
    // of the cell. "se_TAP,bgmStop" and "se_TAP" both give "TAP".
    return cell.substr(at, cell.find(',', at) - at);
}

// False for the words that neither start the row's text nor hand it to something that will
// ("opEvent", "delay0"): a row of only these leaves the window empty. "mesSkip" skips the row
// on purpose and "bellTime" waits for a release that the hold rule checks.
bool mayShowText(std::string_view w, const std::string& cell) {
    if (w == "opEvent") return false;
    // A bare "delay" reads as 0 and so counts the same as "delay0".
    if (w == "delay") return numberAfter(cell, w) > 0;
    return true;
}

bool takesNumber(std::string_view w) {
    return w == "item" || w == "delay" || w == "fadeIn_" || w == "fadeOut_" ||
           w == "fadeInOutStop_";
}

bool takesName(std::string_view w) {
    return w == "se_" || w == "bgm_";
}

// The player finds each word anywhere in the cell and acts once, on its first occurrence; so
// every comma-separated part must be exactly one command, or hold no command word at all.
void checkParts(const std::string& cell, RowVerdict& v) {
    // This looks at the whole cell, since a repeated word such as in "se_TAP,se_BELL" is split
    // over two parts that are each correct on their own.
    for (std::string_view w : words()) {
        const std::size_t first = cell.find(w);
        if (first != std::string::npos && cell.find(w, first + 1) != std::string::npos)
            v.faults.push_back("command: \"" + std::string(w) +
                               "\" appears twice; the player acts only on the first");
    }
    for (std::string_view part : split(cell, ',')) {
        while (part.starts_with(' ')) part.remove_prefix(1);
        while (part.ends_with(' ')) part.remove_suffix(1);
        // A part is tested against each word, so two words run together are reported once for
        // each. A part that holds no word, such as "scenario_1" or "-", passes.
        for (std::string_view w : words()) {
            const std::size_t at = part.find(w);
            if (at == std::string_view::npos) continue;
            const std::string_view rest = part.substr(at + w.size());
            // The word must open the part, and what follows depends on its kind: digits or nothing
            // for a number, at least one character for a name, nothing for the rest. "delay30" and
            // "se_TAP" pass, "se_" and "cartIn2" don't. A missing number is accepted here; where
            // it matters, analyse reports it.
            const bool exact =
                at == 0 &&
                (takesNumber(w) ? std::all_of(rest.begin(), rest.end(),
                                              [](char c) { return c >= '0' && c <= '9'; })
                 : takesName(w) ? !rest.empty()
                                : rest.empty());
            if (!exact)
                v.faults.push_back("command: \"" + std::string(part) + "\" holds \"" +
                                   std::string(w) +
                                   "\" inside other text; the player acts on it by substring");
        }
    }
}

// The command words of one tag cell, tested as the scenario player tests them.
RowVerdict analyse(const std::string& cell, BlockKind kind, int items,
                   const ScenarioLint::Options& options) {
    RowVerdict v;
    checkParts(cell, v);
    auto has = [&](std::string_view w) { return cell.find(w) != std::string::npos; };
    if (has("item")) {
        int n = numberAfter(cell, "item");
        bool ok = true;
        // The opening is checked with an item count of 0, so there each number is out of range.
        if (n < 1 || n > items) {
            v.faults.push_back("item: item " + std::to_string(n) + " is not one of the stage's " +
                               std::to_string(items) + " item(s)");
            ok = false;
        }
        if (kind != BlockKind::Talk) {
            v.faults.push_back(
                "hold: \"item\" waits for the item dialog, which only talks release");
            ok = false;
        }
        // Only a gift that works is recorded. If a refused one were kept too, a later correct row
        // would be reported as giving the item a second time.
        if (ok) {
            v.used.push_back("item");
            v.item = n;
        }
        // "item" takes the cell for itself: in "item1,se_TAP" the sound is neither looked up nor
        // counted as used. "judge" below ends the same way. Only checkParts has seen the whole
        // cell.
        return v;
    }
    if (has("judge")) {
        if (kind != BlockKind::Second)
            v.faults.push_back("hold: \"judge\" releases only in scenario_2");
        else
            v.used.push_back("judge");
        return v;
    }
    bool silenced = false;  // a fault below already says the text is never shown
    for (std::string_view w : words()) {
        if (w == "item" || w == "judge" || !has(w)) continue;
        // Each word gets at most one fault from the chain below, and a word with such a fault
        // isn't counted as used. A sound missing from the registry is reported later and doesn't
        // change that.
        bool runs = true;
        if ((w == "kyakuExit" || w == "kyakuEnter") && kind != BlockKind::After) {
            v.faults.push_back("hold: \"" + std::string(w) +
                               "\" finishes only in an after-story (scenario_3_1, scenario_3_2)");
            runs = false;
        } else if (w == "lightStart" && kind != BlockKind::First) {
            v.faults.push_back("hold: \"lightStart\" releases only in a stage's scenario_1");
            // "bellTime" needs a partner in its own cell: "fadeInOutStop_2,bellTime" passes in
            // each kind of block, "lightStart,bellTime" only in a stage's scenario_1.
            runs = false;
        } else if (w == "bellTime" && !has("fadeInOutStop_") &&
                   !(has("lightStart") && kind == BlockKind::First)) {
            v.faults.push_back(
                "hold: \"bellTime\" needs \"fadeInOutStop_\" (or \"lightStart\" in scenario_1) in "
                "the same cell");
            runs = false;
        } else if (w == "opEvent" && kind != BlockKind::Opening) {
            v.faults.push_back(
                "shown: \"opEvent\" acts only in the opening; here it only leaves the window "
                "empty");
            runs = false;
            silenced = true;
        } else if (w == "delay" && numberAfter(cell, w) == 0) {
            v.faults.push_back(
                "shown: \"delay\" without a number above 0 delays nothing and starts no text");
            runs = false;
            silenced = true;
        } else if (w == "cartIn" && kind == BlockKind::After) {
            v.faults.push_back(
                "scene: \"cartIn\" brings the studio cart into the after-story scene");
            runs = false;
        }
        if (runs) v.used.push_back(w);
    }
    // The command's lower-case prefix is swapped for the registry's: "se_TAP" is looked up as
    // "SE_TAP" among the effects, "bgm_MAIN" as "BGM_MAIN" among the music.
    const std::pair<std::string_view, const ScenarioLint::Names*> sounds[] = {
        {"se_", &options.effects}, {"bgm_", &options.music}};
    for (const auto& [w, known] : sounds) {
        if (!has(w)) continue;
        const std::string name = (w == "se_" ? "SE_" : "BGM_") + nameAfter(cell, w);
        if (!known->contains(name))
            v.faults.push_back("sound: \"" + name +
                               "\" is not in the sound registry: it plays nothing");
    }
    // One word that starts the text is enough for the whole cell: "opEvent" alone in the opening
    // is reported, "opEvent,se_TAP" is not. A cell without command words isn't judged here.
    bool any = false, starts = false;
    for (std::string_view w : words()) {
        if (!has(w)) continue;
        any = true;
        starts = starts || mayShowText(w, cell);
    }
    if (any && !starts && !silenced)
        v.faults.push_back(
            "shown: no command of the row starts its text: the speech is never shown");
    return v;
}

// ------------------------------------------------------------------ scenario

struct Walk {
    // One Walk gathers the results of all the stages and the opening, so a word used in a single
    // stage counts as used for the whole game.
    std::vector<std::string> faults;
    std::set<std::string_view> used;
};

struct BlockReq {
    std::string tag;
    BlockKind kind;
};

// A null stage stands for the opening, which has just one block. Its tag is scenario_1 as in a
// stage, but its kind differs, and with it the commands allowed. A stage with two talks needs
// scenario_1, talk_1_1, talk_1_2, scenario_2, scenario_3_1 and scenario_3_2.
std::vector<BlockReq> requiredBlocks(const StageInfo* stage) {
    if (!stage) return {{"scenario_1", BlockKind::Opening}};
    std::vector<BlockReq> out = {{"scenario_1", BlockKind::First}};
    for (int t = 1; t <= stage->talks; ++t)
        out.push_back({"talk_1_" + std::to_string(t), BlockKind::Talk});
    out.push_back({"scenario_2", BlockKind::Second});
    out.push_back({"scenario_3_1", BlockKind::After});
    out.push_back({"scenario_3_2", BlockKind::After});
    return out;
}

// Only the prefix counts, so a block with a wrong number, such as talk_1_9, is still seen as a
// block and can be reported as one that no lookup asks for.
bool startsBlock(const std::string& tag) {
    return tag.starts_with("scenario_") || tag.starts_with("talk_");
}

// The whole tag column as blocks: a block the lookup never reaches (a second one of a tag, or
// a tag no lookup asks for) and rows outside every block are content the game never reads.
template <typename Fault>
void scanColumn(const Grid& g, std::size_t t, const std::vector<BlockReq>& blocks, Fault fault) {
    std::set<std::string> seen;
    bool inside = false;
    // The scan ends at the first row too short to have this column; the block search in walkStage
    // reports such a row if it gets that far. A block that starts before the last one's "end"
    // simply takes over, since the missing "end" is walkStage's to report.
    for (std::size_t r = 1; r < g.size() && t < g[r].size(); ++r) {
        const std::string& tag = g[r][t];
        if (inside && tag == "end") {
            inside = false;
        } else if (startsBlock(tag)) {
            inside = true;
            const bool asked = std::any_of(blocks.begin(), blocks.end(),
                                           [&](const BlockReq& b) { return b.tag == tag; });
            if (!asked)
                fault("block", tag + " row " + std::to_string(r),
                      "no lookup asks for this block: the game never plays it");
            else if (!seen.insert(tag).second)
                fault("block", tag + " row " + std::to_string(r),
                      "a second block of this tag: the lookup stops at the first");
        } else if (!inside && tag != "-") {
            fault("block", "row " + std::to_string(r),
                  "the row \"" + tag + "\" lies outside every block: the game never reads it");
        }
    }
}

// Finds the stage's columns, then follows each required block from its first row to its "end", and
// last scans the column for rows that no block accounts for. Later checks build on earlier ones,
// so a stage whose columns can't be found is left after one fault.
void walkStage(const Grid& g, const std::string& stageTag, const StageInfo* stage,
               const ScenarioLint::Options& options, Walk& walk) {
    auto fault = [&](const std::string& rule, const std::string& where, const std::string& what) {
        walk.faults.push_back(rule + ": " + stageTag + (where.empty() ? "" : " " + where) + ": " +
                              what);
    };
    // The head search reads row 0 over as many columns as row 1 has.
    const std::size_t range = g.size() > 1 ? std::min(g[0].size(), g[1].size()) : 0;
    std::size_t t = 0;
    bool found = false;
    for (std::size_t c = 0; c < g[0].size() && !found; ++c) {
        if (g[0][c] != stageTag) continue;
        if (c >= range) {
            fault("cut", "",
                  "the stage tag is in column " + std::to_string(c) +
                      " of the head row, but row 1 ends after " + std::to_string(range) +
                      " cell(s), so the search stops short");
            return;
        }
        // A stage owns four columns: its name at c, then tag, char and speech. For the third stage
        // c is 8, the tags are in column 9 and the speech in 11, so its rows need at least 12
        // cells.
        t = c + 1;
        found = true;
    }
    if (!found) {
        fault("block", "", "the stage tag is not in the head row");
        return;
    }
    const int items = stage ? stage->items : 0;
    const std::vector<BlockReq> blocks = requiredBlocks(stage);
    std::map<int, std::string> givenAt;  // item -> the first row that gives it
    const auto from = options.itemsNotFromRows.find(stageTag);
    // Stays null for the opening and for a stage without an entry, so each use tests it first. It
    // points into options, which must outlive the walk.
    const std::map<int, std::string>* elsewhere =
        stage && from != options.itemsNotFromRows.end() ? &from->second : nullptr;
    for (const BlockReq& b : blocks) {
        std::size_t start = g.size();
        bool cut = false;
        // Each search starts again at the top, so the blocks may stand in any order. It also means
        // that a short row stops the search for each block below it, which gives one fault per
        // block.
        for (std::size_t r = 0; r < g.size(); ++r) {
            if (g[r].size() <= t) {
                fault("cut", b.tag,
                      "row " + std::to_string(r) + " ends after " + std::to_string(g[r].size()) +
                          " cell(s), before the tag column " + std::to_string(t) +
                          " the search reads");
                cut = true;
                break;
            }
            if (g[r][t] == b.tag) {
                start = r;
                break;
            }
        }
        // The search was stopped by a short row, so whether the block exists is unknown; "missing"
        // would be a second fault for the same cause.
        if (cut) continue;
        if (start == g.size()) {
            fault("block", b.tag, "missing");
            continue;
        }
        bool ended = false, placeholder = false, lit = false, dark = false;
        int judges = 0;
        // The walk begins on the row with the block's tag, because that row has a speech of its
        // own to check.
        for (std::size_t r = start; r < g.size() && !ended; ++r) {
            const Row& row = g[r];
            const std::string where = b.tag + " row " + std::to_string(r);
            if (row.size() <= t) {
                fault("cut", where, "the row ends before the tag column " + std::to_string(t));
                ended = true;  // reported; the walk cannot go on
                break;
            }
            if (row[t] == "end") {
                ended = true;
                break;
            }
            // The first row bears a block tag itself and has to be let through; from the second
            // on, such a tag means the "end" was left out.
            if (r > start && startsBlock(row[t])) {
                fault("end", b.tag,
                      "no \"end\" row before the block " + row[t] + " at row " + std::to_string(r));
                ended = true;
                break;
            }
            // The tag is there but the speech isn't. The row is skipped whole, so a "judge" in it
            // doesn't count towards the verdict check below.
            if (row.size() < t + 3) {
                fault("cut", where,
                      "the row ends after " + std::to_string(row.size()) +
                          " cell(s); the line needs cells " + std::to_string(t) + " to " +
                          std::to_string(t + 2));
                continue;
            }
            const std::string& tag = row[t];
            const std::string& speech = row[t + 2];
            for (std::string_view bad : {"<", "&", "Θ"})
                if (speech.find(bad) != std::string::npos)
                    fault("speech", where, "the speech holds \"" + std::string(bad) + "\"");
            // The signs work in pairs, so an odd count leaves one over: "$a$" passes, "$a"
            // doesn't.
            if (std::count(speech.begin(), speech.end(), '$') % 2 != 0)
                fault("speech", where, "an unpaired \"$\" stays in the window as it stands");
            if (tag.find(StageSource::PLACEHOLDER_TAG) != std::string::npos) placeholder = true;
            RowVerdict v = analyse(tag, b.kind, items, options);
            for (const std::string& f : v.faults) {
                std::size_t colon = f.find(": ");
                fault(f.substr(0, colon), where, f.substr(colon + 2));
            }
            // Going by the words that run keeps a misplaced "lightStart" from counting as light.
            // The fade in is handled here, ahead of the fade out test, so that the fade out has
            // the last say within one cell.
            for (std::string_view w : v.used) {
                walk.used.insert(w);
                if (w == "judge") ++judges;
                if (w == "lightStart") lit = true;
                if (w == "fadeIn_") dark = false;
            }
            // A fade out in the same cell as a fade in wins: it is started last.
            if (tag.find("fadeOut_") != std::string::npos) dark = true;
            // A second gift of an item the dialog has shown opens no dialog, so the script has
            // nothing that closes it and the text stays held.
            if (v.item > 0 && elsewhere && elsewhere->contains(v.item))
                fault("item", where,
                      "item " + std::to_string(v.item) + " comes from " + elsewhere->at(v.item) +
                          "; a row that gives it as well holds the text " +
                          "or fills a second slot");
            if (v.item > 0) {
                // The map outlives the block loop, so an item given in talk_1_1 and again in
                // talk_1_2 is caught too. emplace keeps the first row, which the fault then names.
                auto [it, first] = givenAt.emplace(v.item, where);
                if (!first)
                    fault("hold", where,
                          "item " + std::to_string(v.item) + " is given again (first at " +
                              it->second + "): no dialog opens to release the text");
            }
        }
        if (!ended) fault("end", b.tag, "no \"end\" row before the bottom of the file");
        if (placeholder && !options.allowPlaceholders)
            fault("placeholder", b.tag, "stand-in block: the content is still to be written");
        if (b.kind == BlockKind::Second && judges == 0)
            fault("block", b.tag, "no \"judge\" row: the verdict never starts");
        if (b.kind == BlockKind::Second && judges > 1)
            fault("block", b.tag,
                  std::to_string(judges) + " \"judge\" rows: the verdict runs more than once");
        if (b.kind == BlockKind::First && !lit && !placeholder)
            fault("scene", b.tag, "no \"lightStart\": the studio lights never come up");
        if (dark)
            fault("scene", b.tag,
                  "a \"fadeOut_\" that no later \"fadeIn_\" of the block undoes: the stage "
                  "stays dark");
    }
    // Runs after all the blocks, since any talk may give any item. Items that another source
    // provides need no row.
    for (int n = 1; n <= items; ++n)
        if (!givenAt.contains(n) && !(elsewhere && elsewhere->contains(n)))
            fault("item", "",
                  "item " + std::to_string(n) + " is never handed out: no talk row gives it");
    scanColumn(g, t, blocks, fault);
}

// Faults of the tables and the head row go to the caller's list, those of the stages into the
// Walk. The walk still goes on after a wrong head row, because walkStage finds a stage by its tag
// and not by its position.
Walk walkAll(std::string_view stageData, std::string_view scenarioData,
             const ScenarioLint::Options& options, std::vector<std::string>& faults) {
    Walk walk;
    std::vector<StageInfo> stages = readStages(stageData, faults);
    CutTable table = cutTable(scenarioData);
    if (table.blankLine)
        faults.push_back("cut: scenarioData.txt line " + std::to_string(table.blankLine) +
                         " is blank: the parser drops the " + std::to_string(table.linesLost) +
                         " line(s) after it");
    const Grid& g = table.rows;
    if (g.empty()) {
        faults.push_back("head: scenarioData.txt is empty");
        return walk;
    }
    // The stage table sets the order and the opening comes last: with 43 stages, "OP" is expected
    // in column 4 * 43 = 172.
    std::vector<std::string> expected;
    for (const StageInfo& s : stages) expected.push_back(s.tag);
    expected.emplace_back(StageTable::OP_TAG);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::size_t c = 4 * i;
        const std::vector<std::string> want = {expected[i], "tag", "char", "speech"};
        for (std::size_t k = 0; k < 4; ++k) {
            std::string got = c + k < g[0].size() ? g[0][c + k] : std::string("(nothing)");
            if (got != want[k]) {
                faults.push_back("head: column " + std::to_string(c + k) + " holds \"" + got +
                                 "\", expected \"" + want[k] + "\"");
                // One fault per group of four is enough, as a shifted column would make the cells
                // after it wrong as well.
                break;
            }
        }
    }
    if (g[0].size() > 4 * expected.size())
        faults.push_back("head: " + std::to_string(g[0].size() - 4 * expected.size()) +
                         " cell(s) after the \"OP\" block");
    // The last entry has no stage row, and the null pointer makes walkStage treat it as the
    // opening.
    for (std::size_t i = 0; i < expected.size(); ++i)
        walkStage(g, expected[i], i < stages.size() ? &stages[i] : nullptr, options, walk);
    return walk;
}

}  // namespace

const std::vector<std::string_view>& ScenarioLint::commandWords() {
    return words();
}

// Keyed by stage tag, then by item number. The text is put into a fault after "comes from", so it
// has to read on from there.
const ScenarioLint::ItemSources& ScenarioLint::gameItemSources() {
    static const ItemSources sources = {
        {"SEXY", {{1, "the box (a tap on the closed box picks it up)"}}},
        {"GAP", {{2, "turning item 1 in the item view"}}},
        {"NUKEGAKE", {{2, "turning item 1 in the item view"}}}};
    return sources;
}

// Names are stored with their prefix, in the form analyse builds. A sound the game gains has to be
// added here too, or each row that plays it is reported.
const ScenarioLint::Names& ScenarioLint::gameEffects() {
    static const Names names = {
        "SE_TAP",     "SE_HAKO_POP",    "SE_HAKO_OPEN",      "SE_TV_ON",       "SE_TV_CHANNEL",
        "SE_LOCK",    "SE_LIGHT",       "SE_KEIKOU",         "SE_BELL",        "SE_NOISE",
        "SE_CANCEL",  "SE_MES",         "SE_CASTER",         "SE_VIOCE",       "SE_SCALES",
        "SE_SCALES2", "SE_HAKO_CUTIN1", "SE_HAKO_CUTIN2",    "SE_ITEM_GET",    "SE_INPUT",
        "SE_INPUT_2", "SE_INPUT_UP",    "SE_INPUT_WOOD",     "SE_INPUT_METAL", "SE_INPUT_PLASTIC",
        "SE_TAPE",    "SE_UP",          "SE_DOWN",           "SE_MEKURU",      "SE_KEY_HOLDER",
        "SE_KACHI",   "SE_PARIN",       "SE_CHAKUSHIN_LOOP", "SE_PUNCH",       "SE_PUNCH_LOOP",
        "SE_BIRI",    "SE_CHAKUSHIN",   "SE_PHONE_OFF",      "SE_DEDEN",       "SE_CAMERA",
        "SE_TSUCHI",  "SE_CHIME"};
    return names;
}

const ScenarioLint::Names& ScenarioLint::gameMusic() {
    static const Names names = {"BGM_SOTO_1", "BGM_SOTO_2", "BGM_SOTO_3",
                                "BGM_SOTO_4", "BGM_MAIN",   "BGM_NOISE"};
    return names;
}

std::vector<std::string> ScenarioLint::check(std::string_view stageData,
                                             std::string_view scenarioData, Options options) {
    std::vector<std::string> faults;
    Walk walk = walkAll(stageData, scenarioData, options, faults);
    // The table faults stay in front, as they are often the cause of the stage faults that follow.
    faults.insert(faults.end(), walk.faults.begin(), walk.faults.end());
    return faults;
}

// A word that stands only where it can't run is listed as unused too. The faults of this walk are
// thrown away, and the result keeps the order of words().
std::vector<std::string> ScenarioLint::unusedCommands(std::string_view stageData,
                                                      std::string_view scenarioData) {
    std::vector<std::string> ignored;
    Walk walk = walkAll(stageData, scenarioData, Options{true}, ignored);
    std::vector<std::string> out;
    for (std::string_view w : words())
        if (!walk.used.contains(w)) out.emplace_back(w);
    return out;
}

// Compares by position, not by tag: one row left out shifts the ones below it, and each of those
// is then reported as well.
std::vector<std::string> ScenarioLint::checkFixedTable(std::string_view stageData) {
    std::vector<std::string> faults;
    CutTable table = cutTable(stageData);
    const auto& fixed = StageTable::rows();
    if (table.rows.size() != fixed.size() + 1)
        faults.push_back("stage: stageData.txt holds " +
                         std::to_string(table.rows.empty() ? 0 : table.rows.size() - 1) +
                         " stage rows, the game has " + std::to_string(fixed.size()));
    // Stops at the end of the shorter table; the count fault above already covers the rest.
    for (std::size_t i = 0; i < fixed.size() && i + 1 < table.rows.size(); ++i) {
        const Row& row = table.rows[i + 1];
        const StageRow& s = fixed[i];
        const std::vector<std::pair<std::size_t, std::string>> want = {
            {0, std::to_string(s.oldNo)},
            {1, std::to_string(s.newNo)},
            {3, std::string(s.tag)},
            {4, std::to_string(s.talks)},
            {5, "0"},
            {6, std::to_string(s.yurusuBgm)},
            {7, std::to_string(s.batsuBgm)}};
        for (const auto& [c, value] : want) {
            std::string got = c < row.size() ? row[c] : std::string("(nothing)");
            if (got != value)
                faults.push_back("stage: stageData.txt row " + std::to_string(i + 1) + " (" +
                                 std::string(s.tag) + ") cell " + std::to_string(c) + ": \"" + got +
                                 "\", the table gives \"" + value + "\"");
        }
        for (int n = 1; n <= 3; ++n) {
            const std::size_t c = 7 + static_cast<std::size_t>(n);
            const bool none = c < row.size() && row[c] == "none";
            // A fault arises when the two sides agree: an item that should exist reads "none", or
            // one that shouldn't has a name. With two items, cells 8 and 9 must be named and cell
            // 10 must be "none". A missing cell is wrong either way.
            if ((n <= s.items) == none || c >= row.size())
                faults.push_back("stage: stageData.txt row " + std::to_string(i + 1) + " (" +
                                 std::string(s.tag) + ") item " + std::to_string(n) +
                                 (n <= s.items ? " must be named" : " must be \"none\""));
        }
    }
    return faults;
}

}  // namespace zemdo::content
