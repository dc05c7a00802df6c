// The compact form of the art manifests: the library read from the compact files is the one the
// JSON gives, symbol for symbol; a compact file that is damaged or older than its JSON is named
// in the log and the JSON is read and checked instead.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/library/CompactManifest.h"
#include "runtime/library/Library.h"
#include "runtime/library/ManifestParser.h"

namespace {

namespace fs = std::filesystem;
using rt::CompactManifest;
using ::testing::HasSubstr;

const fs::path kSource = ZEMDO_SOURCE_DIR;
const fs::path kFixtures = kSource / "tests/runtime/library/fixtures";

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A scratch folder per test, with the log captured.
struct CompactFixture : ::testing::Test {
    fs::path dir;
    std::vector<std::string> logs;

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() /
              ("zemdo-compact-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    void TearDown() override {
        rt::setLogSink({});
        fs::remove_all(dir);
    }
};

// Every symbol name of the manifests below `folder`, as the JSON gives them.
std::vector<std::string> symbolNames(const fs::path& folder) {
    std::string fault;
    std::vector<std::string> names;
    for (const auto& p : rt::Library::manifestFiles(folder, fault))
        for (const auto& s : rt::ManifestParser::parse(readBytes(p), p.string()).symbols)
            names.push_back(s.name);
    EXPECT_EQ(fault, "");
    return names;
}

// The two libraries hold the same symbols with the same manifest form and display definition.
void expectSameLibrary(const rt::Library& json, const rt::Library& compact,
                       const std::vector<std::string>& names) {
    ASSERT_EQ(json.size(), names.size());
    EXPECT_EQ(compact.size(), json.size());
    for (const std::string& n : names) {
        const rt::ArtSymbol* a = json.symbol(n);
        const rt::ArtSymbol* b = compact.symbol(n);
        ASSERT_NE(a, nullptr) << n;
        ASSERT_NE(b, nullptr) << n;
        EXPECT_TRUE(*a == *b) << n;
        const rt::ClipDef* da = json.find(n);
        const rt::ClipDef* db = compact.find(n);
        ASSERT_EQ(da == nullptr, db == nullptr) << n;
        if (da) {
            EXPECT_TRUE(*da == *db) << n;
        }
    }
}

// --- the same library from both forms

struct FolderCase {
    const char* name;
    fs::path folder;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class SameLibrary : public CompactFixture, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(SameLibrary, FromTheCompactFilesAsFromTheJson) {
    fs::copy(GetParam().folder, dir, fs::copy_options::recursive);
    const std::vector<std::string> names = symbolNames(dir);
    ASSERT_FALSE(names.empty());

    rt::Library json;
    const auto fromJson = json.loadFolder(dir);
    ASSERT_TRUE(fromJson.ok()) << ::testing::PrintToString(fromJson.errors);
    EXPECT_EQ(fromJson.compactFiles, 0u);

    std::string fault;
    const std::size_t files = rt::Library::manifestFiles(dir, fault).size();
    EXPECT_EQ(CompactManifest::packFolder(dir, dir), std::vector<std::string>{});
    rt::Library compact;
    const auto fromCompact = compact.loadFolder(dir);
    ASSERT_TRUE(fromCompact.ok()) << ::testing::PrintToString(fromCompact.errors);
    EXPECT_EQ(fromCompact.compactFiles, files);
    expectSameLibrary(json, compact, names);
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

INSTANTIATE_TEST_SUITE_P(Compact, SameLibrary,
                         ::testing::Values(FolderCase{"ShippedArt", kSource / "assets/art"},
                                           FolderCase{"GoodFixtures", kFixtures / "good"},
                                           FolderCase{"EveryField", kFixtures / "compact"}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- bad input

const char* kManifest = R"({"symbols": [
  {"name": "x.A", "frames": 3, "labels": {"2": "open"},
   "children": [{"name": "_b", "symbol": "x.B"}], "look": {"caption": "old"}},
  {"name": "x.B", "kind": "picture", "width": 4, "height": 5}
]})";

// The compact file's body (after its header), to damage below the checksum.
std::string bodyOf(const std::string& file) {
    return file.substr(CompactManifest::kHeaderSize);
}

struct Damage {
    fs::path json, compact;
    std::string source() const { return readBytes(json); }
    std::string bytes() const { return readBytes(compact); }
    // A damaged body with a header that matches it, so the body's reader meets the damage.
    void reseal(const std::string& body) const {
        writeBytes(compact, CompactManifest::seal(body, source()));
    }
};

struct BadCase {
    const char* name;
    std::function<void(const Damage&)> damage;
    const char* said;                 // in the log line, after the compact file's name
    const char* jsonFault = nullptr;  // the JSON's own fault, when the damage broke it too
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadCompactFile : public CompactFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadCompactFile, IsNamedAndTheJsonIsReadInstead) {
    const BadCase& c = GetParam();
    const Damage d{dir / "x.json", dir / "x.artpack"};
    writeBytes(d.json, kManifest);
    ASSERT_EQ(CompactManifest::packFolder(dir, dir), std::vector<std::string>{});
    c.damage(d);

    rt::Library fromJson;
    const auto expected = fromJson.loadTexts({{d.json.string(), d.source()}});
    rt::Library lib;
    const auto r = lib.loadFolder(dir);
    EXPECT_EQ(r.compactFiles, 0u);
    ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
    EXPECT_THAT(logs[0], HasSubstr(d.compact.string() + ": "));
    EXPECT_THAT(logs[0], HasSubstr(c.said));
    EXPECT_THAT(logs[0], HasSubstr("reading " + d.json.string() + " instead"));
    EXPECT_EQ(r.errors, expected.errors);
    if (c.jsonFault) {
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_THAT(r.errors[0], HasSubstr(d.json.string() + ": "));
        EXPECT_THAT(r.errors[0], HasSubstr(c.jsonFault));
        EXPECT_EQ(lib.size(), 0u);
    } else {
        ASSERT_TRUE(r.ok());
        expectSameLibrary(fromJson, lib, {"x.A", "x.B"});
    }
}

void editJson(const Damage& d, const std::string& from, const std::string& to) {
    std::string text = d.source();
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    writeBytes(d.json, text);
}

INSTANTIATE_TEST_SUITE_P(
    Compact, BadCompactFile,
    ::testing::Values(
        // The JSON edited after its compact file was written: the new caption shows.
        BadCase{"OlderThanItsJson", [](const Damage& d) { editJson(d, "\"old\"", "\"new\""); },
                "older than its source"},
        // ... and the edit broke it: the JSON's fault, not the old art.
        BadCase{"OlderThanItsBrokenJson",
                [](const Damage& d) { editJson(d, "\"2\": \"open\"", "\"7\": \"open\""); },
                "older than its source", "label \"open\" on frame 7 is beyond the frame count 3"},
        BadCase{"Empty", [](const Damage& d) { writeBytes(d.compact, ""); },
                "truncated: 0 bytes, not a whole header"},
        BadCase{"HeaderCut",
                [](const Damage& d) { writeBytes(d.compact, d.bytes().substr(0, 20)); },
                "truncated: 20 bytes"},
        BadCase{"BodyCut",
                [](const Damage& d) {
                    const std::string b = d.bytes();
                    writeBytes(d.compact, b.substr(0, b.size() - 9));
                },
                "truncated or overlong"},
        BadCase{"NotACompactFile", [](const Damage& d) { writeBytes(d.compact, kManifest); },
                "not a compact manifest"},
        // A file of the first layout, which kept no set: refused, so the build writes it again.
        BadCase{"OlderVersion",
                [](const Damage& d) {
                    std::string b = d.bytes();
                    b[8] = 1;
                    writeBytes(d.compact, b);
                },
                "version 1, this build reads version 2"},
        BadCase{"NewerVersion",
                [](const Damage& d) {
                    std::string b = d.bytes();
                    b[8] = 3;
                    writeBytes(d.compact, b);
                },
                "version 3, this build reads version 2"},
        BadCase{"ByteFlipped",
                [](const Damage& d) {
                    std::string b = d.bytes();
                    b[b.size() / 2 + 24] ^= 0x10;
                    writeBytes(d.compact, b);
                },
                "damaged: the body does not match its checksum"},
        // The damage below sealed again: the body's own reader refuses it.
        BadCase{"SymbolCountPastTheEnd",
                [](const Damage& d) {
                    std::string b = bodyOf(d.bytes());
                    b.replace(0, 4, "\xff\xff\xff\x0f");
                    d.reseal(b);
                },
                "damaged at byte 4: bad count 268435455 of symbols: past the end"},
        BadCase{"UnknownKind",
                [](const Damage& d) {
                    std::string b = bodyOf(d.bytes());
                    ASSERT_EQ(b.substr(8, 3), "x.A");  // count, name length, name, kind
                    b[11] = 9;
                    d.reseal(b);
                },
                "damaged at byte 12: unknown kind 9"},
        BadCase{"ChildCountPastTheEnd",
                [](const Damage& d) {
                    std::string b = bodyOf(d.bytes());
                    // count, name, kind, size, frames, length, one label, no scripts, children
                    const std::size_t at = 4 + 7 + 1 + 16 + 4 + 8 + (4 + 4 + 8) + 4;
                    ASSERT_EQ(b.substr(at, 4), std::string("\x01\0\0\0", 4));
                    b.replace(at, 4, "\x00\x00\x01\x00", 4);
                    d.reseal(b);
                },
                "bad count 65536 of children: past the end"},
        BadCase{"FlagNotABool",
                [](const Damage& d) {
                    std::string b = bodyOf(d.bytes());
                    b[b.size() - 1] = 7;  // the last symbol's "has a text" flag
                    d.reseal(b);
                },
                "text must be 0 or 1, not 7"},
        BadCase{"BytesAfterTheLastSymbol",
                [](const Damage& d) { d.reseal(bodyOf(d.bytes()) + "tail"); },
                "4 bytes after the last symbol"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- a set that no longer matches what is loaded

// The packer checked a.json and b.json together. Each change below leaves every file that has a
// compact file still matching its JSON, yet what is loaded is no longer the set that was checked:
// the checks run again and report the fault.
struct SetCase {
    const char* name;
    std::function<void(const fs::path& dir, rt::Library& lib)> change;
    const char* fault;  // in the one error line
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangedSet : public CompactFixture, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ChangedSet, IsCheckedAgainAndTheFaultReported) {
    writeBytes(dir / "a.json", R"({"symbols": [
      {"name": "x.A", "children": [{"name": "_b", "symbol": "x.B"}]}]})");
    writeBytes(dir / "b.json",
               R"({"symbols": [{"name": "x.B", "kind": "picture", "width": 2, "height": 2}]})");
    ASSERT_EQ(CompactManifest::packFolder(dir, dir), std::vector<std::string>{});
    rt::Library whole;
    const auto r0 = whole.loadFolder(dir);
    ASSERT_TRUE(r0.ok()) << ::testing::PrintToString(r0.errors);
    EXPECT_EQ(r0.compactFiles, 2u);

    rt::Library lib;
    GetParam().change(dir, lib);
    const auto r = lib.loadFolder(dir);
    ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
    EXPECT_THAT(r.errors[0], HasSubstr(GetParam().fault));
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

INSTANTIATE_TEST_SUITE_P(
    Compact, ChangedSet,
    ::testing::Values(SetCase{"ManifestRemoved",
                              [](const fs::path& dir, rt::Library&) {
                                  fs::remove(dir / "b.json");
                                  fs::remove(dir / "b.artpack");
                              },
                              "a.json: symbol \"x.A\": child \"_b\": unknown symbol \"x.B\""},
                      SetCase{"ManifestAddedWithoutCompactFile",
                              [](const fs::path& dir, rt::Library&) {
                                  writeBytes(dir / "c.json", R"({"symbols": [{"name": "x.B"}]})");
                              },
                              "c.json: symbol \"x.B\": duplicate symbol, first in"},
                      // b's compact file from another packing, where it was checked without a.json.
                      SetCase{"CompactFileOfAnotherSet",
                              [](const fs::path& dir, rt::Library&) {
                                  const fs::path other = dir / "other";
                                  fs::create_directories(other);
                                  writeBytes(other / "b.json", R"({"symbols": [{"name": "x.C"}]})");
                                  ASSERT_EQ(CompactManifest::packFolder(other, other),
                                            std::vector<std::string>{});
                                  fs::rename(other / "b.json", dir / "b.json");
                                  fs::rename(other / "b.artpack", dir / "b.artpack");
                                  fs::remove_all(other);
                              },
                              "a.json: symbol \"x.A\": child \"_b\": unknown symbol \"x.B\""},
                      // The same set again, on top of a library that holds it.
                      SetCase{"LibraryNotEmpty",
                              [](const fs::path& dir, rt::Library& lib) {
                                  fs::create_directories(dir / "first");
                                  writeBytes(dir / "first/x.json",
                                             R"({"symbols": [{"name": "x.A"}]})");
                                  ASSERT_TRUE(lib.loadFiles({dir / "first/x.json"}).ok());
                                  fs::remove_all(dir / "first");
                              },
                              "a.json: symbol \"x.A\": duplicate symbol, first in"}),
    [](const auto& row) { return std::string(row.param.name); });

// No compact file beside the JSON: the JSON is read and nothing is said.
TEST_F(CompactFixture, AManifestWithoutACompactFileIsReadSilently) {
    writeBytes(dir / "x.json", kManifest);
    rt::Library lib;
    const auto r = lib.loadFolder(dir);
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.compactFiles, 0u);
    EXPECT_EQ(lib.size(), 2u);
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

// Every cut of a body is refused (never read past its end), and the whole one reads back to the
// bytes it came from.
TEST(CompactManifest, EveryCutOfABodyIsRefused) {
    const auto parsed =
        rt::ManifestParser::parse(readBytes(kFixtures / "compact/every_field.json"), "f.json");
    ASSERT_TRUE(parsed.errors.empty()) << ::testing::PrintToString(parsed.errors);
    const std::string body = CompactManifest::encodeBody(parsed.symbols);
    for (std::size_t n = 0; n < body.size(); ++n)
        EXPECT_FALSE(CompactManifest::decodeBody(body.substr(0, n), "f.json").ok()) << n;
    const auto whole = CompactManifest::decodeBody(body, "f.json");
    ASSERT_TRUE(whole.ok()) << whole.fault;
    EXPECT_TRUE(whole.symbols == parsed.symbols);
    EXPECT_EQ(CompactManifest::encodeBody(whole.symbols), body);
}

// A fault anywhere stops the packer before it writes: the build fails with the loader's lines.
TEST_F(CompactFixture, PackingRefusesBrokenArtAndWritesNothing) {
    fs::create_directories(dir / "in/sub");
    fs::copy(kFixtures / "good", dir / "in/sub");
    fs::copy(kFixtures / "bad/unknown_child_symbol.json", dir / "in");
    const std::vector<std::string> faults = CompactManifest::packFolder(dir / "in", dir / "out");
    ASSERT_FALSE(faults.empty());
    for (const std::string& f : faults)
        EXPECT_THAT(f, HasSubstr((dir / "in/unknown_child_symbol.json").string() + ": symbol "));
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_THAT(CompactManifest::packFolder(dir / "nowhere", dir / "out"),
                ::testing::ElementsAre(HasSubstr("cannot read the folder")));
}

}  // namespace
