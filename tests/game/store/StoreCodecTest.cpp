// The text forms of arrays and vectors in the value column: encoding with its in-place
// blanking, and decoding per type code.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "game/system/StoreCodec.h"
#include "runtime/core/ValueCodec.h"

namespace zemdo {
namespace {

using rt::Array;
using rt::ElementType;
using rt::Value;
using rt::Vector;

// Runs StoreCodec over tables of small values and texts, comparing results with sameValue and
// printing both sides in hex when they differ. The encoding table checks three things for each
// value: the type code, the text, and what the encoder left in the value it was given. The
// decoding table starts from hand-written texts, so it also covers input the encoder would not
// produce. Later tests join the two by passing the encoder's text and code straight to the
// decoder. The last table covers the loose comparison of scalars.
Vector vec(ElementType t, std::initializer_list<Value> items) {
    Vector v(t);
    for (const auto& i : items) v.push(i);
    return v;
}

// The inner element type t is given to the outer vector up front, so even an empty list yields a
// typed vector of vectors. The items should have the same t, as they do in the tables below.
Vector vecOfVecs(ElementType t, std::initializer_list<Vector> items) {
    Vector v = Vector::ofVectors(t);
    for (const auto& i : items) v.push(Value(i));
    return v;
}

// Two hex digits for each encoded byte, high half first, so a byte 0x2f adds "2f". Control
// characters such as tabs and line feeds stay readable in a failure message this way.
std::string show(const Value& v) {
    std::string out;
    // The unsigned type matters: where char is signed, a byte of 0x80 or more would be negative,
    // and c >> 4 would index before the start of the table.
    for (unsigned char c : rt::ValueCodec::encode(v)) {
        static const char* hex = "0123456789abcdef";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// The value comes from a factory because encoding can change it in place. The test needs one copy
// to hand over and another, untouched one to compare with.
struct EncodeCase {
    const char* name;
    std::function<Value()> make;
    const char* type;
    std::string csv;
    // The live value after encoding; unset: unchanged.
    std::function<Value()> after;
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesCodeAndTextAndBlanksTheLiveValue) {
    const auto& c = GetParam();
    // A named variable, since the test looks at it again after the call: the encoder's changes to
    // it are part of the expected result.
    Value live = c.make();
    auto enc = StoreCodec::arrayTOcsv(live);
    EXPECT_EQ(enc.type, c.type);
    EXPECT_EQ(enc.csv, c.csv);
    Value expected = c.after ? c.after() : c.make();
    EXPECT_TRUE(sameValue(live, expected)) << show(live) << " vs " << show(expected);
}

// At namespace scope, so that the lambdas with empty capture lists in the tables can use it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Line feeds and tabs end an element; they do not separate elements. [1, 2] gives "1\n2\n", and
// [[1, 2], [3]] gives "1\t2\t\n3\t\n": a tab after each inner element, a line feed after each row.
// That keeps an empty array (no text) apart from an array holding one empty array ("\n").
INSTANTIATE_TEST_SUITE_P(
    Codes, EncodeTest,
    ::testing::Values(
        EncodeCase{"Numbers",
                   [] {
                       return Value(Array{1, 2});
                   },
                   "A",
                   "1\n2\n",
                   {}},
        EncodeCase{"NestedArrays",
                   [] {
                       return Value(Array{Value(Array{1, 2}), Value(Array{3})});
                   },
                   "AA",
                   "1\t2\t\n3\t\n",
                   {}},
        EncodeCase{"Empty", [] { return Value(Array{}); }, "A", "", {}},
        EncodeCase{"EmptyInner", [] { return Value(Array{Value(Array{})}); }, "AA", "\n", {}},
        EncodeCase{"ScalarsOfEveryKind",
                   [] {
                       // Null is written as a word and stays null in the live value, unlike
                       // undefined, which is blanked in the next case.
                       return Value(Array{true, false, Value::null(), "x", 0.5, -3});
                   },
                   "A",
                   "true\nfalse\nnull\nx\n0.5\n-3\n",
                   {}},
        EncodeCase{"HolesUndefinedNaNBlanked",
                   [] {
                       Array a;
                       // The two holes, the undefined value, NaN and the text "undefined" make
                       // five empty lines before "ok".
                       a.setLength(2);  // two holes
                       a.push(Value());
                       a.push(kNaN);
                       a.push("undefined");
                       a.push("ok");
                       return Value(a);
                   },
                   "A", "\n\n\n\n\nok\n",
                   [] {
                       // The length stays 6: blanked elements become empty texts and are not
                       // removed, so the later positions do not shift.
                       return Value(Array{"", "", "", "", "", "ok"});
                   }},
        EncodeCase{"BlanksInsideRows",
                   [] {
                       // Blanking reaches into the inner array of the live value as well. The row
                       // still has three tabs, one for each element, so the 1 keeps its place in
                       // the middle.
                       return Value(Array{Value(Array{Value(), 1, kNaN})});
                   },
                   "AA", "\t1\t\t\n",
                   [] {
                       return Value(Array{Value(Array{"", 1, ""})});
                   }},
        EncodeCase{"ScalarAmongArrays",
                   [] {
                       // The array in front makes the code AA for the whole value. The 5 beside it
                       // is written as a bare line, without the tab that ends a row's element.
                       return Value(Array{Value(Array{1}), 5});
                   },
                   "AA",
                   "1\t\n5\n",
                   {}},
        EncodeCase{"ThirdLevelAsCommaText",
                   [] {
                       // Only two levels have an end mark of their own. The innermost [2, 3] is
                       // joined by commas into the single cell "2,3".
                       return Value(Array{Value(Array{1, Value(Array{2, 3})})});
                   },
                   "AA",
                   "1\t2,3\t\n",
                   {}},
        EncodeCase{"IntVector",
                   [] {
                       return Value(vec(ElementType::Int, {1, -2}));
                   },
                   "VI",
                   "1\n-2\n",
                   {}},
        EncodeCase{
            "UintVector", [] { return Value(vec(ElementType::Uint, {7u})); }, "VUI", "7\n", {}},
        EncodeCase{"RealVectorNaNStoredAsZero",
                   [] {
                       // NaN becomes 0 here, in the text and in the live vector, where an untyped
                       // array gets an empty text.
                       return Value(vec(ElementType::Number, {1.5, kNaN}));
                   },
                   "VN", "1.5\n0\n",
                   [] {
                       return Value(vec(ElementType::Number, {1.5, 0.0}));
                   }},
        EncodeCase{"TextVectorNullKeptUndefinedBlanked",
                   [] {
                       // Null and the text "undefined" part ways: the first is written as "null"
                       // and kept, the second becomes an empty text in both places.
                       return Value(vec(ElementType::Text, {"a", Value::null(), "undefined"}));
                   },
                   "VS", "a\nnull\n\n",
                   [] {
                       return Value(vec(ElementType::Text, {"a", Value::null(), ""}));
                   }},
        EncodeCase{"BooleanVector",
                   [] {
                       return Value(vec(ElementType::Boolean, {true, false}));
                   },
                   "VB",
                   "true\nfalse\n",
                   {}},
        EncodeCase{"VectorOfIntVectors",
                   [] {
                       return Value(vecOfVecs(ElementType::Int, {vec(ElementType::Int, {1, 2}),
                                                                 vec(ElementType::Int, {})}));
                   },
                   "VVI",
                   "1\t2\t\n\n",
                   {}},
        EncodeCase{
            "VectorOfRealVectorsBlanked",
            [] {
                // The change to 0 must also reach a vector inside a vector.
                return Value(vecOfVecs(ElementType::Number, {vec(ElementType::Number, {kNaN})}));
            },
            "VVN", "0\t\n",
            [] {
                return Value(vecOfVecs(ElementType::Number, {vec(ElementType::Number, {0.0})}));
            }}),
    [](const auto& row) { return std::string(row.param.name); });

struct DecodeCase {
    const char* name;
    const char* type;
    std::string csv;
    std::function<Value()> expected;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheValueOfItsCode) {
    const auto& c = GetParam();
    std::string_view type = c.type;
    // The code picks the decoder. Anything but A and AA goes to csvToVector, including the unknown
    // VX, for which a default Value is expected.
    Value got = (type == "A" || type == "AA") ? StoreCodec::csvToArray(c.csv, type)
                                              : StoreCodec::csvToVector(c.csv, type);
    Value want = c.expected();
    EXPECT_TRUE(sameValue(got, want)) << show(got) << " vs " << show(want);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeTest,
    ::testing::Values(
        DecodeCase{"EmptyText", "A", "", [] { return Value(Array{}); }},
        DecodeCase{"TextsStayTexts", "A", "1\n2\n",
                   [] {
                       // The code A says nothing about element types, so digits come back as
                       // texts; a vector code is what turns them into numbers.
                       return Value(Array{"1", "2"});
                   }},
        DecodeCase{"BooleansOnlyFromTheirTexts", "A", "true\nfalse\nTrue\n\n",
                   [] {
                       // The match is exact and case-sensitive: "True" stays a text, and an empty
                       // line is an empty text, not false.
                       return Value(Array{true, false, "True", ""});
                   }},
        DecodeCase{"OnlyTheFirstCrLf", "A", "a\r\nb\r\nc\n",
                   [] {
                       // Only the first carriage return before a line feed goes away. The second
                       // stays at the end of its element, giving "b\r".
                       return Value(Array{"a", "b\r", "c"});
                   }},
        DecodeCase{"TailWithoutLfDropped", "A", "a\nb", [] { return Value(Array{"a"}); }},
        DecodeCase{"Rows", "AA", "1\t2\t\n3\t\n",
                   [] {
                       return Value(Array{Value(Array{"1", "2"}), Value(Array{"3"})});
                   }},
        DecodeCase{"EmptyRow", "AA", "\n", [] { return Value(Array{Value(Array{})}); }},
        DecodeCase{"ScalarLineIsEmptyRow", "AA", "1\ttrue\t\n5\n",
                   [] {
                       // Within a row only cells ended by a tab count. The line "5" has none, so
                       // its row is empty, just as a last line without a line feed is dropped.
                       return Value(Array{Value(Array{"1", true}), Value(Array{})});
                   }},
        DecodeCase{"EmptyVector", "VS", "", [] { return Value(Vector(ElementType::Text)); }},
        DecodeCase{"IntsTruncate", "VI", "1\n-2\n3.9\nx\n",
                   [] {
                       // The fraction is cut off, 3.9 to 3, and a line that is no number gives 0
                       // instead of being skipped, so four lines make four elements.
                       return Value(vec(ElementType::Int, {1, -2, 3, 0}));
                   }},
        DecodeCase{"Uints", "VUI", "4294967295\n",
                   [] { return Value(vec(ElementType::Uint, {4294967295u})); }},
        DecodeCase{"RealsEmptyIsZero", "VN", "1.5\n\n",
                   [] {
                       return Value(vec(ElementType::Number, {1.5, 0.0}));
                   }},
        DecodeCase{"TextNullAndUndefinedAreNull", "VS", "a\nnull\nundefined\n",
                   [] {
                       return Value(vec(ElementType::Text, {"a", Value::null(), Value::null()}));
                   }},
        DecodeCase{"Booleans", "VB", "true\nfalse\n\nx\nnull\n",
                   [] {
                       // An empty line, "false" and "null" give false; another word, here "x",
                       // gives true. Arrays are stricter and keep such a word as text.
                       return Value(vec(ElementType::Boolean, {true, false, false, true, false}));
                   }},
        DecodeCase{"VectorOfVectors", "VVI", "1\t2\t\n\n",
                   [] {
                       // The second line is empty but ended, so it counts as an empty inner
                       // vector. This is the exact text the encoder gives for the same value.
                       return Value(vecOfVecs(ElementType::Int, {vec(ElementType::Int, {1, 2}),
                                                                 vec(ElementType::Int, {})}));
                   }},
        DecodeCase{"VectorOfTextVectors", "VVS", "a\tnull\t\n",
                   [] {
                       return Value(vecOfVecs(ElementType::Text,
                                              {vec(ElementType::Text, {"a", Value::null()})}));
                   }},
        DecodeCase{"UnknownCode", "VX", "1\n", [] { return Value(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// A line feed inside an element is written as it is, so "a\nb" becomes "a\nb\n", which reads as
// two lines.
TEST(StoreCodec, TextWithLineFeedComesBackAsTwoElements) {
    Value live(Array{"a\nb"});
    auto enc = StoreCodec::arrayTOcsv(live);
    EXPECT_TRUE(sameValue(StoreCodec::csvToArray(enc.csv, enc.type), Value(Array{"a", "b"})));
}

// Booleans and the empty row in the middle return unchanged, while numbers return as their texts:
// 1 as "1" and 2.5 as "2.5".
TEST(StoreCodec, ArraysOfEveryKindSurviveTheRoundTripAsTexts) {
    Value live(Array{Value(Array{1, true}), Value(Array{}), Value(Array{"x", 2.5})});
    auto enc = StoreCodec::arrayTOcsv(live);
    Value back = StoreCodec::csvToArray(enc.csv, enc.type);
    EXPECT_TRUE(sameValue(
        back, Value(Array{Value(Array{"1", true}), Value(Array{}), Value(Array{"x", "2.5"})})));
}

// Goes from code to empty vector and back to the code, so getVectorClass and getVectorPrefix must
// stay inverse to each other for these codes.
TEST(StoreCodec, VectorCodesNameTheirType) {
    for (const char* code : {"VI", "VUI", "VN", "VS", "VB", "VVI", "VVUI", "VVN", "VVS", "VVB"}) {
        auto v = StoreCodec::getVectorClass(code);
        // Must stop the test here, because the lines below dereference v.
        ASSERT_TRUE(v) << code;
        EXPECT_EQ(StoreCodec::getVectorPrefix(Value(*v)), code);
        EXPECT_TRUE(StoreCodec::isArray(Value(*v))) << code;
    }
    EXPECT_FALSE(StoreCodec::getVectorClass("P"));
    EXPECT_FALSE(StoreCodec::getVectorClass("AA"));
    // A vector alone is not enough for isArray: one of class "Object" is refused, and so is a text
    // that merely looks like a list.
    EXPECT_FALSE(StoreCodec::isArray(Value(Vector(ElementType::Value, "Object"))));
    EXPECT_FALSE(StoreCodec::isArray(Value("1,2")));
}

// Holds plain values, not factories, since the comparison receives them through a const row and
// the test does not look at them afterwards.
struct EqualCase {
    const char* name;
    Value a;
    Value b;
    bool equal;
};

class LooseEqualTest : public ::testing::TestWithParam<EqualCase> {};

TEST_P(LooseEqualTest, Compares) {
    const auto& c = GetParam();
    EXPECT_EQ(StoreCodec::looselyEqual(c.a, c.b), c.equal);
}

// Two texts are compared by characters, so "5.0" differs from "5" and "0" from "". Mixed kinds are
// compared by numeric value: false and "0" both count as 0, and so does an empty text. "abc" does
// not equal 0, and NaN does not even equal itself.
INSTANTIATE_TEST_SUITE_P(
    Scalars, LooseEqualTest,
    ::testing::Values(EqualCase{"NumberOverItsText", Value(5), Value("5"), true},
                      EqualCase{"OneOverTrue", Value(1), Value(true), true},
                      EqualCase{"ZeroOverEmptyText", Value(0), Value(""), true},
                      EqualCase{"FalseOverZeroText", Value(false), Value("0"), true},
                      EqualCase{"ChangedNumber", Value(6), Value("5"), false},
                      EqualCase{"TextsByCharacters", Value("0"), Value(""), false},
                      EqualCase{"TextsNumericallyAlikeDiffer", Value("5.0"), Value("5"), false},
                      EqualCase{"SameText", Value("abc"), Value("abc"), true},
                      EqualCase{"NaNEqualsNothing", Value(kNaN), Value(kNaN), false},
                      EqualCase{"WordOverNumber", Value("abc"), Value(0), false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo
