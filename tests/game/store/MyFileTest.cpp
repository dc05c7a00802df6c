// The object file: records one after the other, the first one read back.

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "game/lib/MyFile.h"
#include "runtime/core/ValueCodec.h"

namespace zemdo::test {
namespace {

using rt::Value;

// Writes, appends, reads and deletes object files through MyFile and checks the outcome both
// through its own answers and on disk under run.storage, with a StoreRun set up before the first
// MyFile in each test.
TEST(MyFile, AppendsKeepTheFirstValueForRead) {
    StoreRun run;
    MyFile f("pic/shot.bin");
    EXPECT_FALSE(f.exists());
    ASSERT_TRUE(f.write_append(Value(rt::Array{1, "a"})));
    ASSERT_TRUE(f.write_append(Value("second")));
    EXPECT_TRUE(sameValue(f.read(), Value(rt::Array{1, "a"})));
    // write_new must drop both earlier records: the size check allows the encoding of 2.5 and not
    // one byte of an old tail.
    ASSERT_TRUE(f.write_new(Value(2.5)));
    EXPECT_TRUE(sameValue(f.read(), Value(2.5)));
    EXPECT_EQ(fsys::file_size(run.storage / "pic/shot.bin"),
              rt::ValueCodec::encode(Value(2.5)).size());
}

TEST(MyFile, MissingFileReadsNullAndDeletesQuietly) {
    StoreRun run;
    MyFile f("none.bin");
    EXPECT_TRUE(f.read().isNull());
    f._delete();
    EXPECT_FALSE(f.exists());
    f.write_new(Value(true));
    f._delete();
    EXPECT_FALSE(fsys::exists(run.storage / "none.bin"));
}

TEST(MyFile, DamagedOrEscapingFilesAreRefused) {
    StoreRun run;
    writeFile(run.storage / "bad.bin", "\x01\x07\x7f");  // a text record cut short
    EXPECT_TRUE(MyFile("bad.bin").read().isNull());
    // The path climbs from run.storage into run.root, so the write has to answer false and also
    // leave nothing at the target.
    MyFile outside("../outside.bin");
    EXPECT_FALSE(outside.write_new(Value(1)));
    EXPECT_FALSE(fsys::exists(run.root / "outside.bin"));
}

}  // namespace
}  // namespace zemdo::test
