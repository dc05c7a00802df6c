/*
 * Tests file access under two roots, a writable storage folder and a package folder, on real
 * temporary folders. Each case builds a fresh tree, runs an operation and compares a snapshot of
 * the whole tree with the expected one, so stray or missing files show up as well as wrong
 * content. Path and link cases check that a refused path changes nothing and logs the refusal. The
 * last tests cover the order of folder syncs, long names, leftover temporary files and the
 * atomic-write helper alone. Log sinks and sync observers are global, so each test that sets one
 * must reset it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/fs/AtomicFile.h"
#include "runtime/fs/FileSystem.h"

namespace {
namespace fsys = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the fixture.
struct TempFolder {
    fsys::path path;
    TempFolder() {
        std::string pattern = (fsys::temp_directory_path() / "rt-fs-XXXXXX").string();
        // mkdtemp() fills in the XXXXXX within this buffer, so it has to be writable and end with
        // a zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path = ::mkdtemp(name.data());
    }
    ~TempFolder() {
        // With an error code remove_all() reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        fsys::remove_all(path, ec);
    }
};

// Creates missing parent folders and replaces earlier content. The temporary stream closes the
// file before the function returns.
void put(const fsys::path& p, const std::string& content) {
    fsys::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so a comparison with real content fails
// without an exception.
std::string contentOf(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below a folder, by relative path; folders appear as "<name>/".
std::map<std::string, std::string> snapshot(const fsys::path& root) {
    std::map<std::string, std::string> files;
    // Linked folders are listed but not entered, which is the iterator's default; a target is
    // covered only if it lies below the root itself.
    for (const auto& e : fsys::recursive_directory_iterator(root)) {
        auto rel = fsys::relative(e.path(), root).string();
        if (e.is_directory())
            files[rel + "/"] = "";
        else
            files[rel] = contentOf(e.path());
    }
    return files;
}

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

struct FilesFixture {
    TempFolder top;
    // Members are initialised in the order of declaration: both paths need top, and files needs
    // both paths.
    fsys::path storage = top.path / "storage";
    fsys::path package = top.path / "package";
    std::vector<std::string> logs;
    rt::FileSystem files{storage, package};

    FilesFixture() {
        // The sink holds a pointer to this fixture, so the fixture has to stay at one address.
        // Messages logged while files was being constructed are not collected.
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
        put(storage / "old.bin", "old");
        fsys::create_directories(storage / "folder");
        put(storage / "folder" / "inner.txt", "inner");
        put(package / "seed.bin", "seed");
        put(package / "textfile" / "stageData.txt", "no\tname\n");
    }
    // The destructor body runs before the members are destroyed, so the global sink is gone before
    // the list it writes to.
    ~FilesFixture() { rt::setLogSink({}); }
};

// --- operations that change the storage folder: result and the folder's state afterwards

struct OpCase {
    const char* name;
    // The operations take a const FileSystem: changing files on disk does not change the object.
    std::function<bool(const rt::FileSystem&)> op;
    bool ok;
    // Lists the entire storage folder, so a row also fails on side effects away from the path it
    // names.
    std::map<std::string, std::string> storageAfter;
};

// Mirrors what the FilesFixture constructor puts into storage; a change to one needs the same
// change in the other.
const std::map<std::string, std::string> kUntouched = {
    {"old.bin", "old"}, {"folder/", ""}, {"folder/inner.txt", "inner"}};

// Builds an expected state from a base by value, leaving the base intact. Removals come after
// changes, so a name in both lists ends up absent.
std::map<std::string, std::string> with(std::map<std::string, std::string> base,
                                        std::map<std::string, std::string> changes,
                                        std::vector<std::string> gone = {}) {
    for (auto& [k, v] : changes) base[k] = v;
    for (auto& k : gone) base.erase(k);
    return base;
}

class FileOps : public ::testing::TestWithParam<OpCase> {};

TEST_P(FileOps, ResultAndStorageAfterwards) {
    // Each row gets its own tree, so rows cannot affect one another.
    FilesFixture f;
    const auto& c = GetParam();
    EXPECT_EQ(c.op(f.files), c.ok);
    // No temporary file is ever left behind.
    EXPECT_EQ(snapshot(f.storage), c.storageAfter);
}

// The result says whether the wanted state holds afterwards: removing a file that does not exist
// succeeds, since it is absent either way. Folders are refused as a source of a copy and as a
// target of a write or removal, and must keep their content.
INSTANTIATE_TEST_SUITE_P(
    Table, FileOps,
    ::testing::Values(
        OpCase{"CopyPackageFileToStorage",
               [](const rt::FileSystem& fs) {
                   return fs.copy(rt::FileRoot::Package, "seed.bin", "seed.bin");
               },
               true, with(kUntouched, {{"seed.bin", "seed"}})},
        OpCase{"CopyOverwritesExisting",
               [](const rt::FileSystem& fs) {
                   return fs.copy(rt::FileRoot::Package, "seed.bin", "old.bin");
               },
               true, with(kUntouched, {{"old.bin", "seed"}})},
        OpCase{"CopyWithinStorageIntoNewFolders",
               [](const rt::FileSystem& fs) {
                   // Missing parent folders of the target are created, so both a/ and a/b/ appear
                   // in the expected state.
                   return fs.copy(rt::FileRoot::Storage, "old.bin", "a/b/old.bak");
               },
               true, with(kUntouched, {{"a/", ""}, {"a/b/", ""}, {"a/b/old.bak", "old"}})},
        OpCase{"CopyMissingSourceCreatesNothing",
               [](const rt::FileSystem& fs) {
                   // The source has to be found before anything is created, or an empty target or
                   // temporary file would be left.
                   return fs.copy(rt::FileRoot::Package, "none.bin", "none.bin");
               },
               false, kUntouched},
        OpCase{"CopyFolderIsRefused",
               [](const rt::FileSystem& fs) {
                   return fs.copy(rt::FileRoot::Storage, "folder", "folder2");
               },
               false, kUntouched},
        OpCase{"WriteReplacesContent",
               [](const rt::FileSystem& fs) { return fs.writeBytes("old.bin", bytesOf("new!")); },
               true, with(kUntouched, {{"old.bin", "new!"}})},
        OpCase{"WriteEmptyFile",
               [](const rt::FileSystem& fs) { return fs.writeBytes("empty.bin", {}); }, true,
               with(kUntouched, {{"empty.bin", ""}})},
        OpCase{"WriteOverFolderFails",
               [](const rt::FileSystem& fs) { return fs.writeBytes("folder", bytesOf("x")); },
               false, kUntouched},
        OpCase{"RemoveExisting", [](const rt::FileSystem& fs) { return fs.remove("old.bin"); },
               true, with(kUntouched, {}, {"old.bin"})},
        OpCase{"RemoveMissingIsNoFault",
               [](const rt::FileSystem& fs) { return fs.remove("none.bin"); }, true, kUntouched},
        OpCase{"RemoveFolderIsRefused",
               [](const rt::FileSystem& fs) { return fs.remove("folder"); }, false, kUntouched},
        OpCase{"RemoveStorageFolderItselfIsRefused",
               [](const rt::FileSystem& fs) { return fs.remove(""); }, false, kUntouched}),
    [](const auto& p) { return std::string(p.param.name); });

// --- queries

TEST(FileQueries, SizeTimeExistsAndListing) {
    FilesFixture f;
    EXPECT_EQ(f.files.size(rt::FileRoot::Package, "seed.bin"), 4u);
    // The same relative name under the other root is a different file. A missing file has no size
    // at all, which is distinct from a size of 0.
    EXPECT_EQ(f.files.size(rt::FileRoot::Storage, "seed.bin"), std::nullopt);
    EXPECT_TRUE(f.files.exists(rt::FileRoot::Package, "textfile/stageData.txt"));
    EXPECT_FALSE(f.files.exists(rt::FileRoot::Storage, "textfile/stageData.txt"));

    // The two entries are the access and the modification time. 1700000000 s and 250000000 ns make
    // 1700000000250 ms, so the part below a second must survive the conversion.
    timespec times[2] = {{1700000000, 250000000}, {1700000000, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (f.storage / "old.bin").c_str(), times, 0), 0);
    EXPECT_EQ(f.files.modificationTimeMs(rt::FileRoot::Storage, "old.bin"), 1700000000250.0);
    EXPECT_EQ(f.files.modificationTimeMs(rt::FileRoot::Storage, "none.bin"), std::nullopt);

    // The listing is one level deep, with bare names and no mark on folders. A file system
    // promises no order, so the fixed order expected here has to come from list().
    EXPECT_EQ(f.files.list(rt::FileRoot::Package),
              (std::vector<std::string>{"seed.bin", "textfile"}));
    EXPECT_EQ(f.files.list(rt::FileRoot::Storage, "folder"),
              (std::vector<std::string>{"inner.txt"}));
    // Listing a file is a failure, not an empty folder.
    EXPECT_EQ(f.files.list(rt::FileRoot::Storage, "old.bin"), std::nullopt);

    auto bytes = f.files.readBytes(rt::FileRoot::Package, "seed.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, bytesOf("seed"));
    EXPECT_EQ(f.files.readBytes(rt::FileRoot::Package, "none.bin"), std::nullopt);
    EXPECT_EQ(f.files.textFile("stageData.txt"), f.package / "textfile" / "stageData.txt");
    // This path would still end inside the package folder, yet it is refused because it climbs out
    // of the text folder.
    EXPECT_EQ(f.files.textFile("../seed.bin"), std::nullopt);
}

TEST(FileQueries, EnsureStorageDirectoryCreatesParents) {
    TempFolder top;
    // Two levels of the storage path are missing, and the package folder does not exist either;
    // neither may stop the storage folder from being created.
    rt::FileSystem files(top.path / "a" / "b", top.path / "pkg");
    EXPECT_TRUE(files.ensureStorageDirectory());
    EXPECT_TRUE(fsys::is_directory(top.path / "a" / "b"));
    EXPECT_TRUE(files.writeBytes("x.bin", bytesOf("x")));
}

TEST(FileQueries, FreeSpaceComesFromTheProbeForTheStorageFolder) {
    TempFolder top;
    fsys::path asked;
    // The third argument replaces the real disk query, so the answer does not depend on the
    // machine. The lambda also records which folder it was asked about.
    rt::FileSystem files(top.path / "s", top.path / "p", [&](const fsys::path& folder) {
        asked = folder;
        return std::optional<std::uint64_t>(123456789u);
    });
    EXPECT_EQ(files.freeSpace(), 123456789u);
    EXPECT_EQ(asked, top.path / "s");

    // A probe that cannot tell is passed on as no value rather than as zero bytes free.
    rt::FileSystem unknown(top.path / "s", top.path / "p",
                           [](const fsys::path&) { return std::optional<std::uint64_t>(); });
    EXPECT_EQ(unknown.freeSpace(), std::nullopt);
}

TEST(FileQueries, DefaultProbeReportsAMissingVolumeAsUnknown) {
    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    rt::FileSystem files("/nonexistent-rt-fs-folder/x", "/nonexistent-rt-fs-folder/y");
    EXPECT_EQ(files.freeSpace(), std::nullopt);
    // The sink refers to the local list, and the assertion below may leave the function early, so
    // the sink is removed first.
    rt::setLogSink({});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("[FileSystem] <ERROR> freeSpace() @ "), std::string::npos);
}

// --- confinement: every operation refuses a path that leaves its folder

struct PathCase {
    const char* name;
    std::string path;
    // The expected answer of both the text check and resolve(), which must agree as long as no
    // links are involved.
    bool confined;
};

class Confinement : public ::testing::TestWithParam<PathCase> {};

TEST_P(Confinement, RefusedPathsReachNothing) {
    FilesFixture f;
    const auto& c = GetParam();
    EXPECT_EQ(rt::FileSystem::isConfined(c.path), c.confined);
    EXPECT_EQ(f.files.resolve(rt::FileRoot::Storage, c.path).has_value(), c.confined);
    // Accepted paths stop here; what follows expects every operation to fail.
    if (c.confined) return;
    // Covers the parent of both roots, so a file written beside the storage folder would be
    // noticed too.
    auto before = snapshot(f.top.path);
    f.logs.clear();
    EXPECT_FALSE(f.files.writeBytes(c.path, bytesOf("escaped")));
    EXPECT_FALSE(f.files.copy(rt::FileRoot::Package, "seed.bin", c.path));
    // The source of a copy is checked as well as the target, or a copy could bring an outside file
    // into storage.
    EXPECT_FALSE(f.files.copy(rt::FileRoot::Package, c.path, "stolen.bin"));
    EXPECT_FALSE(f.files.remove(c.path));
    EXPECT_FALSE(f.files.exists(rt::FileRoot::Package, c.path));
    EXPECT_EQ(f.files.readBytes(rt::FileRoot::Package, c.path), std::nullopt);
    EXPECT_EQ(snapshot(f.top.path), before);
    ASSERT_FALSE(f.logs.empty());
    // Every message has to be the refusal itself: another error would mean that an operation went
    // on to touch the disk with the path.
    for (const auto& line : f.logs)
        EXPECT_EQ(line.rfind("[FileSystem] <ERROR> resolve() @ refused", 0), 0u) << line;
}

// Any component equal to two dots is refused, even in folder/.., which would stay inside. The dots
// in a..b are part of a name and are accepted. In EmbeddedNul the 12 characters are old.bin, a
// zero and ../x; a C call would stop at the zero and see only old.bin.
INSTANTIATE_TEST_SUITE_P(
    Table, Confinement,
    ::testing::Values(PathCase{"Parent", "../storage/old.bin", false},
                      PathCase{"ParentAfterDescent", "folder/../../package/seed.bin", false},
                      PathCase{"TrailingParent", "folder/..", false},
                      PathCase{"BareParent", "..", false},
                      PathCase{"Absolute", "/etc/passwd", false},
                      PathCase{"EmbeddedNul", std::string("old.bin\0../x", 12), false},
                      PathCase{"Plain", "old.bin", true},
                      PathCase{"Nested", "folder/inner.txt", true},
                      PathCase{"CurrentFolder", "./old.bin", true},
                      PathCase{"DotsInsideName", "a..b", true}, PathCase{"FolderItself", "", true}),
    [](const auto& p) { return std::string(p.param.name); });

// --- confinement with links: a link inside the storage folder that leads outside reaches nothing

struct LinkCase {
    const char* name;
    std::string path;
    bool confined;
};

class LinkConfinement : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkConfinement, LinksLeadingOutsideAreRefused) {
    FilesFixture f;
    const auto& c = GetParam();
    // Outside the storage folder but still below top, so the snapshots catch any change to it.
    const fsys::path outside = f.top.path / "outside";
    put(outside / "secret.txt", "secret");
    fsys::create_directory_symlink(outside, f.storage / "link");
    fsys::create_symlink(outside / "secret.txt", f.storage / "file-link");
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // the storage folder's own subfolder.
    fsys::create_directory_symlink("folder", f.storage / "inner-link");
    // The text of each path looks harmless, so the refusal has to come from following the links on
    // disk.
    ASSERT_TRUE(rt::FileSystem::isConfined(c.path)) << "the text alone is confined";
    EXPECT_EQ(f.files.resolve(rt::FileRoot::Storage, c.path).has_value(), c.confined);
    if (c.confined) {
        // Accepted rows are expected to read the fixture's inner.txt; a new one must lead to the
        // same content.
        EXPECT_EQ(f.files.readBytes(rt::FileRoot::Storage, c.path), bytesOf("inner"));
        return;
    }
    auto before = snapshot(f.top.path);
    f.logs.clear();
    EXPECT_EQ(f.files.readBytes(rt::FileRoot::Storage, c.path), std::nullopt);
    EXPECT_FALSE(f.files.exists(rt::FileRoot::Storage, c.path));
    EXPECT_FALSE(f.files.writeBytes(c.path, bytesOf("escaped")));
    EXPECT_FALSE(f.files.copy(rt::FileRoot::Package, "seed.bin", c.path));
    // Reading through a link is refused for copies too, so the outside content cannot be brought
    // in under a plain name.
    EXPECT_FALSE(f.files.copy(rt::FileRoot::Storage, c.path, "stolen.bin"));
    EXPECT_FALSE(f.files.remove(c.path));
    EXPECT_EQ(f.files.list(rt::FileRoot::Storage, c.path), std::nullopt);
    EXPECT_EQ(snapshot(f.top.path), before);
    ASSERT_FALSE(f.logs.empty());
    for (const auto& line : f.logs)
        EXPECT_EQ(line.rfind("[FileSystem] <ERROR> resolve() @ refused", 0), 0u) << line;
}

// Two rows name files that do not exist yet, one of them below a missing folder. The existing part
// of the path must be resolved on its own, since the full path cannot be.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkConfinement,
    ::testing::Values(LinkCase{"FileBehindAFolderLink", "link/secret.txt", false},
                      LinkCase{"NewFileBehindAFolderLink", "link/new.bin", false},
                      LinkCase{"NewFolderBehindAFolderLink", "link/deeper/new.bin", false},
                      LinkCase{"FolderLinkItself", "link", false},
                      LinkCase{"FileLink", "file-link", false},
                      LinkCase{"LinkWithinTheFolder", "inner-link/inner.txt", true}),
    [](const auto& p) { return std::string(p.param.name); });

// --- crash safety of writes

// Each new folder is synced into its parent before the file's own folder is synced, so a
// power loss cannot take the renamed file away with a folder that was never recorded.
TEST(DurableWrites, EveryNewFolderIsSyncedIntoItsParent) {
    FilesFixture f;
    std::vector<fsys::path> synced;
    // The observer receives the folders in the order in which they are synced, and that order is
    // what the test compares.
    rt::setFolderSyncObserver([&](const fsys::path& p) { synced.push_back(p); });
    EXPECT_TRUE(f.files.writeBytes("a/b/c.bin", bytesOf("c")));
    // Removed before the checks because it refers to the local vector.
    rt::setFolderSyncObserver({});
    // Syncing storage records a, syncing a records b, and syncing b records the file. The storage
    // folder already existed, so its own parent is not in the list.
    EXPECT_EQ(synced, (std::vector<fsys::path>{f.storage, f.storage / "a", f.storage / "a" / "b"}));
    EXPECT_EQ(contentOf(f.storage / "a" / "b" / "c.bin"), "c");
}

// The temporary name stays within the file-name limit, so a valid long name can be written.
TEST(DurableWrites, LongestNamesAreWritable) {
    FilesFixture f;
    // 255 bytes is the usual limit for one name, so a temporary name cannot simply append to it.
    // The last name has a three-byte character after 199 letters: cutting it to 200 or 201 bytes
    // would split that character.
    for (const std::string& name :
         {std::string(250, 'n'), std::string(255, 'n'), std::string(199, 'a') + "\u3042" + "b"}) {
        EXPECT_TRUE(f.files.writeBytes(name, bytesOf("long"))) << name.size();
        EXPECT_EQ(contentOf(f.storage / name), "long");
    }
    // Three new files on top of the initial entries; a leftover temporary file would raise the
    // count.
    EXPECT_EQ(snapshot(f.storage).size(), kUntouched.size() + 3) << "no temporary file left";
}

// Temporary files of interrupted writes are removed when the storage folder is opened; other
// files, even with similar names, are kept.
TEST(DurableWrites, StaleTemporariesAreRemovedAtOpen) {
    FilesFixture f;
    // A leftover has a leading dot and ends in .tmp- plus six characters. The kept files each miss
    // one part: no leading dot, five characters, or more text after them.
    put(f.storage / ".save.bin.tmp-Ab12Cd", "torn");
    // The clean-up has to reach subfolders, since writes there leave their temporary files beside
    // the target.
    put(f.storage / "folder" / ".x.tmp-ZZZZZZ", "torn");
    put(f.storage / "keep.tmp-Ab12Cd", "kept");
    put(f.storage / ".keep.tmp-Ab12C", "kept");
    put(f.storage / ".keep.tmp-Ab12Cd.bak", "kept");
    EXPECT_TRUE(f.files.ensureStorageDirectory());
    EXPECT_EQ(snapshot(f.storage), with(kUntouched, {{"keep.tmp-Ab12Cd", "kept"},
                                                     {".keep.tmp-Ab12C", "kept"},
                                                     {".keep.tmp-Ab12Cd.bak", "kept"}}));
    // One message for each of the two files removed, and none for those kept.
    EXPECT_EQ(f.logs.size(), 2u);
}

// --- the atomic-write helper on its own

TEST(AtomicFile, FailureLeavesTargetAndNoTemporaryFile) {
    TempFolder top;
    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    put(top.path / "db", "good");
    // The helper does not create parent folders, so a missing one makes the write fail.
    EXPECT_FALSE(rt::writeFileAtomically(top.path / "missing" / "db", bytesOf("x")));
    // There is no db.tmp yet, so nothing can take the place of db and the commit reports failure.
    EXPECT_FALSE(rt::commitFile(top.path / "db.tmp", top.path / "db"));
    put(top.path / "db.tmp", "newer");
    // With the source present the same call replaces db and uses up db.tmp, which is why the
    // snapshot below holds a single file.
    EXPECT_TRUE(rt::commitFile(top.path / "db.tmp", top.path / "db"));
    rt::setLogSink({});
    EXPECT_EQ(snapshot(top.path), (std::map<std::string, std::string>{{"db", "newer"}}));
    // The two failed calls account for both messages; the successful commit adds none.
    EXPECT_EQ(logs.size(), 2u);
}

}  // namespace
