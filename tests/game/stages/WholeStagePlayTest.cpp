// Stage 1 of a fresh new-order install, played whole through the real screens against the fake
// API server: title, the sex question (man), the stage with its talks, items and box, forgive,
// the one vote, the after-story, the offer (closed in one play, its video taken in the other),
// the result dialog and the stage select with the clear effect. Each play gives the same trace
// twice and equals its golden; the store is read back from the database file afterwards.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "StageRun.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

// The value column of every row of the store's table, read with a connection of its own.
std::map<std::string, std::string> storeRows(const fs::path& db) {
    std::map<std::string, std::string> rows;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(c);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c, "SELECT key, value FROM etc_data_zemdo", -1, &st, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* k = sqlite3_column_text(st, 0);
            const auto* v = sqlite3_column_text(st, 1);
            rows[k ? reinterpret_cast<const char*>(k) : ""] =
                v ? reinterpret_cast<const char*>(v) : "";
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(c);
    return rows;
}

// Element n of a stored array (one value a line, index 0 first).
std::string element(const std::map<std::string, std::string>& rows, const std::string& key,
                    std::size_t n) {
    auto it = rows.find(key);
    if (it == rows.end()) return "<no row>";
    std::vector<std::string> parts;
    std::string cell;
    std::istringstream in(it->second);
    while (std::getline(in, cell, '\n')) parts.push_back(cell);
    return n < parts.size() ? parts[n] : "<none>";
}

struct Case {
    const char* name;
    StagePlan::Offer offer;
    const char* golden;
};

// Rows show by name in the test list.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct Result {
    std::string error, trace;
    std::vector<RecordedRequest> votes;
    std::map<std::string, std::string> store;
};

Result playOnce(const Case& c, const fs::path& data) {
    Result r;
    {
        StageRun run(data);
        if (!run.error.empty()) {
            r.error = run.error;
            return r;
        }
        auto& p = *run.player;
        r.error = p.startFromTitle(Pro::SEX_MAN);
        if (r.error.empty()) r.error = p.playStage({1, Tables::JUDGE_YURUSU, c.offer});
        // the select's effects and the store's flush
        for (int i = 0; r.error.empty() && i < 60; ++i) run.driver->step();
        run.end();
        r.trace = run.trace;
        r.votes = run.requestsTo(VOTE_PATH);
    }
    r.store = storeRows(data / "zemdoDB.db");
    return r;
}

class WholeStagePlay : public ::testing::TestWithParam<Case> {};

TEST_P(WholeStagePlay, FreshInstallThroughStageOneToTheSelect) {
    const fs::path root = fs::temp_directory_path() /
                          ("zemdo-whole-" + std::to_string(::getpid()) + "-" + GetParam().name);
    const Result first = playOnce(GetParam(), root / "1");
    ASSERT_EQ(first.error, "") << first.trace;
    const Result second = playOnce(GetParam(), root / "2");
    fs::remove_all(root);
    EXPECT_EQ(second.trace, first.trace) << "the play is deterministic";

    // the one vote: the player's sex, the verdict and stage 1's common number
    ASSERT_EQ(first.votes.size(), 1u);
    const auto& vote = first.votes[0];
    EXPECT_EQ(vote.queryField("sex"), std::to_string(Pro::SEX_MAN));
    EXPECT_EQ(vote.queryField("yurusu"), std::to_string(Tables::JUDGE_YURUSU));
    EXPECT_EQ(vote.queryField("stage"), "3");
    EXPECT_NE(first.trace.find("SelectScene effect clear page 1"), std::string::npos);

    const auto& so = first.store;
    const int judged = GetParam().offer == StagePlan::Offer::TakeVideo ? Tables::JUDGE_COMPLETE
                                                                       : Tables::JUDGE_YURUSU;
    EXPECT_EQ(element(so, "stageStatArr", 1), std::to_string(Tables::STEP_CLEAR));
    EXPECT_EQ(element(so, "stageStatArr", 2), std::to_string(Tables::STEP_TAIKI)) << "unlocked";
    EXPECT_EQ(element(so, "stageStatArr", 3), std::to_string(Tables::STEP_MIKAIHO));
    EXPECT_EQ(element(so, "judgeStatArr", 1), std::to_string(judged));
    EXPECT_EQ(element(so, "tohyoStatArr", 1), "1") << "the vote is recorded as sent";
    EXPECT_EQ(element(so, "tohyoStatArr", 2), "0");
    EXPECT_EQ(so.count("tutorial") ? so.at("tutorial") : "", std::to_string(Pro::TUTORIAL_2))
        << "the stage select's tutorial step comes next";
    EXPECT_EQ(so.count("sexState") ? so.at("sexState") : "", std::to_string(Pro::SEX_MAN));
    EXPECT_EQ(so.count("lastStageNo") ? so.at("lastStageNo") : "", "1");
    expectGolden(first.trace, GetParam().golden);
}

INSTANTIATE_TEST_SUITE_P(Offers, WholeStagePlay,
                         ::testing::Values(Case{"OfferClosed", StagePlan::Offer::Close,
                                                "stages/fresh_install_offer_closed.trace"},
                                           Case{"VideoTaken", StagePlan::Offer::TakeVideo,
                                                "stages/fresh_install_video_taken.trace"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo::test
