// Kills a writing child process with SIGKILL at random points of its flushes and backup copies,
// hundreds of times over one data folder. After every kill the store must open (directly or
// through its restore), pass an integrity check, and hold one whole generation no older than the
// last one whose flush returned.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "game/system/SqlConnection.h"

namespace zemdo::test {
namespace {

constexpr int kTrials = 220;

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its stdout
    std::string pending;

    explicit Child(const fsys::path& root, const char* mode = nullptr,
                   const char* point = nullptr) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            std::string arg = root.string();
            ::execl(STORE_CRASH_CHILD, STORE_CRASH_CHILD, arg.c_str(), mode, point, nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        out = fds[0];
    }
    ~Child() {
        if (out >= 0) ::close(out);
    }

    // The next line it printed; nullopt when it has ended.
    std::optional<std::string> line() {
        while (true) {
            if (auto at = pending.find('\n'); at != std::string::npos) {
                std::string l = pending.substr(0, at);
                pending.erase(0, at + 1);
                return l;
            }
            char buf[256];
            ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            pending.append(buf, static_cast<std::size_t>(n));
        }
    }

    // The next reported generation; -1 when the child has ended.
    int next() {
        auto l = line();
        return l ? std::stoi(*l) : -1;
    }

    // Kills the child; answers the lines it printed that were not read yet, and its wait status.
    std::vector<std::string> kill(int& status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        std::vector<std::string> rest;
        for (auto l = line(); l; l = line()) rest.push_back(*l);
        return rest;
    }
    // The same, answering the last generation it reported.
    int kill(int lastSeen, int& status) {
        for (const auto& l : kill(status)) lastSeen = std::stoi(l);
        return lastSeen;
    }
};

// Spins (a sleep would round up to the scheduler's tick).
void spinFor(std::chrono::microseconds spin) {
    for (auto until = std::chrono::steady_clock::now() + spin;
         std::chrono::steady_clock::now() < until;) {
    }
}

// One whole generation g, or the empty store before the first one.
void expectGeneration(const rt::Map& data, int g, const char* where) {
    if (g == 0) {
        EXPECT_FALSE(data.contains("gen")) << where;
        return;
    }
    std::string gs = std::to_string(g);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(data.get("k" + std::to_string(i)).toString(), gs + "-" + std::to_string(i))
            << where << " generation " << g;
    EXPECT_TRUE(sameValue(data.get("arr"), rt::Value(rt::Array{rt::Value(gs), rt::Value(gs)})))
        << where;
}

std::string integrityOf(const fsys::path& db) {
    SqlConnection c;
    if (SqlError e = c.open(db, SqlConnection::Mode::ReadOnly)) return e.fullText();
    return c.integrityCheck(true);
}

// The store's rows of a file as a connection of its own reads them (none without the table).
std::map<std::string, std::string> rowsIn(const fsys::path& db) {
    std::map<std::string, std::string> rows;
    SqlConnection c;
    if (c.open(db, SqlConnection::Mode::ReadOnly) || !c.hasTable("etc_data_zemdo")) return rows;
    SqlError err;
    SqlStatement stmt = c.prepare("SELECT key, value FROM etc_data_zemdo", err);
    EXPECT_FALSE(err) << err.fullText();
    while (!err && stmt.step() == SQLITE_ROW)
        rows[stmt.columnText(0).value_or("")] = stmt.columnText(1).value_or("");
    return rows;
}

// The generation a file holds whole (0 for none), or -1 when its keys disagree.
int wholeGenerationIn(const std::map<std::string, std::string>& rows) {
    auto gen = rows.find("gen");
    if (gen == rows.end()) return rows.contains("k0") ? -1 : 0;
    for (int i = 0; i < 10; ++i) {
        auto k = rows.find("k" + std::to_string(i));
        if (k == rows.end() || k->second != gen->second + "-" + std::to_string(i)) return -1;
    }
    return std::stoi(gen->second);
}

constexpr int kInstallKeys = 22;

// How many of the first start's keys a value source holds, each with its value.
template <typename Get>
int installKeysIn(Get get) {
    int n = 0;
    for (int i = 0; i < kInstallKeys; ++i)
        if (get("i" + std::to_string(i)) == "install-" + std::to_string(i)) ++n;
    return n;
}

TEST(StoreCrash, EveryKillLeavesAnOpenableStoreWithTheLastReturnedFlush) {
    StoreRun run;
    std::mt19937 gen(20240305);
    int acked = 0;
    int restored = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        MySqlLite::forgetAll();
        Child child(run.root);
        ASSERT_GT(child.pid, 0);
        int wantLines = std::uniform_int_distribution<int>(0, 3)(gen);
        int seen = acked;
        bool ended = false;
        for (int i = 0; i < wantLines && !ended; ++i) {
            int g = child.next();
            if (g < 0)
                ended = true;
            else
                seen = g;
        }
        ASSERT_FALSE(ended) << "the child stopped by itself in trial " << trial;
        spinFor(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(gen)));
        int status = 0;
        acked = child.kill(seen, status);
        ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial << " status " << status;

