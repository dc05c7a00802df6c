// The store's flush: which rows each change writes, what a restart reads back, the trace line,
// the backup mark and copy, and a statement failing inside a flush.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "game/system/SqlConnection.h"
#include "runtime/core/Log.h"
#include "runtime/core/ValueCodec.h"

namespace zemdo::test {
namespace {

using rt::Array;
using rt::Value;

// One stored row without its key. The type text tells how to read the value back: the cases below
// expect "P" for a scalar, "A" for a flat array, "AA" for an array inside an array and "VI" for a
// vector of Int. The defaulted comparison lets whole tables be compared as maps.
struct Row {
    std::optional<std::string> value;
    std::string type;
    bool operator==(const Row&) const = default;
};

// The table as a second connection reads it.
std::map<std::string, Row> rowsOf(const fsys::path& db) {
    // A separate connection sees only what has been committed, so rows still inside an open
    // transaction do not appear here.
    SqlConnection c;
    EXPECT_FALSE(c.open(db, SqlConnection::Mode::ReadOnly));
    SqlError err;
    SqlStatement s = c.prepare("SELECT key, value, type FROM etc_data_zemdo", err);
    EXPECT_FALSE(err) << err.fullText();
    // step() gives 100, SQLite's code for a row being ready, until the rows run out. Key and type
    // are dereferenced and must not be NULL, while a NULL value stays an empty optional.
    std::map<std::string, Row> rows;
    while (s.step() == 100) rows[*s.columnText(0)] = Row{s.columnText(1), *s.columnText(2)};
    return rows;
}

// Counts the store's trace lines.
struct TraceLog {
    std::vector<std::string> lines;
    TraceLog() {
        // The sink holds this object's address, so the log has to stay where it was built until
        // the destructor clears the sink.
        rt::setTraceSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~TraceLog() { rt::setTraceSink({}); }
};

// Used in failure messages, where the encoded bytes can tell apart values whose plain text might
// look alike.
std::string hexOf(const Value& v) {
    std::string out;
    // The unsigned type matters: a signed byte above 0x7f would give a negative index after the
    // shift. For 0x5a the two lookups give '5' and 'a'.
    for (unsigned char c : rt::ValueCodec::encode(v)) {
        out += "0123456789abcdef"[c >> 4];
        out += "0123456789abcdef"[c & 15];
    }
    return out;
}

// One scenario in two edits. The first edit and its flush set up the table and the snapshot, and
// the second edit is the one whose row count, trace line and backup mark are measured.
struct FlushCase {
    const char* name;
    std::function<void(rt::Map&)> first;                      // then flushed
    bool restartBetween;                                      // restart after the first flush
    std::function<void(rt::Map&)> second;                     // then flushed: the flush under test
    int written;                                              // rows the second flush writes
    // Compared as a whole, so an unexpected extra row fails the case just as a missing one does.
    std::map<std::string, Row> rows;                          // the table afterwards
    // Only the keys listed are checked, so a case may leave out keys that say nothing new.
    std::vector<std::pair<std::string, Value>> afterRestart;  // undefined: key absent
};

class FlushRuleTest : public ::testing::TestWithParam<FlushCase> {};

// Runs one scenario: flush the setup, clear the mark and start the trace, flush the edit under
// test, compare the committed table, then restart and compare the live map.
TEST_P(FlushRuleTest, WritesAndReadsBack) {
    const auto& c = GetParam();
    StoreRun run;
    auto so = run.open();
    c.first(so->data);
    ASSERT_TRUE(so->flush());
    // After a restart the live map holds what the table gave back, so a stored 5 is now the text
    // "5" and the second edit is compared with that text.
    if (c.restartBetween) so = run.restart();
    // The first flush may have raised the mark. Clearing it here makes the later check speak for
    // the second flush alone, and for the same reason the trace log starts only now.
    run.engine().backUpupdFlg = 0;
    TraceLog trace;
    c.second(so->data);
    ASSERT_TRUE(so->flush());
    // A flush that writes no rows still leaves exactly one line, reading "store flush 0 keys".
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0], "store flush " + std::to_string(c.written) + " keys");
    // The mark follows the number of rows written: an idle flush must not ask for a new backup
    // copy.
    EXPECT_EQ(run.engine().backUpupdFlg, c.written > 0 ? 1 : 0);
    EXPECT_EQ(rowsOf(run.working()), c.rows);

