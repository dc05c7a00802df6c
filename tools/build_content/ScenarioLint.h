#pragma once
// Checks of the shipped stage table and scenario as the game reads them: each file is cut the
// way the game's tab parser cuts it (a row ends at its first empty cell, the file at its first
// empty line), and every block is looked up the way the play screen looks it up.
//
// Each fault is one line "<rule>: <where>: <what>"; the rules:
//   stage        a stage row is malformed (cell count, numbers, orders, item names)
//   head         the scenario's head row does not list the stages in table order, then "OP"
//   block        a block the game asks for is missing (or block 2 has no verdict row); a block
//                or row the lookup never reaches
//   end          a block has no "end" row before the next block or the bottom of the file
//   cut          a lookup would read a cell the parser cut away (empty cell, short row, blank
//                line)
//   item         an "item" row names an item the stage does not have
//   hold         a row holds the text where nothing in its block releases it
//   command      a tag cell part is not exactly one command word (a word inside another word,
//                or the same word twice, which the player acts on only once)
//   speech       a speech holds "<", "&" or "Θ", or an unpaired "$" (it stays in the window)
//   sound        a "se_" or "bgm_" name the sound registry does not know (it plays nothing)
//   shown        a row whose speech is never shown ("opEvent" outside the opening, "delay0" or
//                a bare "delay", or commands none of which starts the text)
//   scene        staging that leaves the stage wrong: a first block without "lightStart", a
//                fade out that no fade in of the same block undoes, "cartIn" in an after-story
//   placeholder  a block is a stand-in for content still to be written
//
// Item rules also cover the stage as a whole: every item must be handed out somewhere (a row
// of a talk, the box, or turning another item in the item view), and an item the box or the
// item view hands out must not be given by a row as well.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zemdo::content {

class ScenarioLint {
public:
    // Items of a stage that no row gives, by stage tag and item number, with how the player
    // gets them instead.
    using ItemSources = std::map<std::string, std::map<int, std::string>, std::less<>>;
    using Names = std::set<std::string, std::less<>>;

    struct Options {
        bool allowPlaceholders = false;
        ItemSources itemsNotFromRows = gameItemSources();
        Names effects = gameEffects();  // "SE_..." names the registry plays
        Names music = gameMusic();      // "BGM_..." names
    };

    static std::vector<std::string> check(std::string_view stageData, std::string_view scenarioData,
                                          Options options);
    // The stage table against the fixed columns (orders, talks, music, items, file order).
    static std::vector<std::string> checkFixedTable(std::string_view stageData);
    // Command words that no requested block uses where it can run.
    static std::vector<std::string> unusedCommands(std::string_view stageData,
                                                   std::string_view scenarioData);

    // Every command word the scenario player knows, in its test order.
    static const std::vector<std::string_view>& commandWords();

    // The game's own: SEXY's box hands out item 1; turning item 1 of GAP and NUKEGAKE in the
    // item view shows item 2. The sound names are the registry's (a test keeps them equal).
    static const ItemSources& gameItemSources();
    static const Names& gameEffects();
    static const Names& gameMusic();
};

}  // namespace zemdo::content
