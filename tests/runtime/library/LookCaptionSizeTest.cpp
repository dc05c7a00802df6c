// A look's "captionSize": a positive whole number of pixels reaches the symbol's definition;
// anything else is refused with a line naming the file and the symbol, and nothing is loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/library/Library.h"

namespace {

using ::testing::HasSubstr;

// One field value and its outcome: either size is set and fault is null, or size is empty and
// fault holds the message.
struct Case {
    const char* name;
    // Pasted into the manifest unquoted, so a JSON string must bring its own quotes, as in
    // R"("20")".
    const char* value;        // the field's JSON text
    std::optional<int> size;  // the size kept when the look is accepted
    const char* fault;        // the message when refused; null when accepted
};

class LookCaptionSize : public ::testing::TestWithParam<Case> {};

// Runs each value for a clip and for a picture, with a new library each time so that the name
// "x.Label" never clashes.
TEST_P(LookCaptionSize, IsKeptOrRefusedNamingTheSymbol) {
    const Case& c = GetParam();
    for (const char* kind : {"clip", "picture"}) {
        const std::string text = std::string(R"({"symbols": [{"name": "x.Label", "kind": ")") +
                                 kind +
                                 R"(", "width": 200, "height": 100, "look": {"caption": "札", )" +
                                 R"("captionSize": )" + c.value + "}}]}";
        rt::Library lib;
        // The first string of the pair stands in for a file path and comes back at the start of
        // each message.
        const auto report = lib.loadTexts({{"art/label.json", text}});
        if (!c.fault) {
            ASSERT_TRUE(report.ok()) << ::testing::PrintToString(report.errors);
            const rt::ClipDef* def = lib.find("x.Label");
            ASSERT_NE(def, nullptr);
            // Compares two optionals, so a size that was dropped fails as well as a wrong one.
            EXPECT_EQ(def->look.captionSize, c.size) << kind;
            // Goes on to the next kind; a return here would leave pictures untested for accepted
            // values.
            continue;
        }
        ASSERT_EQ(report.errors.size(), 1u) << ::testing::PrintToString(report.errors);
        EXPECT_THAT(report.errors[0],
                    HasSubstr(std::string("art/label.json: symbol \"x.Label\": look: ") + c.fault))
            << kind;
        EXPECT_EQ(lib.size(), 0u);
    }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Manifest, LookCaptionSize,
    ::testing::Values(
        Case{"Twenty", "20", 20, nullptr}, Case{"One", "1", 1, nullptr},
        Case{"Zero", "0", std::nullopt, "caption size must be positive, not 0"},
        Case{"Negative", "-4", std::nullopt, "caption size must be positive, not -4"},
        Case{"AString", R"("20")", std::nullopt, "field \"captionSize\" must be a whole number"},
        Case{"AFraction", "20.5", std::nullopt, "field \"captionSize\" must be a whole number"},
        Case{"ABool", "true", std::nullopt, "field \"captionSize\" must be a whole number"},
        Case{"Null", "null", std::nullopt, "field \"captionSize\" must be a whole number"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Leaving the field out is accepted and gives an empty optional, while an explicit null is refused
// above. The symbol also names no kind here.
TEST(LookCaptionSizeAbsent, LeavesTheRenderersOwnSize) {
    rt::Library lib;
    ASSERT_TRUE(lib.loadTexts({{"label.json", R"({"symbols": [{"name": "x.Label", "width": 10,
                                   "height": 10, "look": {"caption": "札"}}]})"}})
                    .ok());
    ASSERT_NE(lib.find("x.Label"), nullptr);
    EXPECT_FALSE(lib.find("x.Label")->look.captionSize.has_value());
}

}  // namespace