    so = run.restart();
    for (const auto& [key, want] : c.afterRestart) {
        // Absence is checked with contains(), because reading the value alone would not show
        // whether the key is there.
        if (want.isUndefined()) {
            EXPECT_FALSE(so->data.contains(key)) << key;
        } else {
            EXPECT_TRUE(sameValue(so->data.get(key), want))
                << key << ": " << hexOf(so->data.get(key)) << " vs " << hexOf(want);
        }
    }
}

void nothing(rt::Map&) {}

Array gapped() {
    Array a;
    a.push(1);
    // Growing the length to 2 leaves index 1 unassigned, so the next push lands at index 2. The
    // stored text becomes "1\n\n3\n", with an empty line for the gap.
    a.setLength(2);
    a.push(3);
    return a;
}

// Scalars are stored as their text, so a number comes back as text: 5 is stored as "5" and read as
// "5". The scalar comparison is loose, so 5 over "5" and 1 over true write nothing, yet "0"
// changed to "" is written. Array elements are compared more strictly: {"3"} changed to {3} is
// written although the stored text stays "3\n".
INSTANTIATE_TEST_SUITE_P(Rules, FlushRuleTest,
                         ::testing::
                             Values(
                                 FlushCase{"InsertsANewKey",
                                           nothing,
                                           false,
                                           [](rt::Map& d) { d.set("a", Value(5)); },
                                           1,
                                           {{"a", {"5", "P"}}},
                                           {{"a", Value("5")}}},
                                 FlushCase{"UpdatesAChangedNumber",
                                           [](rt::Map& d) { d.set("a", Value(5)); },
                                           true,
                                           [](rt::Map& d) { d.set("a", Value(6)); },
                                           1,
                                           {{"a", {"6", "P"}}},
                                           {{"a", Value("6")}}},
                                 FlushCase{"NumberOverItsStoredTextWritesNothing",
                                           [](rt::Map& d) { d.set("a", Value(5)); },
                                           true,
                                           [](rt::Map& d) { d.set("a", Value(5)); },
                                           0,
                                           {{"a", {"5", "P"}}},
                                           {{"a", Value("5")}}},
                                 FlushCase{"OneOverTrueWritesNothing",
                                           [](rt::Map& d) { d.set("a", Value(true)); },
                                           true,
                                           [](rt::Map& d) { d.set("a", Value(1)); },
                                           0,
                                           {{"a", {"true", "P"}}},
                                           {{"a", Value(true)}}},
                                 FlushCase{"TextZeroToEmptyIsWritten",
                                           [](rt::Map& d) { d.set("a", Value("0")); },
                                           false,
                                           [](rt::Map& d) { d.set("a", Value("")); },
                                           1,
                                           {{"a", {"", "P"}}},
                                           {{"a", Value("")}}},
                                 FlushCase{"NullDeletesTheRow",
                                           [](rt::Map& d) {
                                               // Two rows are set up so that the deletion can be
                                               // seen to touch only one. Setting a to null deletes
                                               // its row and counts as one written key. Erasing a
                                               // key, as the next case does, leaves its row in
                                               // place, and the value returns at the next restart.
                                               d.set("a", Value(1));
                                               d.set("b", Value(2));
                                           },
                                           false,
                                           [](rt::Map& d) { d.set("a", Value::null()); },
                                           1,
                                           {{"b", {"2", "P"}}},
                                           {{"a", Value()}, {"b", Value("2")}}},
                                 FlushCase{"ErasedKeyKeepsItsRow",
                                           [](rt::Map& d) { d.set("a", Value(1)); },
                                           false,
                                           [](rt::Map& d) { d.erase("a"); },
                                           0,
                                           {{"a", {"1", "P"}}},
                                           {{"a", Value("1")}}},
                                 FlushCase{"UnchangedKeysAreSkipped",
                                           [](rt::Map& d) {
                                               // A scalar number, a text and a nested array all
                                               // have to compare equal to the snapshot for the
                                               // count to stay 0. The nested array shows the text
                                               // layout: an inner element ends in a tab and an
                                               // outer one in a newline, so {1, {2}} becomes
                                               // "1\n2\t\n" with type "AA".
                                               d.set("n", Value(1));
                                               d.set("t", Value("x"));
                                               d.set("arr", Value(Array{1, Value(Array{2})}));
                                           },
                                           false,
                                           nothing,
                                           0,
                                           {{"n", {"1", "P"}},
                                            {"t", {"x", "P"}},
                                            {"arr", {"1\n2\t\n", "AA"}}},
                                           {{"t", Value("x")}}},
                                 FlushCase{
                                     "ZeroEmptyAndFalseAreInserted",
                                     nothing,
                                     false,
                                     [](rt::Map& d) {
                                         // These three are the values a loose comparison could
                                         // take for "nothing there". A key missing from the
                                         // snapshot must count as changed even so, which makes
                                         // three inserts.
                                         d.set("z", Value(0));
                                         d.set("e", Value(""));
                                         d.set("f", Value(false));
                                     },
                                     3,
                                     {{"z", {"0", "P"}}, {"e", {"", "P"}}, {"f", {"false", "P"}}},
                                     {{"z", Value("0")}, {"e", Value("")}, {"f", Value(false)}}},
                                 FlushCase{"TrueAndFalseTextsComeBackAsBooleans",
                                           nothing,
                                           false,
                                           [](rt::Map& d) {
                                               // The texts "true" and "false" are stored exactly as
                                               // the booleans are, so the row cannot tell them
                                               // apart and both come back as booleans.
                                               d.set("t", Value("true"));
                                               d.set("f", Value("false"));
                                           },
                                           2,
                                           {{"t", {"true", "P"}}, {"f", {"false", "P"}}},
                                           {{"t", Value(true)}, {"f", Value(false)}}},
                                 FlushCase{"ArrayElementTypeChangeIsWritten",
                                           [](rt::Map& d) { d.set("a", Value(Array{"3"})); },
                                           false,
                                           [](rt::Map& d) { d.set("a", Value(Array{3})); },
                                           1,
                                           {{"a", {"3\n", "A"}}},
                                           {{"a", Value(Array{"3"})}}},
                                 FlushCase{"ArrayGapsReadBackEmpty",
                                           nothing,
                                           false,
                                           [](rt::Map& d) { d.set("a", Value(gapped())); },
                                           1,
                                           {{"a", {"1\n\n3\n", "A"}}},
                                           {{"a", Value(Array{"1", "", "3"})}}},
                                 FlushCase{"NullElementReadsBackAsText",
                                           nothing,
                                           false,
                                           [](rt::Map& d) {
                                               // Null inside an array is kept as the text "null"
                                               // and comes back as text, unlike a null key, which
                                               // deletes its row. The true beside it does come back
                                               // as a boolean.
                                               d.set("a", Value(Array{Value::null(), true}));
                                           },
                                           1,
                                           {{"a", {"null\ntrue\n", "A"}}},
                                           {{"a", Value(Array{"null", true})}}},
                                 FlushCase{"ScalarBecomingArrayIsUpdated",
                                           [](rt::Map& d) { d.set("a", Value("1")); },
                                           false,
                                           [](rt::Map& d) { d.set("a", Value(Array{"1"})); },
                                           1,
                                           {{"a", {"1\n", "A"}}},
                                           {{"a", Value(Array{"1"})}}},
                                 FlushCase{"LastOfSeveralAssignmentsWins",
                                           nothing,
                                           false,
                                           [](rt::Map& d) {
                                               // The flush looks at the final state of the map
                                               // rather than at each assignment, so two assignments
                                               // to one key make one written row.
                                               d.set("a", Value(1));
                                               d.set("a", Value("two"));
                                           },
                                           1,
                                           {{"a", {"two", "P"}}},
                                           {{"a", Value("two")}}},
                                 FlushCase{"VectorKeepsItsElementType",
                                           nothing,
                                           false,
                                           [](rt::Map& d) {
                                               // The element type goes into the row's type, "VI"
                                               // here, while the value keeps the
                                               // one-element-per-line layout, "4\n-1\n". The case
                                               // lists no key to read back; the next test covers
                                               // reading a vector back.
                                               rt::Vector v(rt::ElementType::Int);
                                               v.push(4);
                                               v.push(-1);
                                               d.set("v", Value(v));
                                           },
                                           1,
                                           {{"v", {"4\n-1\n", "VI"}}},
                                           {}}),
                         [](const auto& row) { return std::string(row.param.name); });

// The outer vector's elements are Boolean vectors, so the element type has to survive at both
// levels. The restart makes the comparison use the value rebuilt from the row, not the one set
// here.
TEST(StoreFlush, VectorReadBackKeepsItsType) {
    StoreRun run;
    auto so = run.open();
    rt::Vector v = rt::Vector::ofVectors(rt::ElementType::Boolean);
    rt::Vector inner(rt::ElementType::Boolean);
    inner.push(true);
    inner.push(false);
    v.push(Value(inner));
    so->data.set("vv", Value(v));
    ASSERT_TRUE(so->flush());
    so = run.restart();
    EXPECT_TRUE(sameValue(so->data.get("vv"), Value(v)));
}

// A key left in the live map as null is deleted again by each flush, even when its row is already
// gone. The third flush here still counts 1 key and raises the mark, so a key left at null keeps
// asking for backup copies.
TEST(StoreFlush, NullKeyIsDeletedAtEveryFlushAndMarksTheBackup) {
    StoreRun run;
    auto so = run.open();
    so->data.set("a", Value(1));
    so->flush();
    so->data.set("a", Value::null());
    so->flush();
    // The two earlier flushes raised the mark, so it is cleared to show what the third one does.
    run.engine().backUpupdFlg = 0;
    TraceLog trace;
    so->flush();
    EXPECT_EQ(trace.lines, std::vector<std::string>{"store flush 1 keys"});
    EXPECT_EQ(run.engine().backUpupdFlg, 1);
}

// The snapshot has to hold its own copy of the array. If it shared the live one, the push would
// change both sides, the comparison would find no difference and the new element would never be
// stored.
TEST(StoreFlush, LaterChangesToTheLiveArrayDoNotReachTheSnapshot) {
    StoreRun run;
    auto so = run.open();
    so->data.set("a", Value(Array{1}));
    so->flush();
    // The array is changed in place, with no set() call, so the flush can only notice it by
    // comparing contents.
    so->data["a"].asArray().push(2);
    EXPECT_TRUE(sameValue(so->snapshot().get("a"), Value(Array{1})));
    TraceLog trace;
    so->flush();
    EXPECT_EQ(trace.lines, std::vector<std::string>{"store flush 1 keys"});
}

// ---------------------------------------------------------------------------------- backup

TEST(StoreBackup, FirstStartLeavesABackupOfTheFreshFile) {
    // Opened without a StartUp, a first start makes its backup inside open() itself and leaves the
    // mark at 0.
    StoreRun run;
    ASSERT_FALSE(fsys::exists(run.backup()));
    auto so = run.open();
    EXPECT_EQ(run.engine().firstFLg, 1);
    EXPECT_TRUE(fsys::exists(run.backup()));
    EXPECT_EQ(run.engine().backUpupdFlg, 0);
    // The same folders are opened again. The working file now exists, so the start no longer
    // counts as a first one.
    so = run.restart();
    EXPECT_EQ(run.engine().firstFLg, 0);
}

// A second connection's view: what is committed.
bool committedTable(const fsys::path& db) {
    // open() returns an error that tests true on failure, so a file that cannot be opened and one
    // without the table both give false.
    SqlConnection c;
    return !c.open(db, SqlConnection::Mode::ReadOnly) && c.hasTable("etc_data_zemdo");
}

// While a StartUp lives, the table's creation and the flushes gather in one transaction. Its end
// commits them together and then makes the first backup, so the backup already holds both rows.
TEST(StoreStartUp, AFirstStartCommitsItsWritesTogetherThenCopiesThemOnce) {
    StoreRun run;
    std::shared_ptr<MySqlLite> so;
    {
        // This has to exist before open(), because the opening is what creates the table. The
        // inner block ends it while the store itself stays open.
        MySqlLite::StartUp startUp;
        so = run.open();
        EXPECT_FALSE(fsys::exists(run.backup())) << "no copy before the start-up's writes";
        so->data.set("a", Value("1"));
        so->flush();
        so->data.set("b", Value(Array{Value("x")}));
        so->flush();
        EXPECT_TRUE(run.engine().inStartUpTransaction());
        EXPECT_FALSE(committedTable(run.working())) << "the table and both flushes are one commit";
        // The live map answers at once, whether or not the transaction has been committed.
        EXPECT_EQ(so->data.get("a").toString(), "1");
    }
    EXPECT_FALSE(run.engine().inStartUpTransaction());
    EXPECT_EQ(rowsOf(run.working()).size(), 2u);
    EXPECT_EQ(rowsOf(run.backup()), rowsOf(run.working()));
    EXPECT_EQ(run.engine().backUpupdFlg, 0) << "the next screen change has nothing to copy";
    // Marker text in place of a database: if backupEXE() copied anything, these bytes would be
    // gone.
    writeFile(run.backup(), "untouched");
    so->backupEXE();
    EXPECT_EQ(readFile(run.backup()), "untouched");
    so->data.set("a", Value("2"));
    so->flush();
    EXPECT_EQ(rowsOf(run.working()).at("a"), (Row{"2", "P"})) << "later flushes commit at once";
}

// When a backup is already there, the end of the start-up commits but does not copy. The old
// backup stays byte for byte the same and the mark stays at 1, so a later backupEXE() has
// something to do.
TEST(StoreStartUp, ALaterStartReadsItsRowsAndKeepsItsBackupUntilAWrite) {
    StoreRun run;
    auto so = run.open();
    so->data.set("a", Value("1"));
    so->flush();
    so->backupEXE();
    // restart() would open the store again at once, but here the opening has to happen inside the
    // StartUp below, so the closing and the opening are done apart.
    so.reset();
    MySqlLite::forgetAll();
    const std::string backup = readFile(run.backup());
    {
        MySqlLite::StartUp startUp;
        so = run.open();
        EXPECT_EQ(so->data.get("a").toString(), "1");
        so->data.set("c", Value("3"));
        so->flush();
    }
    EXPECT_EQ(readFile(run.backup()), backup) << "a backup existed: no first copy";
    EXPECT_EQ(run.engine().backUpupdFlg, 1);
    EXPECT_EQ(rowsOf(run.working()).at("c"), (Row{"3", "P"}));
}

// Both calls end the start-up transaction early, so the row is committed while the StartUp is
// still alive. After a backup copy the writer goes on, and the next flush commits at once instead
// of joining a new transaction. After a closing there is no writer left, so that branch writes
// nothing more.
TEST(StoreStartUp, ACopyOrAClosingAskedForInsideCommitsFirst) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closing" : "backup copy");
        StoreRun run;
        // Declared after run, so it is destroyed first, before the run's destructor forgets the
        // engine.
        MySqlLite::StartUp startUp;
        auto so = run.open();
        so->data.set("a", Value("1"));
        so->flush();
        if (close)
            so->_close();
        else
            so->backupEXE();
        EXPECT_FALSE(run.engine().inStartUpTransaction());
        EXPECT_EQ(rowsOf(run.working()).at("a"), (Row{"1", "P"}));
        if (!close) {
            EXPECT_EQ(rowsOf(run.backup()).at("a"), (Row{"1", "P"}));
            so->data.set("b", Value("2"));
            so->flush();
            EXPECT_EQ(rowsOf(run.working()).at("b"), (Row{"2", "P"}));
        }
    }
}

