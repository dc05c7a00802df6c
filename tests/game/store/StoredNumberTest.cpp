// Whole numbers read back from the store: every number key of the game, written with a number
// no integer holds (or a fraction, or a plain value), flushed and read after a restart, as the
// game's readers read it. A refused value is absent and its key logged once.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "game/system/StoredNumber.h"
#include "runtime/core/Log.h"

namespace zemdo::test {
namespace {

using rt::Value;

// Names the StoredNumber call a key is read with: toInt, toInt64, or toNumber, which keeps
// fractions.
enum class Reading { Int, Int64, Number };

struct NumberKey {
    // Also handed to the reading call, which uses it to name the key in its log line.
    const char* key;
    Reading reading;
};

// The keys that hold numbers, with the reading their readers make.
const std::vector<NumberKey> kKeys = {
    {"ini", Reading::Int},
    {"soundBgmFlg", Reading::Int},
    {"soundSeFlg", Reading::Int},
    {"reviewFlg", Reading::Int},
    {"allClearEffectFlg", Reading::Int},
    {"tutorial", Reading::Int},
    {"lastStageNo", Reading::Int},
    {"updateUserFlg", Reading::Int},
    {"sexState", Reading::Int},
    {"lastStageMax", Reading::Int},
    {"iniStage", Reading::Int},
    {"afterFreeStock", Reading::Int},
    {"afterFreeLastTime", Reading::Number},
    {"install", Reading::Int},
    {"event_user_kubun", Reading::Int},
    {"lastAppData", Reading::Int64},
    {"dataikou", Reading::Int},
    {"soundNg", Reading::Int},
    {"masterVolIni", Reading::Int},
    {"firstJishaWall", Reading::Int},
    {"pushFlg", Reading::Int},
    {"tenjinFirstTime", Reading::Int64},
    {"conversionValue", Reading::Int},
};
// Per-stage arrays: their cells are read as ints.
const std::vector<const char*> kArrayKeys = {"stageStatArr", "judgeStatArr", "tohyoStatArr",
                                             "hintKaihoArr", "anserKaihoArr"};

// One stored number and what each reading must make of it. The expectations are doubles so that
// one type serves all three readings. The whole numbers expected here are below 2^53, so a double
// holds them exactly.
struct ValueCase {
    const char* name;
    double stored;
    // What each reading gives; nullopt: absent.
    std::optional<double> asInt, asInt64, asNumber;
    // The flush stores a NaN array cell as the empty text, which reads 0.
    bool cellStoredBlank = false;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredNumbers : public ::testing::TestWithParam<ValueCase> {};

// Writes the same number under each key, restarts so that it is read from its stored text, and
// then reads each key in its own way. A refused value has to give the caller's default, not a
// clamped or wrapped number.
TEST_P(StoredNumbers, ReadBackAfterARestartAreTheValueOrAbsent) {
    const ValueCase& c = GetParam();
    StoreRun run;
    {
        // The inner block drops this pointer before the restart, so the old store is not held
        // while the new one opens.
        auto so = run.open();
        for (const auto& k : kKeys) so->data.set(k.key, Value(c.stored));
        // The number goes in the second cell behind a plain 0, so the check at index 1 also shows
        // that cells keep their places.
        for (const char* k : kArrayKeys) so->data.set(k, Value(rt::Array{Value(0), c.stored}));
        ASSERT_TRUE(so->flush());
    }
    auto so = run.restart();
    const std::int32_t absent = -7;  // a default no row gives
    for (const auto& k : kKeys) {
        const Value& v = so->data.get(k.key);
        SCOPED_TRACE(std::string(k.key) + " = " + v.toString());
        switch (k.reading) {
            case Reading::Int:
                // An empty expectation means refused, and value_or turns it into the default that
                // was passed in.
                EXPECT_EQ(StoredNumber::toInt(k.key, v, absent), c.asInt.value_or(absent));
                break;
            case Reading::Int64:
                EXPECT_EQ(StoredNumber::toInt64(k.key, v, absent), c.asInt64.value_or(absent));
                break;
            case Reading::Number:
                EXPECT_EQ(StoredNumber::toNumber(k.key, v, absent), c.asNumber.value_or(absent));
                break;
        }
    }
    for (const char* k : kArrayKeys) {
        const Value& cell = so->data.get(k)[1];
        SCOPED_TRACE(std::string(k) + "[1] = " + cell.toString());
        // NaN under a plain key is absent and gives -7, but in an array cell it is stored as empty
        // text, which toInt reads as 0.
        EXPECT_EQ(StoredNumber::toInt(k, cell, absent),
                  c.cellStoredBlank ? 0 : c.asInt.value_or(absent));
    }
}

// 3e9 is above the 32-bit limit of 2147483647, so toInt refuses it while the other two readings
// accept it. 1e20 and -1e19 lie outside 64 bits and are refused by all three, toNumber included.
// The fraction -2.75 is cut toward zero, giving -2 and not -3. Int32Limits stores the lower limit;
// the upper one is read from text in the test below.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredNumbers,
    ::testing::Values(
        ValueCase{"Infinity", kInf, {}, {}, {}}, ValueCase{"MinusInfinity", -kInf, {}, {}, {}},
        ValueCase{"NaN", std::nan(""), {}, {}, {}, true},
        ValueCase{"BeyondEveryInteger", 1e20, {}, {}, {}},
        ValueCase{"BelowEveryInteger", -1e19, {}, {}, {}},
        ValueCase{"BeyondInt32", 3e9, {}, 3e9, 3e9},
        ValueCase{"Int32Limits", -2147483648.0, -2147483648.0, -2147483648.0, -2147483648.0},
        ValueCase{"Fraction", -2.75, -2, -2, -2.75},
        ValueCase{"WallClockMilliseconds", 1766800000123.0, {}, 1766800000123.0, 1766800000123.0},
        ValueCase{"Plain", 7, 7, 7, 7}),
    [](const auto& row) { return std::string(row.param.name); });

// Empty text reads as 0, spaces around digits are ignored, true reads as 1 and "0x1F" as 31.
// 2147483647 is the last value accepted, and one more gives the default. That default is -1 rather
// than 0, so a refused row cannot pass for the empty text's real 0.
TEST(StoredNumber, TextsReadAsTheStoreGivesThemBackAndNothingIsAbsentByMistake) {
    struct Row {
        Value v;
        std::int32_t expected;
    };
    for (const Row& r :
         {Row{Value(""), 0}, Row{Value("  12 "), 12}, Row{Value(true), 1}, Row{Value("0x1F"), 31},
          Row{Value("2147483647"), 2147483647}, Row{Value("2147483648"), -1}, Row{Value("abc"), -1},
          Row{Value(), -1}, Row{Value::null(), -1}})
        EXPECT_EQ(StoredNumber::toInt("textRow", r.v, -1), r.expected) << r.v.toString();
}

// The limit of one line is kept per key, not per value: onceKeyA is refused first as a number and
// then as text, and logs once. The key names appear nowhere else in these tests, since an earlier
// refusal would already have used up their line.
TEST(StoredNumber, ARefusedKeyIsLoggedOnceByNameAndAbsentKeysNotAtAll) {
    std::vector<std::string> logs;
    rt::setLogSink([&logs](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    EXPECT_EQ(StoredNumber::toInt("onceKeyA", Value(1e20)), 0);
    EXPECT_EQ(StoredNumber::toInt("onceKeyA", Value("Infinity")), 0);
    // A text of 100,000 digits is far beyond 64 bits, and it also tests that the log line is cut
    // short.
    EXPECT_EQ(StoredNumber::toInt64("onceKeyB", Value(std::string(100'000, '9')), -1), -1);
    EXPECT_EQ(StoredNumber::toInt("onceKeyC", Value()), 0);
    EXPECT_EQ(StoredNumber::toInt("onceKeyC", Value::null()), 0);
    EXPECT_EQ(StoredNumber::toInt("onceKeyC", Value(5)), 5);
    // The sink refers to the local vector, so it has to be removed before the test returns. The
    // checks above do not stop the test when they fail, so this line is reached.
    rt::setLogSink({});
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("\"onceKeyA\""), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("\"onceKeyB\""), std::string::npos) << logs[1];
    EXPECT_LT(logs[1].size(), 300u) << "a long value is shortened in its line";
}

}  // namespace
}  // namespace zemdo::test
