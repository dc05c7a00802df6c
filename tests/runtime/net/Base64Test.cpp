#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/net/Base64.h"

namespace {

using rt::Base64;

std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

struct Case {
    const char* name;
    std::string plain;
    std::string encoded;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Base64Vectors : public ::testing::TestWithParam<Case> {};

TEST_P(Base64Vectors, EncodesPaddedAndDecodesWithOrWithoutPadding) {
    const auto& c = GetParam();
    EXPECT_EQ(Base64::encode(bytes(c.plain)), c.encoded);
    EXPECT_EQ(Base64::encode(std::string_view(c.plain)), c.encoded);
    auto padded = Base64::decode(c.encoded);
    ASSERT_TRUE(padded.ok()) << padded.error();
    EXPECT_EQ(padded.value(), bytes(c.plain));
    std::string bare = c.encoded.substr(0, c.encoded.find('='));
    auto unpadded = Base64::decode(bare);
    ASSERT_TRUE(unpadded.ok()) << unpadded.error();
    EXPECT_EQ(unpadded.value(), bytes(c.plain));
}

INSTANTIATE_TEST_SUITE_P(Rows, Base64Vectors,
                         ::testing::Values(Case{"Empty", "", ""}, Case{"One", "f", "Zg=="},
                                           Case{"Two", "fo", "Zm8="}, Case{"Three", "foo", "Zm9v"},
                                           Case{"Four", "foob", "Zm9vYg=="},
                                           Case{"Five", "fooba", "Zm9vYmE="},
                                           Case{"Six", "foobar", "Zm9vYmFy"},
                                           Case{"HighBitsUseBothSymbols", "\xFB\xFF\xBF", "+/+/"},
                                           Case{"Nul", std::string("\0", 1), "AA=="}),
                         [](const auto& row) { return std::string(row.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::string error;  // a piece of the error
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class Base64Rejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(Base64Rejects, NamesTheFault) {
    const auto& c = GetParam();
    auto r = Base64::decode(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
}

INSTANTIATE_TEST_SUITE_P(Rows, Base64Rejects,
                         ::testing::Values(BadCase{"BadCharacter", "Zm9v!A==", "'!' at offset 4"},
                                           BadCase{"UrlSafeAlphabet", "Zm-_", "'-' at offset 2"},
                                           BadCase{"LineBreak", "Zm9v\nYmFy",
                                                   "byte 0x0A at offset 4"},
                                           BadCase{"Space", "Zm9v YmFy", "byte 0x20 at offset 4"},
                                           BadCase{"PaddingInside", "Zg==Zg==", "'=' at offset 2"},
                                           BadCase{"LoneLastCharacter", "Zm9vY", "lone character"},
                                           BadCase{"ShortPaddedGroup", "Zg=", "padding"},
                                           BadCase{"ThreePads", "Z===", "too much padding"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Base64RoundTrip, EveryByteAtEveryPosition) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256 * 3 + 1; ++i) all.push_back(static_cast<std::uint8_t>(i * 7));
    for (std::size_t n : {all.size(), all.size() - 1, all.size() - 2}) {
        std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<long>(n));
        std::string text = Base64::encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(Base64::decode(text).value(), part);
    }
}

}  // namespace
