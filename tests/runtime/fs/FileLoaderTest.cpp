/*
 * Checks that file loads answer through the event loop and never from inside load(), and that
 * UTF-8 validation accepts exactly the well-formed sequences. The fixture writes sample files to a
 * temporary package folder and hooks a loader's three callbacks so that each adds a line to one
 * shared list. Tests start a load, confirm that the list is still empty, then turn the loop until
 * something arrives. Further cases cover failures, loads that are closed or replaced, and a loader
 * destroyed by its own handler.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/fs/FileLoader.h"
#include "runtime/fs/FileSystem.h"

namespace {
namespace fsys = std::filesystem;

struct LoaderFixture : ::testing::Test {
    fsys::path top;
    rt::EventLoop loop;
    std::unique_ptr<rt::FileSystem> files;
    std::vector<std::string> seen;  // "bytes:<n>", "text:<text>", "error:<message>"

    void SetUp() override {
        std::string pattern = (fsys::temp_directory_path() / "rt-load-XXXXXX").string();
        // mkdtemp() writes the final name over the XXXXXX in place, so it needs a writable buffer
        // with a terminating zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        top = ::mkdtemp(name.data());
        fsys::create_directories(top / "pkg" / "textfile");
        // The text begins with a byte order mark, which the loader is expected to strip. The
        // stream is a temporary, so the file is closed and complete at the end of the statement.
        std::ofstream(top / "pkg" / "textfile" / "scenarioData.txt", std::ios::binary)
            << "\xEF\xBB\xBF司会\tようこそ\n";
        // The explicit length is needed because the first byte is zero, where a plain literal
        // would end.
        std::ofstream(top / "pkg" / "blob.bin", std::ios::binary) << std::string("\0\xFF\x01", 3);
        // 0xE9 opens a three-byte sequence in UTF-8, but the file ends there, so decoding it as
        // text must fail.
        std::ofstream(top / "pkg" / "latin1.txt", std::ios::binary) << "caf\xE9";
        files = std::make_unique<rt::FileSystem>(top / "data", top / "pkg");
    }
    void TearDown() override { fsys::remove_all(top); }

    void hook(rt::FileLoader& l) {
        l.onBytes = [this](std::vector<std::uint8_t> b) {
            seen.push_back("bytes:" + std::to_string(b.size()));
        };
        l.onText = [this](std::string t) { seen.push_back("text:" + t); };
        l.onError = [this](const std::string& m) { seen.push_back("error:" + m); };
    }
    // Delivers until something arrives; answers the number of deliver() calls it took.
    int deliverUntilSeen(int limit = 5) {
        for (int n = 1; n <= limit; ++n) {
            loop.deliver();
            // Looks at the whole list, so entries from an earlier load would end the wait at once.
            if (!seen.empty()) return n;
        }
        return -1;
    }
};

TEST_F(LoaderFixture, LoadStartedInsideATurnCompletesOnALaterTurn) {
    rt::FileLoader loader(loop);
    hook(loader);
    loop.schedule(0, [&] {
        loader.load(*files, rt::FileRoot::Package, "blob.bin", rt::FileLoader::Format::Bytes);
    });
    loop.deliver();  // runs the timer that starts the load
    // The turn that starts a load must not also deliver its result, even though the loop is
    // already running.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(loader.loading());
    EXPECT_GE(deliverUntilSeen(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"bytes:3"}));
    EXPECT_FALSE(loader.loading());
}

TEST_F(LoaderFixture, NothingArrivesInsideLoadItself) {
    rt::FileLoader loader(loop);
    hook(loader);
    loader.load(*files->textFile("scenarioData.txt"), rt::FileLoader::Format::Text);
    EXPECT_TRUE(seen.empty());
    EXPECT_GT(deliverUntilSeen(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"text:司会\tようこそ\n"}));
}

struct FailCase {
    const char* name;
    std::string relative;
    rt::FileLoader::Format format;
    std::string messageStart;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from LoaderFixture.
class LoaderErrors : public LoaderFixture, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LoaderErrors, ErrorEventOnALaterTurn) {
    const auto& c = GetParam();
    rt::FileLoader loader(loop);
    hook(loader);
    loader.load(*files, rt::FileRoot::Package, c.relative, c.format);
    // Even a path that is refused outright is reported on a later turn, so callers see one order
    // of events for every outcome.
    EXPECT_TRUE(seen.empty());
    EXPECT_GT(deliverUntilSeen(), 0);
    ASSERT_EQ(seen.size(), 1u);
    // Searching backwards from position 0 is a starts-with test, which leaves the rest of the
    // message free.
    EXPECT_EQ(seen[0].rfind("error:" + c.messageStart, 0), 0u) << seen[0];
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderErrors,
    ::testing::Values(
        FailCase{"MissingFile", "textfile/none.txt", rt::FileLoader::Format::Text, "no such file"},
        FailCase{"MissingFileAsBytes", "none.bin", rt::FileLoader::Format::Bytes, "no such file"},
        FailCase{"FolderIsNoFile", "textfile", rt::FileLoader::Format::Bytes, "no such file"},
        FailCase{"NotUtf8", "latin1.txt", rt::FileLoader::Format::Text, "not UTF-8"},
        FailCase{"RefusedPath", "../pkg/blob.bin", rt::FileLoader::Format::Bytes, "path refused"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LoaderFixture, ClosedReplacedOrDestroyedLoadsStaySilent) {
    auto loader = std::make_unique<rt::FileLoader>(loop);
    hook(*loader);
    loader->load(*files, rt::FileRoot::Package, "blob.bin", rt::FileLoader::Format::Bytes);
    loader->close();
    EXPECT_EQ(deliverUntilSeen(), -1);

    // A second load replaces the first: only the second answers.
    loader->load(*files, rt::FileRoot::Package, "none.bin", rt::FileLoader::Format::Bytes);
    // The missing file has one turn to make progress but must not have answered yet; its error
    // would otherwise show up in the list below.
    loop.deliver();
    loader->load(*files, rt::FileRoot::Package, "blob.bin", rt::FileLoader::Format::Bytes);
    EXPECT_GT(deliverUntilSeen(), 0);
    for (int i = 0; i < 3; ++i) loop.deliver();  // the dropped load never shows up later either
    EXPECT_EQ(seen, (std::vector<std::string>{"bytes:3"}));

    // Needed before the last wait, which expects silence and would otherwise find the earlier
    // entry.
    seen.clear();
    loader->load(*files, rt::FileRoot::Package, "blob.bin", rt::FileLoader::Format::Bytes);
    // The load is still pending here, so the loop must not call back into the destroyed loader.
    loader.reset();
    EXPECT_EQ(deliverUntilSeen(), -1);
}

// A handler may destroy the loader; what it captured stays alive until it returns.
TEST_F(LoaderFixture, HandlerThatDestroysTheLoaderKeepsItsCapturesUntilItReturns) {
    // Reports its own destruction through the flag. Copying is disabled, so the flag is set by the
    // one object under test.
    struct Probe {
        explicit Probe(bool* g) : gone(g) {}
        Probe(const Probe&) = delete;
        Probe& operator=(const Probe&) = delete;
        ~Probe() { *gone = true; }
        bool* gone;
    };
    bool gone = false;
    // Starts as true so that the check below fails if the handler never runs.
    bool goneInside = true;
    auto loader = std::make_unique<rt::FileLoader>(loop);
    auto probe = std::make_shared<Probe>(&gone);
    // The probe is captured by value and lives as long as the handler does; everything else is
    // captured by reference.
    loader->onText = [&, probe](std::string) {
        // Destroys the loader, and with it the onText member, while that very handler is running.
        // The flag read next tells whether the captures went with it.
        loader.reset();
        goneInside = gone;
        seen.push_back("text");
    };
    // Leaves the handler's capture as the only owner of the probe.
    probe.reset();
    loader->load(*files->textFile("scenarioData.txt"), rt::FileLoader::Format::Text);
    EXPECT_GT(deliverUntilSeen(), 0);
    EXPECT_FALSE(goneInside);
    EXPECT_TRUE(gone);
}

struct Utf8Case {
    const char* name;
    // A std::string made from a literal stops at the first zero byte, so the NulIsAscii row passes
    // its length of 11: eight letters, the zero and two more.
    std::string bytes;
    bool valid;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, Validation) {
    EXPECT_EQ(rt::FileLoader::isUtf8(GetParam().bytes), GetParam().valid);
}

// The refused rows sit just past a limit: ED A0 80 would be U+D800, the first surrogate, and F4 90
// 80 80 would be U+110000. E0 9F BF would be U+07FF, which fits in two bytes and is therefore
// overlong.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8,
    ::testing::Values(Utf8Case{"Ascii", "abc", true}, Utf8Case{"Japanese", "「謎」", true},
                      Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"TruncatedAtEnd", "\xE3\x81", false},
                      Utf8Case{"StrayContinuation", "\x80", false},
                      Utf8Case{"Overlong", "\xC0\xAF", false},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"PastLastCodePoint", "\xF4\x90\x80\x80", false},
                      // The bounds of each lead byte's second byte.
                      Utf8Case{"LowestTwoBytes", "\xC2\x80", true},
                      Utf8Case{"OverlongTwoBytes", "\xC1\xBF", false},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x9F\xBF", false},
                      Utf8Case{"LowestThreeBytes", "\xE0\xA0\x80", true},
                      Utf8Case{"LastBeforeSurrogates", "\xED\x9F\xBF", true},
                      Utf8Case{"FirstAfterSurrogates", "\xEE\x80\x80", true},
                      Utf8Case{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", false},
                      Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"LeadPastF4", "\xF5\x80\x80\x80", false},
                      Utf8Case{"ThirdByteNotContinuation", "\xE3\x81\x41", false},
                      Utf8Case{"FourthByteNotContinuation", "\xF0\x9F\x98\x41", false},
                      // Long ASCII runs are read by the word: what follows one still counts.
                      Utf8Case{"InvalidAfterAsciiRun", "abcdefghijklmnop\xFF", false},
                      Utf8Case{"InvalidInsideAsciiRun", "abcdefg\x80hijklmnop", false},
                      Utf8Case{"KanaBetweenAsciiRuns", "abcdefghijk\xE3\x81\x82xyzxyzxyz", true},
                      Utf8Case{"TruncatedAfterAsciiRun", "abcdefgh\xF0\x9F\x98", false},
                      Utf8Case{"NulIsAscii", std::string("abcdefgh\0ij", 11), true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