        auto so = run.open();
        ASSERT_EQ(run.engine().openErrFlg, 0) << "trial " << trial;
        restored += run.engine().autoRekabari;
        ASSERT_EQ(integrityOf(run.working()), "ok") << "trial " << trial;
        int g = so->data.get("gen").toInt();
        // The flush under way at the kill may or may not have committed.
        ASSERT_TRUE(g == acked || g == acked + 1)
            << "trial " << trial << ": " << g << " after " << acked;
        expectGeneration(so->data, g, "working");
        acked = g;
        if (fsys::exists(run.backup()) && fsys::file_size(run.backup()) > 0) {
            ASSERT_EQ(integrityOf(run.backup()), "ok") << "trial " << trial;
            // A copy of a committed state: a whole generation, none newer than the working's.
            int b = wholeGenerationIn(rowsIn(run.backup()));
            ASSERT_GE(b, 0) << "trial " << trial;
            ASSERT_LE(b, g) << "trial " << trial;
        }
    }
    EXPECT_GT(acked, kTrials);
    EXPECT_EQ(restored, 0) << "no kill should have damaged the working file";
}

// A kill at each point of a commit. Up to the cut of the journal the flush has not returned and
// the journal is left whole: the next opening plays it back. From the cut on, the commit stands.
struct KillCase {
    const char* name;
    const char* point;
    bool journalLeft;  // a journal with something in it is left beside the file
    int generation;    // what the next opening finds
};

class CommitKillTest : public ::testing::TestWithParam<KillCase> {};

