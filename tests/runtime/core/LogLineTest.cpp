// Log and trace lines stay single clean lines whatever outside bytes they carry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Log.h"

namespace {

struct EscapeCase {
    // Used both as the suffix of the test name and as the printed form of the row.
    const char* name;
    std::string text;
    std::string line;
};

// GoogleTest finds this by argument-dependent lookup and prints the name on failure instead of the
// raw bytes of the row.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class LogLine : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LogLine, ReachesTheSinksAsOneCleanLine) {
    const EscapeCase& c = GetParam();
    std::vector<std::string> logs, traces;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    rt::setTraceSink([&](std::string_view t) { traces.emplace_back(t); });
    rt::logLine(rt::LogLevel::Warning, c.text);
    rt::trace(c.text);
    // Both sinks capture local vectors by reference, so they are removed before this scope ends.
    rt::setLogSink({});
    rt::setTraceSink({});
    EXPECT_EQ(logs, std::vector<std::string>{c.line});
    EXPECT_EQ(traces, std::vector<std::string>{c.line});
    // This holds because a backslash is not escaped itself; otherwise a second pass would double
    // the one in "\\n".
    EXPECT_EQ(rt::escapeLine(c.line), c.line) << "an escaped line is left as it is";
}

// Valid UTF-8 passes unchanged. Newline, carriage return and tab get short escapes, while other
// control bytes and each byte of an invalid sequence become \xHH in upper-case hex. NulEscDel
// gives its length of 9 explicitly, since the text would otherwise end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LogLine,
    ::testing::Values(EscapeCase{"PlainAscii", "[http] <WARNING> poll() @ GET x",
                                 "[http] <WARNING> poll() @ GET x"},
                      EscapeCase{"Japanese", "[Main] appStartCallback() @ アプリ起動。",
                                 "[Main] appStartCallback() @ アプリ起動。"},
                      EscapeCase{"ForgedLine", "reply x=%\n[Main] <ERROR> forged",
                                 "reply x=%\\n[Main] <ERROR> forged"},
                      EscapeCase{"CrLfAndTab", "a\r\nb\tc", "a\\r\\nb\\tc"},
                      EscapeCase{"NulEscDel", std::string("a\0b\x1b[31m\x7f", 9),
                                 "a\\x00b\\x1B[31m\\x7F"},
                      EscapeCase{"LoneContinuationAndFF", "x\x80y\xff", "x\\x80y\\xFF"},
                      EscapeCase{"TruncatedSequence", "end \xe3\x81", "end \\xE3\\x81"},
                      EscapeCase{"Overlong", "\xc0\xaf", "\\xC0\\xAF"},
                      EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
                      EscapeCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                      EscapeCase{"FourByteKept", "\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
