// Kills a writing child process with SIGKILL at random points of its flushes and backup copies,
// hundreds of times over one data folder. After every kill the store must open (directly or
// through its restore), pass an integrity check, and hold one whole generation no older than the
// last one whose flush returned.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "StoreFixture.h"
#include "game/system/SqlConnection.h"

namespace zemdo::test {
namespace {

constexpr int kTrials = 220;

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its stdout
    std::string pending;

    explicit Child(const fsys::path& root) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            std::string arg = root.string();
            ::execl(STORE_CRASH_CHILD, STORE_CRASH_CHILD, arg.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        out = fds[0];
    }
    ~Child() {
        if (out >= 0) ::close(out);
    }

    // The next reported generation; -1 when the child has ended.
    int next() {
        while (true) {
            if (auto at = pending.find('\n'); at != std::string::npos) {
                int g = std::stoi(pending.substr(0, at));
                pending.erase(0, at + 1);
                return g;
            }
            char buf[256];
            ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return -1;
            pending.append(buf, static_cast<std::size_t>(n));
        }
    }

    // Kills the child; answers the last generation it reported, and its wait status.
    int kill(int lastSeen, int& status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        for (int g = next(); g >= 0; g = next()) lastSeen = g;
        return lastSeen;
    }
};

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
        auto spin = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(gen));
        for (auto until = std::chrono::steady_clock::now() + spin;
             std::chrono::steady_clock::now() < until;) {
        }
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
        }
    }
    EXPECT_GT(acked, kTrials);
    EXPECT_EQ(restored, 0) << "no kill should have damaged the working file";
}

}  // namespace
}  // namespace zemdo::test
