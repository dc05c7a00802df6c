/*
 * Checks how UrlCodec percent-encodes and decodes text, writes and splits name=value fields, holds
 * them to limits, adds them to a URL's query and cuts a URL down for the log. Tables of named rows
 * feed the parameterised tests, and two plain tests cover the full byte range and the order in
 * which fields are written. UrlCodec is called through static functions and the tests share no
 * state, so rows can be added or run alone in any order. Results that may fail are asked ok()
 * before value(), except where a failure would itself end the test.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "runtime/net/UrlCodec.h"

namespace {

using rt::UrlCodec;
using rt::Variables;

// The name becomes part of the test's name, so it has to be unique within its table and free of
// spaces and punctuation. The texts are std::string so that a row can hold a NUL byte.
struct CodecCase {
    const char* name;
    std::string plain;
    std::string encoded;
};

// GoogleTest finds this overload through the namespace of the row's type and prints the row's name
// on a failure. Without it the report would show the raw bytes of the struct.
void PrintTo(const CodecCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlEncode : public ::testing::TestWithParam<CodecCase> {};

// Each row is checked both ways, so it has to hold the exact form encode writes: upper-case hex
// digits and %20 for a space. Spellings that only decode accepts, such as "+" or %e3, belong in
// the UrlDecode table.
TEST_P(UrlEncode, EncodesAndDecodesBack) {
    const auto& c = GetParam();
    EXPECT_EQ(UrlCodec::encode(c.plain), c.encoded);
    auto back = UrlCodec::decode(c.encoded);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), c.plain);
}

// The last row passes its length of 3 because a string built from the bare literal would end at
// the leading NUL and test nothing but the empty text.
INSTANTIATE_TEST_SUITE_P(
    Rows, UrlEncode,
    ::testing::Values(CodecCase{"Empty", "", ""},
                      CodecCase{"UnreservedKept", "AZaz09-._~", "AZaz09-._~"},
                      CodecCase{"SpaceAsPercent20", "x y", "x%20y"},
                      CodecCase{"PlusEscaped", "1+1", "1%2B1"},
                      CodecCase{"Delimiters", "a=b&c?d#e/f", "a%3Db%26c%3Fd%23e%2Ff"},
                      CodecCase{"PercentItself", "100%", "100%25"},
                      CodecCase{"Utf8ByBytes", "\xE3\x81\x82", "%E3%81%82"},
                      CodecCase{"ControlAndHighBytes", std::string("\0\n\xFF", 3), "%00%0A%FF"}),
    [](const auto& row) { return std::string(row.param.name); });

struct DecodeCase {
    const char* name;
    std::string encoded;
    std::string plain;  // expected value, or a piece of the error when bad
    // Needed because plain has two meanings: with bad set it is searched for inside the error
    // text. Good rows leave it out.
    bool bad = false;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(UrlDecode, DecodesOrNamesTheBadEscape) {
    const auto& c = GetParam();
    auto r = UrlCodec::decode(c.encoded);
    if (c.bad) {
        ASSERT_FALSE(r.ok());
        // Only a piece has to match, so a row may give the escape alone, as "%2z" does, or add its
        // offset: in "x%G1y" the escape starts at 1.
        EXPECT_NE(r.error().find(c.plain), std::string::npos) << r.error();
        // Reading the value of a failed decode has to throw, so a caller that skips ok() cannot go
        // on with an empty text.
        EXPECT_THROW((void)r.value(), std::logic_error);
    } else {
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), c.plain);
    }
}

// A cut-off escape is reported with what is left of it: "ab%" gives "%" at offset 2, and "%4"
// gives "%4" at offset 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, UrlDecode,
    ::testing::Values(DecodeCase{"PlusIsSpace", "a+b", "a b"},
                      DecodeCase{"EscapedPlusIsPlus", "a%2Bb", "a+b"},
                      DecodeCase{"LowerCaseHex", "%e3%81%82", "\xE3\x81\x82"},
                      DecodeCase{"RawUnreservedAndReserved", "a/b:c", "a/b:c"},
                      DecodeCase{"LonePercentAtEnd", "ab%", "\"%\" at offset 2", true},
                      DecodeCase{"OneDigit", "%4", "\"%4\" at offset 0", true},
                      DecodeCase{"NonHexDigit", "x%G1y", "\"%G1\" at offset 1", true},
                      DecodeCase{"SecondDigitBad", "%2z", "\"%2z\"", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(UrlCodecRoundTrip, EveryByteSurvives) {
    std::string all;
    // The counter is an int because a one-byte counter would never reach 256 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string encoded = UrlCodec::encode(all);
    // These four have a meaning of their own in a field list, where a raw "+" reads back as a
    // space and "&" and "=" split fields. "%" is left out of the search since the escapes are made
    // of it.
    EXPECT_EQ(encoded.find_first_of(" +&="), std::string::npos);
    EXPECT_EQ(UrlCodec::decode(encoded).value(), all);
}

// Variables keeps the order given and both "b" fields, while a std::map hands its fields over
// sorted by key, so "a" comes first there.
TEST(UrlVariables, EncodesInInsertionOrderOrKeyOrder) {
    Variables ordered{{"b", "x y"}, {"a", "1"}, {"b", "+"}};
    EXPECT_EQ(UrlCodec::encodeVariables(ordered), "b=x%20y&a=1&b=%2B");
    std::map<std::string, std::string> keyed{{"b", "2"}, {"a", "&"}};
    EXPECT_EQ(UrlCodec::encodeVariables(keyed), "a=%26&b=2");
    EXPECT_EQ(UrlCodec::encodeVariables(Variables{}), "");
}

struct VarsCase {
    const char* name;
    std::string text;
    Variables vars;
    // An empty error marks a good row, and vars is compared only then.
    std::string error;  // a piece of the error when the text is bad
};

void PrintTo(const VarsCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlDecodeVariables : public ::testing::TestWithParam<VarsCase> {};

TEST_P(UrlDecodeVariables, SplitsIntoOrderedPairs) {
    const auto& c = GetParam();
    auto r = UrlCodec::decodeVariables(c.text);
    if (!c.error.empty()) {
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    } else {
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), c.vars);
    }
}

// A field is split at its first "=", so "jsonStr=QQ==" keeps "QQ==" as its value. An error in a
// value names the field, one in a name gives its offset in the whole text: in "ok=1&%x=2" the bad
// name starts at 5.
INSTANTIATE_TEST_SUITE_P(
    Rows, UrlDecodeVariables,
    ::testing::Values(
        VarsCase{"Empty", "", {}, ""},
        VarsCase{"TwoFields", "a=1&b=x", {{"a", "1"}, {"b", "x"}}, ""},
        VarsCase{"DecodedBothSides", "k%20y=v+w%2B", {{"k y", "v w+"}}, ""},
        VarsCase{"EmptySegmentsSkipped", "&&a=1&", {{"a", "1"}}, ""},
        VarsCase{"NameWithoutEquals", "flag&a=", {{"flag", ""}, {"a", ""}}, ""},
        VarsCase{"ValueKeepsLaterEquals", "jsonStr=QQ==", {{"jsonStr", "QQ=="}}, ""},
        VarsCase{"DuplicatesKeptInOrder", "x=2&x=1", {{"x", "2"}, {"x", "1"}}, ""},
        VarsCase{"BadEscapeInValue", "a=1&b=%ZZ", {}, "value of \"b\": bad escape \"%ZZ\""},
        VarsCase{"BadEscapeInName", "ok=1&%x=2", {}, "name at offset 5: bad escape \"%x\""}),
    [](const auto& row) { return std::string(row.param.name); });

// Limits of two fields and six decoded bytes.
struct LimitCase {
    const char* name;
    std::string text;
    std::string over;  // the start of overLimits' answer; empty when the text fits
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlVariableLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(UrlVariableLimits, CountsDecodedFieldsAndBytes) {
    const auto& c = GetParam();
    const rt::VariableLimits limits{2, 6};
    const std::string over = UrlCodec::overLimits(c.text, limits);
    // Every string starts with the empty one, so for a text that fits this line proves nothing and
    // the comparison of empty() below does the work.
    EXPECT_TRUE(over.starts_with(c.over)) << over;
    EXPECT_EQ(over.empty(), c.over.empty()) << over;
    auto r = UrlCodec::decodeVariables(c.text, limits);
    if (!c.over.empty()) {
        ASSERT_FALSE(r.ok());
        // Both functions have to give the same answer, word for word, so a caller may ask either.
        EXPECT_EQ(r.error(), over);
    } else if (auto plain = UrlCodec::decodeVariables(c.text); plain.ok()) {
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), plain.value());
        std::size_t bytes = 0;
        // Separators are not counted: "ab=1&cd=2" is 2+1+2+1 = 6 bytes and just fits, while
        // "abc=1&de=2" makes 7.
        for (const auto& [k, v] : r.value()) bytes += k.size() + v.size();
        EXPECT_LE(r.value().size(), limits.maxFields);
        EXPECT_LE(bytes, limits.maxBytes);
    }
}

// In "a=%zz%zz" each bad escape counts as its three characters, 1+6 = 7, and the limit is reported
// rather than the escape. The two rows built with 1 << 20 put about a million characters before
// the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Rows, UrlVariableLimits,
    ::testing::Values(LimitCase{"Empty", "", ""}, LimitCase{"TwoFieldsSixBytes", "ab=1&cd=2", ""},
                      LimitCase{"ThirdField", "a=1&b=2&c=3", "more than 2 fields"},
                      LimitCase{"SeventhByte", "abc=1&de=2", "more than 6 bytes"},
                      LimitCase{"EscapesCountDecoded", "%41%42=%43%44%45%46", ""},
                      LimitCase{"PlusIsOneByte", "a+b=c+d", ""},
                      LimitCase{"LaterEqualsAreBytes", "a=b=c=d", ""},
                      LimitCase{"EmptySegmentsAreNoFields", "&&a=1&&&b=2&&", ""},
                      LimitCase{"NameWithoutValue", "flag&x", ""},
                      LimitCase{"BadEscapeCountsAsWritten", "a=%zz%zz", "more than 6 bytes"},
                      LimitCase{"HugeValue", "a=" + std::string(1 << 20, 'x'), "more than 6 bytes"},
                      LimitCase{"ManyShortFields", std::string(1 << 20, '&') + "a&b&c&d",
                                "more than 2 fields"}),
    [](const auto& row) { return std::string(row.param.name); });

struct UrlCase {
    const char* name;
    std::string url;
    Variables vars;
    std::string withQuery;
    std::string forLog;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlShapes : public ::testing::TestWithParam<UrlCase> {};

// Both calls start from the row's url, so forLog never sees the added fields.
TEST_P(UrlShapes, QueryAppendedAndStrippedForLog) {
    const auto& c = GetParam();
    EXPECT_EQ(UrlCodec::withQuery(c.url, c.vars), c.withQuery);
    EXPECT_EQ(UrlCodec::forLog(c.url), c.forLog);
}

// The added fields follow "?", "&" or nothing, depending on whether the URL has no query, has one
// or already ends in "?", and they stay ahead of a fragment. The log form drops login, query and
// fragment but keeps the port, writes the scheme in lower case, leaves the host's case alone and
// gives a bare host the path "/".
INSTANTIATE_TEST_SUITE_P(
    Rows, UrlShapes,
    ::testing::Values(
        UrlCase{"NoQueryYet", "http://h/p", {{"a", "1"}}, "http://h/p?a=1", "http://h/p"},
        UrlCase{"QueryExtended",
                "http://h/p?rnd=5",
                {{"a", "1"}},
                "http://h/p?rnd=5&a=1",
                "http://h/p"},
        UrlCase{"EndsInQuestionMark", "http://h/p?", {{"a", "1"}}, "http://h/p?a=1", "http://h/p"},
        UrlCase{"NoFieldsUnchanged", "http://h/p?x=1", {}, "http://h/p?x=1", "http://h/p"},
        UrlCase{
            "BeforeFragment", "http://h/p#top", {{"a", "1"}}, "http://h/p?a=1#top", "http://h/p"},
        UrlCase{"UserInfoAndPortStripped",
                "https://user:pw@h:8443/a/b?token=s",
                {},
                "https://user:pw@h:8443/a/b?token=s",
                "https://h:8443/a/b"},
        UrlCase{"HostOnly", "http://u@h?k=v", {}, "http://u@h?k=v", "http://h/"},
        // Forms the transfer accepts as a login: none reaches the log.
        UrlCase{"NoScheme", "user:pw@host/p", {}, "user:pw@host/p", "http://host/p"},
        UrlCase{"OneSlash", "http:/user:pw@h/p", {}, "http:/user:pw@h/p", "http://h/p"},
        UrlCase{"ThreeSlashes", "http:///user:pw@h/p", {}, "http:///user:pw@h/p", "http://h/p"},
        UrlCase{"NoSlash", "http:user:pw@h/p", {}, "http:user:pw@h/p", "http://h/p"},
        UrlCase{"UpperCaseScheme", "HTTPS://U:P@H/x", {}, "HTTPS://U:P@H/x", "https://H/x"},
        UrlCase{"Unparsable", "http://user:pw@", {}, "http://user:pw@", "<unparsable URL>"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