TEST(StoreBackup, CopiesOnlyAfterWritesAndClearsTheMark) {
    StoreRun run;
    auto so = run.open();
    // The first start has already made its copy and cleared the mark, so the call below must leave
    // this marker text alone.
    writeFile(run.backup(), "untouched");
    so->backupEXE();
    EXPECT_EQ(readFile(run.backup()), "untouched");

    so->data.set("a", Value("1"));
    so->flush();
    EXPECT_EQ(run.engine().backUpupdFlg, 1);
    so->backupEXE();
    EXPECT_EQ(run.engine().backUpupdFlg, 0);
    // The backup is a byte-for-byte copy of the working file, not merely one with equal rows.
    EXPECT_EQ(readFile(run.backup()), readFile(run.working()));
    EXPECT_EQ(rowsOf(run.backup()).at("a"), (Row{"1", "P"}));
}

// A copy may close and reopen the writer on its way, but afterwards the writer is open or closed
// as it was before the call. With the writer closed, the copy is still made and includes the last
// flush, a = 2.
TEST(StoreBackup, KeepsTheWriterAsItFoundIt) {
    StoreRun run;
    auto so = run.open();
    so->data.set("a", Value(1));
    so->flush();
    so->backupEXE();
    EXPECT_TRUE(run.engine().isWriterOpen());

    so->data.set("a", Value(2));
    so->flush();
    so->_close();
    so->backupEXE();
    EXPECT_FALSE(run.engine().isWriterOpen());
    EXPECT_EQ(rowsOf(run.backup()).at("a"), (Row{"2", "P"}));
    EXPECT_FALSE(so->flush());  // the writer is closed
}