INSTANTIATE_TEST_SUITE_P(
    Points, CommitKillTest,
    ::testing::Values(KillCase{"BeforeTheJournalSync", "journal-sync", true, 1},
                      KillCase{"BeforeTheFileIsWritten", "database-write", true, 1},
                      KillCase{"BeforeTheFileSync", "database-sync", true, 1},
                      KillCase{"AsTheJournalIsCut", "cut", true, 1},
                      KillCase{"AfterTheCut", "after-cut", false, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(CommitKillTest, TheNextOpeningFindsTheLastCommitWhole) {
    const KillCase& c = GetParam();
    StoreRun run;
    {
        Child child(run.root, "kill-at", c.point);
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(child.line(), "1");
        EXPECT_EQ(child.line(), std::nullopt) << "the flush of generation 2 returned";
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }
    MySqlLite::forgetAll();
    // A journal played back is deleted; one cut to nothing stays.
    auto journalBytes = [&run] {
        std::error_code ec;
        auto n = fsys::file_size(run.storage / "zemdoDB.db-journal", ec);
        return ec ? 0 : n;
    };
    EXPECT_EQ(journalBytes() > 0, c.journalLeft);
    auto so = run.open();
    ASSERT_EQ(run.engine().openErrFlg, 0);
    EXPECT_EQ(run.engine().autoRekabari, 0);
    EXPECT_EQ(integrityOf(run.working()), "ok");
    expectGeneration(so->data, c.generation, c.name);
    EXPECT_EQ(journalBytes(), 0u) << "played back";
    so->data.set("gen", rt::Value(c.generation + 1));
    EXPECT_TRUE(so->flush());
    EXPECT_EQ(wholeGenerationIn(rowsIn(run.working())), -1) << "only gen moved";
    EXPECT_EQ(rowsIn(run.working()).at("gen"), std::to_string(c.generation + 1));
}

// The writer's journal is opened without the right to create it only while it is the file the
// folder was synced after: made anew (gone, or another file in its place), it is created again,
// and its first sync syncs the folder again.
TEST(StoreJournal, IsCreatedAgainWheneverItIsNotTheFileSyncedIntoTheFolder) {
    StoreRun run;
    Child child(run.root, "journal-opens");
    ASSERT_GT(child.pid, 0);
    std::vector<std::string> opens;
    for (auto l = child.line(); l; l = child.line()) opens.push_back(*l);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The opening made the journal (the table's creation); each flush is one commit.
    EXPECT_EQ(opens,
              (std::vector<std::string>{"keep", "keep", "create", "keep", "create", "keep"}));
}

// A first start killed anywhere: before its store opens, inside the one transaction of its
// writes, during its commit, during the first backup copy or after it. The next start must open
// without a notice and hold all of the install keys or none, and a backup, once there, holds
// them all (it is made only after the commit).
TEST(StoreCrash, AFirstStartKilledAnywhereLeavesAllOfItsWritesOrNone) {
    constexpr int kInstallTrials = 80;
    std::mt19937 gen(20240306);
    // The kills spread over one and a half times what a first start takes here, measured once.
    std::chrono::microseconds window{};
    {
        StoreRun run;
        Child child(run.root, "install");
        ASSERT_EQ(child.line(), "start");
        auto from = std::chrono::steady_clock::now();
        ASSERT_EQ(child.line(), "installed");
        window = std::chrono::duration_cast<std::chrono::microseconds>(
            (std::chrono::steady_clock::now() - from) * 3 / 2);
        int status = 0;
        child.kill(status);
        MySqlLite::forgetAll();
    }
    int none = 0, committed = 0, copied = 0;
    for (int trial = 0; trial < kInstallTrials; ++trial) {
        StoreRun run;
        Child child(run.root, "install");
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(child.line(), "start") << "trial " << trial;
        spinFor(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, static_cast<long>(window.count()))(gen)));
        int status = 0;
        auto rest = child.kill(status);
        ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial << " status " << status;
        const bool installed = !rest.empty() && rest.front() == "installed";

        // The backup before the store opens again (a start without one makes one).
        const bool backedUp = fsys::exists(run.backup()) && fsys::file_size(run.backup()) > 0;
        if (backedUp) {
            ASSERT_EQ(integrityOf(run.backup()), "ok") << "trial " << trial;
            auto rows = rowsIn(run.backup());
            ASSERT_EQ(installKeysIn([&](const std::string& k) { return rows[k]; }), kInstallKeys)
                << "trial " << trial;
        }
        auto so = run.open();
        ASSERT_EQ(run.engine().openErrFlg, 0) << "trial " << trial;
        ASSERT_EQ(run.engine().autoRekabari, 0) << "trial " << trial;
        ASSERT_EQ(integrityOf(run.working()), "ok") << "trial " << trial;
        int held = installKeysIn([&](const std::string& k) { return so->data.get(k).toString(); });
        ASSERT_TRUE(held == 0 || held == kInstallKeys) << "trial " << trial << ": " << held;
        if (installed || backedUp) {
            ASSERT_EQ(held, kInstallKeys) << "trial " << trial;
        }
        ASSERT_EQ(so->data.contains("pad"), held == kInstallKeys) << "trial " << trial;
        (held == 0 ? none : backedUp ? copied : committed) += 1;
        MySqlLite::forgetAll();
    }
    RecordProperty("killed_before_the_commit", none);
    RecordProperty("killed_before_the_first_copy", committed);
    RecordProperty("killed_after_it", copied);
}

}  // namespace
}  // namespace zemdo::test