TEST(StoreBackup, FailedCopyKeepsTheMarkForTheNextTry) {
    StoreRun run;
    auto so = run.open();
    so->data.set("a", Value(1));
    so->flush();
    // The file has to go before a folder can take its name.
    fsys::remove(run.backup());
    fsys::create_directory(run.backup());  // nothing can be renamed over a folder
    so->backupEXE();
    EXPECT_EQ(run.engine().backUpupdFlg, 1);
    fsys::remove(run.backup());
    // No flush comes between the two calls: the mark left at 1 is enough to make the second one
    // copy.
    so->backupEXE();
    EXPECT_EQ(run.engine().backUpupdFlg, 0);
}

// The backup must never be overwritten by a damaged working file. The damage is put where ordinary
// flushes do not look, so only the check made while taking the copy finds it.
TEST(StoreBackup, WorkingFileThatNoLongerOpensStopsStorageWithTheSaveDataNotice) {
    StoreRun run;
    auto so = run.open();
    so->data.set("a", Value(1));
    ASSERT_TRUE(so->flush());
    so->backupEXE();
    // A table the flushes never touch, then garbage over its one page.
    int page = 0;
    {
        SqlConnection other;
        ASSERT_FALSE(other.open(run.working(), SqlConnection::Mode::ReadWriteCreate));
        ASSERT_FALSE(other.exec("CREATE TABLE filler (x TEXT); INSERT INTO filler VALUES ('x')"));
        SqlError err;
        // rootpage is the number of the page where the table's data begins. SQLite counts pages
        // from 1.
        SqlStatement root =
            other.prepare("SELECT rootpage FROM sqlite_master WHERE name = 'filler'", err);
        ASSERT_FALSE(err);
        ASSERT_EQ(root.step(), 100);
        page = std::stoi(*root.columnText(0));
    }
    {
        std::fstream f(run.working(), std::ios::binary | std::ios::in | std::ios::out);
        // Page n begins at byte (n - 1) * 4096, so page 5 would begin at 16384. This relies on the
        // database using 4096-byte pages.
        f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
        f << std::string(4096, '\x5a');
    }
    so->data.set("a", Value(2));
    ASSERT_TRUE(so->flush());  // the damaged page is not on its way
    so->backupEXE();           // reopening the writer reads the whole file
    const OneSQL& e = run.engine();
    EXPECT_EQ(e.openErrFlg, OneSQL::ERR_NOTICE);
    ASSERT_TRUE(e.notice().shown());
    EXPECT_NE(e.notice().messageText().find("エラーコード：2"), std::string::npos)
        << e.notice().messageText();
    EXPECT_EQ(e.notice().buttonText(), OneSQL::BACKUP_BUTTON);
    // The flush of a = 2 reached the working file, but the refused copy leaves the backup at a =
    // 1.
    EXPECT_EQ(rowsOf(run.backup()).at("a"), (Row{"1", "P"}))
        << "the backup keeps its last good copy";
    so->data.set("a", Value(3));
    EXPECT_FALSE(so->flush());  // stopped, and the writer is closed
}

// SQLite opens a zero-byte file as a valid, empty database, so an opening without an error does
// not prove that the data is there. backupNow() has to refuse such a file, report it through the
// notice and leave the backup with a = 1.
TEST(StoreBackup, AnEmptiedWorkingFileDoesNotReplaceTheBackup) {
    StoreRun run;
    auto so = run.open();
    so->data.set("a", Value(1));
    ASSERT_TRUE(so->flush());
    ASSERT_TRUE(run.engine().backupNow());
    fsys::resize_file(run.working(), 0);
    EXPECT_FALSE(run.engine().backupNow());
    EXPECT_EQ(run.engine().openErrFlg, OneSQL::ERR_NOTICE);
    EXPECT_EQ(rowsOf(run.backup()).at("a"), (Row{"1", "P"}));
}

// --------------------------------------------------------------------------------- refusal

TEST(StoreFlush, AfterAnImportMarkNothingIsWritten) {
    StoreRun run;
    auto so = run.open();
    // With this set, flush() returns false and the change stays in the live map only.
    so->torikomiSaikidou = true;
    so->data.set("a", Value(1));
    EXPECT_FALSE(so->flush());
    EXPECT_TRUE(rowsOf(run.working()).empty());
}

// All of a flush's statements form one transaction. The refused insert of boom also undoes the
// update of kept to 2, so the table keeps 1.
TEST(StoreFlush, FailedStatementRollsBackAndStopsStorage) {
    StoreRun run;
    auto so = run.open();
    so->data.set("kept", Value(1));
    so->flush();
    {
        // The inner block ends this second connection before the flush needs to write.
        SqlConnection other;
        ASSERT_FALSE(other.open(run.working(), SqlConnection::Mode::ReadWriteCreate));
        ASSERT_FALSE(
            other.exec("CREATE TRIGGER refuse BEFORE INSERT ON etc_data_zemdo WHEN "
                       "NEW.key = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    so->data.set("kept", Value(2));
    so->data.set("boom", Value(1));
    TraceLog trace;
    // The result tells whether the writer was open, not whether the rows were stored. A caller who
    // needs to know that has to look at openErrFlg or the notice.
    EXPECT_TRUE(so->flush());  // attempted; the notice reports the failure
    // The trace line comes only from a flush that succeeded.
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(run.engine().openErrFlg, OneSQL::ERR_NOTICE);
    EXPECT_EQ(rowsOf(run.working()), (std::map<std::string, Row>{{"kept", {"1", "P"}}}));
    // The snapshot moves on only with a successful flush. Here it still matches the table, so the
    // unsaved difference is not forgotten.
    EXPECT_TRUE(sameValue(so->snapshot().get("kept"), Value(1)));
    const std::string msg = run.engine().notice().messageText();
    EXPECT_TRUE(msg.starts_with("SQLエラー\n-------------------\n\n")) << msg;
    EXPECT_NE(msg.find("refused"), std::string::npos) << msg;

    // Stopped: nothing is written, yet the answer follows the writer, which is still open.
    so->data.set("kept", Value(3));
    EXPECT_TRUE(run.engine().isWriterOpen());
    EXPECT_TRUE(so->flush());
    EXPECT_EQ(rowsOf(run.working()).at("kept"), (Row{"1", "P"}));
}

TEST(StoreFlush, FullDiskShowsTheWriteFailureWithTheFreeBytes) {
    StoreRun run;
    // The figure comes back in the notice with its digits grouped: 51234567 is shown as
    // 51,234,567.
    run.freeBytes = 51'234'567;
    auto so = run.open();
    // SQLite does not set this limit below the file's present size, so the file simply stops
    // growing. The 20000 characters below need about five pages of 4096 bytes.
    so->execute("PRAGMA max_page_count = 2");  // the file cannot grow: SQLite reports it full
    std::string big(20000, 'x');
    so->data.set("big", Value(big));
    so->flush();
    EXPECT_EQ(run.engine().openErrFlg, OneSQL::ERR_NOTICE);
    EXPECT_EQ(
        run.engine().notice().messageText(),
        "データの書き込みに失敗しました。\nストレージの空き容量が不足している可能性があります。"
        "\n残容量：51,234,567 byte");
    EXPECT_TRUE(rowsOf(run.working()).empty());
    // The page limit belongs to the connection and is not saved in the file, so a new engine
    // starts without it and without the error.
    so = run.restart();
    EXPECT_EQ(run.engine().openErrFlg, 0);
}

}  // namespace
}  // namespace zemdo::test
