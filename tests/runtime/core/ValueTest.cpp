// Sections: helpers · text forms · conversions · equality · arrays, maps, vectors, copies ·
// serialisation round trips · malformed input
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Value.h"
#include "runtime/core/ValueCodec.h"

namespace {

using rt::Array;
using rt::ElementType;
using rt::Kind;
using rt::Map;
using rt::Value;
using rt::ValueCodec;
using rt::Vector;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------------- helpers

// A debug form that keeps kinds apart (5 vs 5u vs 5.0 vs "5", holes, -0).
std::string show(const Value& v) {
    switch (v.kind()) {
        case Kind::Undefined:
            return "undefined";
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return v.asBool() ? "true" : "false";
        case Kind::Int:
            return std::to_string(v.asInt()) + "i";
        case Kind::Uint:
            return std::to_string(v.asUint()) + "u";
        case Kind::Number:
            // Negative zero is picked out by its sign bit, because it compares equal to 0 and
            // toString gives "0" for both.
            return (std::signbit(v.asNumber()) && v.asNumber() == 0) ? "-0.0" : v.toString() + "d";
        case Kind::Text:
            return "\"" + v.asText() + "\"";
        case Kind::Array: {
            std::string out = "[";
            const Array& a = v.asArray();
            // The hole check comes first, since get reads a hole as undefined and the two would
            // print alike.
            for (std::size_t i = 0; i < a.length(); ++i)
                out += (i ? ", " : "") + (a.isHole(i) ? std::string("<hole>") : show(a.get(i)));
            return out + "]";
        }
        case Kind::Map: {
            std::string out = "{";
            for (const auto& [k, e] : v.asMap()) out += k + ": " + show(e) + "; ";
            return out + "}";
        }
        case Kind::Vector: {
            // The type name goes in front so that vectors of different element types with the same
            // items stay apart in failure messages.
            std::string out = v.asVector().typeName() + "<";
            for (std::size_t i = 0; i < v.asVector().length(); ++i)
                out += (i ? ", " : "") + show(v.asVector().get(i));
            return out + ">";
        }
    }
    return "?";
}

// Index 1 is never set, which gives length 3 with a hole in the middle: 1, hole, "c".
Array withHoleAt1() {
    Array a;
    a.set(0, 1);
    a.set(2, "c");
    return a;
}

Vector intVector(std::initializer_list<std::int32_t> items) {
    Vector v(ElementType::Int);
    for (auto i : items) v.push(i);
    return v;
}

// Wraps the number 7 in depth arrays: depth 0 gives plain 7 and depth 2 gives [[7]]. The codec's
// depth limit is tested from both sides with it.
Value nestedArrays(int depth) {
    Value v = 7;
    for (int i = 0; i < depth; ++i) v = Array{std::move(v)};
    return v;
}

// Takes ints so that values above 0x7F can be listed without a narrowing error where char is
// signed; the cast keeps the low eight bits.
std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list) out.push_back(static_cast<char>(b));
    return out;
}

// ------------------------------------------------------------------------------- text forms

struct TextCase {
    const char* name;
    Value value;
    std::string text;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextForm : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextForm, ToString) {
    EXPECT_EQ(GetParam().value.toString(), GetParam().text);
}

// Covers the two special cases of a text vector: null is stored as null and joins as an empty
// string, while the number 5 is stored as the text "5".
Vector textVector() {
    Vector v(ElementType::Text);
    v.push("a");
    v.push(nullptr);
    v.push(5);
    return v;
}

// Number rows follow the ECMAScript text form: the shortest digits that read back to the same
// double, written plainly from 1e-6 up to but not including 1e21 and with an exponent outside that
// span. Arrays join their items with commas; null, undefined and holes give empty text, and an
// inner array adds its own joined text, so the nested row ends in "true,x".
INSTANTIATE_TEST_SUITE_P(
    Values, TextForm,
    ::testing::Values(
        TextCase{"Undefined", Value(), "undefined"}, TextCase{"Null", nullptr, "null"},
        TextCase{"True", true, "true"}, TextCase{"False", false, "false"},
        TextCase{"IntNegative", -7, "-7"}, TextCase{"UintMax", 4294967295u, "4294967295"},
        TextCase{"WholeNumberHasNoPoint", 5.0, "5"}, TextCase{"Tenth", 0.1, "0.1"},
        TextCase{"ShortestDigits", 0.1 + 0.2, "0.30000000000000004"},
        TextCase{"NegativeFraction", -1.5, "-1.5"}, TextCase{"NegativeZero", -0.0, "0"},
        TextCase{"Below1e21Plain", 1e20, "100000000000000000000"},
        TextCase{"LongPlain", 123456789012345680000.0, "123456789012345680000"},
        TextCase{"1e21Exponent", 1e21, "1e+21"}, TextCase{"BigWithDigits", 1.5e300, "1.5e+300"},
        TextCase{"MaxDouble", 1.7976931348623157e308, "1.7976931348623157e+308"},
        TextCase{"SmallPlain", 0.000001, "0.000001"},
        TextCase{"SmallPlainDigits", 1.25e-5, "0.0000125"}, TextCase{"SmallExponent", 1e-7, "1e-7"},
        TextCase{"SmallExponentDigits", 1.5e-7, "1.5e-7"}, TextCase{"Denormal", 5e-324, "5e-324"},
        TextCase{"NaN", kNaN, "NaN"}, TextCase{"Infinity", kInf, "Infinity"},
        TextCase{"MinusInfinity", -kInf, "-Infinity"}, TextCase{"Text", "abc", "abc"},
        TextCase{"ArrayJoinsNullUndefinedHolesEmpty",
                 Array{1, nullptr, Value(), 2.5, Array{true, "x"}}, "1,,,2.5,true,x"},
        TextCase{"ArrayWithHole", withHoleAt1(), "1,,c"}, TextCase{"EmptyArray", Array{}, ""},
        TextCase{"Map", Map{{"a", 1}}, "[object Object]"},
        TextCase{"IntVector", intVector({1, -2}), "1,-2"},
        TextCase{"TextVectorNullEmpty", textVector(), "a,,5"}),
    [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------------------ conversions

struct ConvCase {
    const char* name;
    // TextIdeographicSpaces splits its literal after \x80, because a hex escape takes in all the
    // hex digits that follow and would swallow the 42.
    Value value;
    double number;  // NaN means NaN expected
    // The smallest int is written in the rows as -2147483647 - 1, since 2147483648 does not fit an
    // int literal.
    std::int32_t toInt;
    std::uint32_t toUint;
    bool toBoolean;
};
void PrintTo(const ConvCase& c, std::ostream* os) {
    *os << c.name;
}

class Conversion : public ::testing::TestWithParam<ConvCase> {};

TEST_P(Conversion, NumberIntUintBoolean) {
    const auto& c = GetParam();
    // NaN is not equal to itself, so EXPECT_EQ would fail even on the right answer. The other
    // branch treats 0 and -0 as equal, so the NegativeZero row does not check the sign.
    if (std::isnan(c.number))
        EXPECT_TRUE(std::isnan(c.value.toNumber())) << c.value.toNumber();
    else
        EXPECT_EQ(c.value.toNumber(), c.number);
    EXPECT_EQ(c.value.toInt(), c.toInt);
    EXPECT_EQ(c.value.toUint(), c.toUint);
    EXPECT_EQ(c.value.toBoolean(), c.toBoolean);
}

// Integer conversions drop the fraction and then wrap modulo 2^32: -3.7 becomes -3, which is
// 4294967293 unsigned, and 4294967301 leaves 5. NaN and the infinities give 0. Text is read as a
// number first, so " -2.5 " gives -2 and "1e400" overflows to Infinity and then gives 0. The
// Boolean form of text depends only on its being empty, so "0" and blanks are true. Array{1, 2},
// whose text is "1,2", reads as NaN.
INSTANTIATE_TEST_SUITE_P(
    Values, Conversion,
    ::testing::Values(
        ConvCase{"Undefined", Value(), kNaN, 0, 0, false},
        ConvCase{"Null", nullptr, 0, 0, 0, false}, ConvCase{"True", true, 1, 1, 1, true},
        ConvCase{"False", false, 0, 0, 0, false},
        ConvCase{"IntMinusOne", -1, -1, -1, 4294967295u, true},
        ConvCase{"UintMaxWraps", 4294967295u, 4294967295.0, -1, 4294967295u, true},
        ConvCase{"TruncatesTowardZero", 3.7, 3.7, 3, 3, true},
        ConvCase{"NegativeTruncatesTowardZero", -3.7, -3.7, -3, 4294967293u, true},
        ConvCase{"TwoToThe31Wraps", 2147483648.0, 2147483648.0, -2147483647 - 1, 2147483648u, true},
        ConvCase{"TwoToThe32PlusFiveWraps", 4294967301.0, 4294967301.0, 5, 5, true},
        ConvCase{"HugeWraps", 1e20, 1e20, 1661992960, 1661992960u, true},
        ConvCase{"NaN", kNaN, kNaN, 0, 0, false}, ConvCase{"Infinity", kInf, kInf, 0, 0, true},
        ConvCase{"NegativeZero", -0.0, 0, 0, 0, false},
        ConvCase{"TextInteger", "12", 12, 12, 12, true}, ConvCase{"TextEmpty", "", 0, 0, 0, false},
        ConvCase{"TextBlanks", " \t\n", 0, 0, 0, true},
        ConvCase{"TextIdeographicSpaces",
                 "\xE3\x80\x80"
                 "42\xE3\x80\x80",
                 42, 42, 42, true},
        ConvCase{"TextWord", "abc", kNaN, 0, 0, true},
        ConvCase{"TextTrailingJunk", "12px", kNaN, 0, 0, true},
        ConvCase{"TextFraction", " -2.5 ", -2.5, -2, 4294967294u, true},
        ConvCase{"TextLeadingPoint", ".5", 0.5, 0, 0, true},
        ConvCase{"TextTrailingPoint", "+5.", 5, 5, 5, true},
        ConvCase{"TextLonePoint", ".", kNaN, 0, 0, true},
        ConvCase{"TextExponent", "1e3", 1000, 1000, 1000, true},
        ConvCase{"TextExponentMissingDigits", "1e", kNaN, 0, 0, true},
        ConvCase{"TextOverflowsToInfinity", "1e400", kInf, 0, 0, true},
        ConvCase{"TextUnderflowsToZero", "1e-400", 0, 0, 0, true},
        ConvCase{"TextDenormal", "5e-324", 5e-324, 0, 0, true},
        ConvCase{"TextHex", "0x1F", 31, 31, 31, true},
        ConvCase{"TextSignedHexIsNaN", "-0x1F", kNaN, 0, 0, true},
        ConvCase{"TextInfinityWord", "-Infinity", -kInf, 0, 0, true},
        ConvCase{"TextLibraryWordsAreNaN", "inf", kNaN, 0, 0, true},
        ConvCase{"TextNanWordIsNaN", "nan", kNaN, 0, 0, true},
        ConvCase{"TextZero", "0", 0, 0, 0, true}, ConvCase{"EmptyArray", Array{}, 0, 0, 0, true},
        ConvCase{"SingleElementArray", Array{"7"}, 7, 7, 7, true},
        ConvCase{"TwoElementArray", Array{1, 2}, kNaN, 0, 0, true},
        ConvCase{"Map", Map{}, kNaN, 0, 0, true}),
    [](const auto& row) { return std::string(row.param.name); });

// --------------------------------------------------------------------------------- equality

struct EqCase {
    const char* name;
    Value a;
    Value b;
    bool equal;  // a == b
    bool same;   // sameValue(a, b)
};
void PrintTo(const EqCase& c, std::ostream* os) {
    *os << c.name;
}

class Equality : public ::testing::TestWithParam<EqCase> {};

TEST_P(Equality, StrictAndSame) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal) << show(c.a) << " vs " << show(c.b);
    // Checked in both directions, because the operands are often of different kinds and each order
    // may take a different path through the comparison.
    EXPECT_EQ(c.b == c.a, c.equal) << "not symmetric";
    EXPECT_EQ(sameValue(c.a, c.b), c.same) << show(c.a) << " vs " << show(c.b);
}

// Setting index 1 to undefined fills the hole. The result has the same length and reads the same
// as withHoleAt1, and differs only in isHole(1).
Array undefinedAt1() {
    Array a = withHoleAt1();
    a.set(1, Value());
    return a;
}

// The two comparisons differ on purpose. With ==, numbers match across kinds, a hole matches
// undefined, map order is ignored and NaN differs from itself, even inside an array. sameValue
// wants the same kind, the same holes, the same key order and the same sign of zero, and it
// matches NaN with NaN. For both, a trailing undefined makes an array longer and thus different.
INSTANTIATE_TEST_SUITE_P(
    Values, Equality,
    ::testing::Values(
        EqCase{"IntAndNumber", 5, 5.0, true, false}, EqCase{"IntAndUint", 5, 5u, true, false},
        EqCase{"NaN", kNaN, kNaN, false, true}, EqCase{"Zeros", 0.0, -0.0, true, false},
        EqCase{"TextAndNumber", "5", 5, false, false},
        EqCase{"NullAndUndefined", nullptr, Value(), false, false},
        EqCase{"NestedEqual", Array{1, Array{"a", nullptr}}, Array{1, Array{"a", nullptr}}, true,
               true},
        EqCase{"NestedDiffers", Array{1, Array{"a"}}, Array{1, Array{"b"}}, false, false},
        EqCase{"LongerArray", Array{1}, Array{1, Value()}, false, false},
        EqCase{"HoleAndUndefined", withHoleAt1(), undefinedAt1(), true, false},
        EqCase{"ArrayWithNaN", Array{kNaN}, Array{kNaN}, false, true},
        EqCase{"MapOrder", Map{{"a", 1}, {"b", 2}}, Map{{"b", 2}, {"a", 1}}, true, false},
        EqCase{"MapValueDiffers", Map{{"a", 1}}, Map{{"a", 2}}, false, false},
        EqCase{"MapKeyDiffers", Map{{"a", 1}}, Map{{"b", 1}}, false, false},
        EqCase{"VectorAndArray", intVector({1}), Array{1}, false, false},
        EqCase{"VectorElementType", intVector({1}), Vector(ElementType::Uint), false, false},
        EqCase{"VectorsEqual", intVector({1, 2}), intVector({1, 2}), true, true},
        EqCase{"VectorsDiffer", intVector({1, 2}), intVector({1, 3}), false, false}),
    [](const auto& row) { return std::string(row.param.name); });

// ----------------------------------------------------------- arrays, maps, vectors, copies

TEST(ValueArray, LengthGrowsWithHolesThatReadUndefined) {
    Array a{1};
    // Grows from 1 to 3, so indexes 1 and 2 become holes and index 0 keeps its value.
    a.setLength(3);
    EXPECT_EQ(a.length(), 3u);
    EXPECT_FALSE(a.isHole(0));
    EXPECT_TRUE(a.isHole(1));
    EXPECT_TRUE(a.get(2).isUndefined());
    a[5] = "x";  // past the end: grows, the gap is holes
    EXPECT_EQ(a.length(), 6u);
    EXPECT_TRUE(a.isHole(4));
    EXPECT_EQ(a.get(5), Value("x"));
    a.setLength(1);
    EXPECT_EQ(a.length(), 1u);
    EXPECT_TRUE(a.get(5).isUndefined());
    // A hole exists only below the length; past the end a read gives undefined, but isHole is
    // false.
    EXPECT_FALSE(a.isHole(5));
}

TEST(ValueMap, KeepsInsertionOrderAndFindsKeysAfterErase) {
    Map m{{"z", 1}, {"a", 2}, {"m", 3}, {"z", 4}};
    m.set("b", 5);
    // The erased key sits between others, so a lookup that relies on positions has to be corrected
    // for "m" and "b", which move up by one. The return value tells whether the key was there,
    // hence false on the second call.
    ASSERT_TRUE(m.erase("a"));
    EXPECT_FALSE(m.erase("a"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "m", "b"}));
    EXPECT_EQ(m.get("z"), Value(4));  // a repeated key keeps its place, takes the later value
    EXPECT_EQ(m.get("m"), Value(3));
    EXPECT_EQ(m.get("b"), Value(5));
    EXPECT_TRUE(m.get("a").isUndefined());
    // Writing through an existing key replaces its value in place, so the size below stays 3.
    m["m"] = "changed";
    EXPECT_EQ(m.get("m"), Value("changed"));
    EXPECT_EQ(m.size(), 3u);
}

TEST(ValueAccess, WrongKindThrowsAndConstReadsAreSoft) {
    Value text = "abc";
    EXPECT_THROW((void)text.asNumber(), std::logic_error);
    EXPECT_THROW((void)text.asArray(), std::logic_error);
    // A non-const index has to hand out a slot to write to, and text has none, so it throws
    // instead of turning the value into a map or an array.
    EXPECT_THROW(text["key"] = 1, std::logic_error);
    EXPECT_THROW(text[0] = 1, std::logic_error);
    // The const reference selects the read-only index operators, which answer undefined for a
    // wrong kind where the writable ones throw.
    const Value& readOnly = text;
    EXPECT_TRUE(readOnly["key"].isUndefined());
    EXPECT_TRUE(readOnly[0].isUndefined());

    Value data = Map{{"list", Array{10, 20}}};
    data["list"][1] = 21;
    data["count"] = 2;
    const Value& d = data;
    EXPECT_EQ(d["list"][1], Value(21));
    EXPECT_EQ(d["count"], Value(2));
    // Indexing the undefined result of a missing key gives undefined again, so a chain of reads
    // needs no check at each step.
    EXPECT_TRUE(d["missing"][3].isUndefined());
}

TEST(ValueCopy, CopiesAreDeepAndSubtreeAssignmentIsSafe) {
    Value original = Map{{"rows", Array{Array{1, 2}, intVector({3})}}};
    Value copy = original;
    // Writes two levels down in the original; a copy that shared any inner array would show the
    // 99.
    original["rows"][0][0] = 99;
    original["rows"].asArray().push("new");
    EXPECT_EQ(copy, (Value(Map{{"rows", Array{Array{1, 2}, intVector({3})}}})));
    EXPECT_NE(copy, original);

    // Repeats the check for copy assignment, which may take another path than the copy
    // constructor. The 2 was copied before the original changed to 98.
    Value assigned;
    assigned = original;
    original["rows"][0][1] = 98;
    EXPECT_EQ(assigned["rows"][0][1].toInt(), 2);

    Value tree = Array{Array{"inner"}, 2};
    // The source lives inside the value being overwritten, so the assignment must secure it before
    // releasing the old tree; the other order would read destroyed storage.
    tree = tree[0];  // copy from the value's own subtree
    EXPECT_EQ(tree, Value(Array{"inner"}));
    tree = std::move(tree.asArray()[0]);  // move from it
    EXPECT_EQ(tree, Value("inner"));
}

TEST(ValueVector, StoresElementsInItsType) {
    Vector ints(ElementType::Int);
    // Each push converts to the element type: 3.7 is cut to 3, "12" is parsed, and 4294967295
    // wraps to -1.
    ints.push(3.7);
    ints.push("12");
    ints.push(4294967295u);
    EXPECT_TRUE(sameValue(Value(ints), Value(intVector({3, 12, -1})))) << show(ints);

    Vector texts(ElementType::Text);
    texts.push(5);
    // Undefined turns into null in a text vector, and null is also what setLength fills with.
    texts.push(Value());
    texts.setLength(3);
    EXPECT_EQ(texts.get(0), Value("5"));
    EXPECT_TRUE(texts.get(1).isNull());
    EXPECT_TRUE(texts.get(2).isNull());

    Vector flags(ElementType::Boolean);
    flags.push("x");
    flags.push(0);
    // New Boolean slots start as false; the third element was never pushed.
    flags.setLength(3);
    EXPECT_TRUE(sameValue(flags.get(0), true));
    EXPECT_TRUE(sameValue(flags.get(1), false));
    EXPECT_TRUE(sameValue(flags.get(2), false));

    Vector reals(ElementType::Number);
    reals.push("abc");
    reals.setLength(2);
    // Text that is no number is stored as NaN rather than refused, while slots added by setLength
    // start at 0.0.
    EXPECT_TRUE(std::isnan(reals.get(0).asNumber()));
    EXPECT_TRUE(sameValue(reals.get(1), 0.0));

    ints.set(3, 8);  // at the end appends
    EXPECT_EQ(ints.length(), 4u);
    // The length is 4 here, so index 5 would leave a gap at 4. A vector has no holes and throws,
    // where an Array would grow.
    EXPECT_THROW(ints.set(5, 1), std::out_of_range);
}

TEST(ValueVector, VectorOfVectorsTakesOnlyItsInnerType) {
    Vector rows = Vector::ofVectors(ElementType::Int);
    EXPECT_EQ(rows.typeName(), "vector<int>");
    EXPECT_EQ(rows.innerType(), ElementType::Int);
    rows.push(intVector({1}));
    // Undefined is stored as null when the elements are vectors; the vector of plain values
    // further down keeps it as undefined.
    rows.push(Value());
    EXPECT_TRUE(rows.get(1).isNull());
    EXPECT_THROW(rows.push(Vector(ElementType::Text)), std::invalid_argument);
    EXPECT_THROW(rows.push(Array{1}), std::invalid_argument);
    // The two refused pushes must leave the vector unchanged, so only the int vector and the null
    // count.
    EXPECT_EQ(rows.length(), 2u);

    Vector any(ElementType::Value, "object");
    any.push(Array{1});
    any.push(Value());
    EXPECT_TRUE(any.get(1).isUndefined());
    EXPECT_FALSE(any.innerType().has_value());
}

// ------------------------------------------------------------------ serialisation round trips

struct TripCase {
    const char* name;
    Value value;
};
void PrintTo(const TripCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrip : public ::testing::TestWithParam<TripCase> {};

TEST_P(RoundTrip, DecodesToTheSameValue) {
    const Value& v = GetParam().value;
    std::string encoded = ValueCodec::encode(v);
    ASSERT_EQ(encoded[0], static_cast<char>(ValueCodec::kVersion));
    auto result = ValueCodec::decode(encoded);
    // Stops the test here on failure, since the lines below dereference the value.
    ASSERT_TRUE(result.value) << result.error;
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(result.consumed, encoded.size());
    // Uses sameValue rather than ==, so that a lost hole, a changed number kind, a reordered map
    // or a dropped sign of zero is caught, and NaN can match itself.
    EXPECT_TRUE(sameValue(*result.value, v)) << show(*result.value) << " vs " << show(v);
    // Encoding the decoded value must give the same bytes, so data that is read and stored again
    // without a change stays identical.
    EXPECT_EQ(ValueCodec::encode(*result.value), encoded);
}

Vector numberVector() {
    Vector v(ElementType::Number);
    // These are the doubles that a detour through text or a plain comparison would most easily
    // spoil: NaN, negative zero, an infinity and the smallest denormal.
    for (double d : {1.5, kNaN, -0.0, kInf, 5e-324}) v.push(d);
    return v;
}
Vector uintVector() {
    Vector v(ElementType::Uint);
    v.push(0u);
    v.push(4294967295u);
    return v;
}
Vector boolVector() {
    Vector v(ElementType::Boolean);
    v.push(true);
    v.push(false);
    return v;
}
// Holds a filled vector, a null and an empty vector, so that null and empty must stay distinct
// after decoding.
Vector vectorOfVectors() {
    Vector v = Vector::ofVectors(ElementType::Text);
    v.push(textVector());
    v.push(nullptr);
    v.push(Vector(ElementType::Text));
    return v;
}
Vector valueVector() {
    Vector v(ElementType::Value, "object");
    v.push(Map{{"k", Array{1}}});
    v.push(Value());
    return v;
}
Value everythingNested() {
    Array a = withHoleAt1();
    a.push(Map{{"nan", kNaN}, {"v", numberVector()}, {"", Array{}}});
    // The array has four elements at this point, so growing it to 6 adds holes at 4 and 5, besides
    // the one at index 1.
    a.setLength(6);
    return Map{
        {"data", a}, {"list", vectorOfVectors()}, {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"}};
}

// LongText and OnlyHoles have lengths above 127, so their length no longer fits in one varint
// byte. ArrayKeepsElementKinds holds the same 3 as text, int, uint and number. DeepestAllowed
// nests exactly to the limit that the encoder accepts.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTrip,
    ::testing::Values(
        TripCase{"Undefined", Value()}, TripCase{"Null", nullptr}, TripCase{"True", true},
        TripCase{"False", false}, TripCase{"IntMin", std::numeric_limits<std::int32_t>::min()},
        TripCase{"IntMax", std::numeric_limits<std::int32_t>::max()}, TripCase{"IntMinusOne", -1},
        TripCase{"UintMax", 4294967295u}, TripCase{"Number", 0.1}, TripCase{"NegativeZero", -0.0},
        TripCase{"NaN", kNaN},
        TripCase{"NaNPayload", std::bit_cast<double>(std::uint64_t{0x7FF8DEADBEEF0001})},
        TripCase{"MinusInfinity", -kInf}, TripCase{"EmptyText", ""},
        TripCase{"TextWithZeroByte", std::string("a\0b", 3)},
        TripCase{"JapaneseText", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"},
        TripCase{"LongText", std::string(300, 'x')}, TripCase{"EmptyArray", Array{}},
        TripCase{"ArrayWithHoleAndUndefined", Array{Value(), withHoleAt1()}},
        TripCase{"OnlyHoles",
                 [] {
                     Array a;
                     // Nothing is ever set, so all 200 positions are holes.
                     a.setLength(200);
                     return a;
                 }()},
        TripCase{"ArrayKeepsElementKinds", Array{"3", 3, 3u, 3.0}}, TripCase{"EmptyMap", Map{}},
        TripCase{"MapOrder", Map{{"b", 1}, {"a", nullptr}}},
        TripCase{"IntVector", intVector({-5, 0, 2147483647})}, TripCase{"UintVector", uintVector()},
        TripCase{"NumberVector", numberVector()}, TripCase{"TextVector", textVector()},
        TripCase{"BoolVector", boolVector()}, TripCase{"EmptyVector", Vector(ElementType::Int)},
        TripCase{"VectorOfVectors", vectorOfVectors()}, TripCase{"ValueVector", valueVector()},
        TripCase{"EverythingNested", everythingNested()},
        TripCase{"DeepestAllowed", nestedArrays(ValueCodec::kMaxDepth)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ValueCodecFormat, BytesAreStable) {
    // Stored files depend on these bytes: version, array of 3, int 1, hole, text "c".
    EXPECT_EQ(ValueCodec::encode(withHoleAt1()),
              bytes({0x01, 0x08, 0x03, 0x04, 0x02, 0x0F, 0x07, 0x01, 'c'}));
    // Signed ints are zigzag coded, which keeps small negative numbers short: 1 is stored as 2, as
    // in the array above, and -1 as 1.
    EXPECT_EQ(ValueCodec::encode(-1), bytes({0x01, 0x04, 0x01}));
    // Varints hold seven bits per byte, low group first, with the top bit set while more follow:
    // 300 is 2 * 128 + 44, so 44 with the top bit gives 0xAC, and then comes 2.
    EXPECT_EQ(ValueCodec::encode(300u), bytes({0x01, 0x05, 0xAC, 0x02}));
    // A double is stored as its eight bytes, lowest first, so the sign bit of negative zero ends
    // up in the last byte.
    EXPECT_EQ(ValueCodec::encode(-0.0), bytes({0x01, 0x06, 0, 0, 0, 0, 0, 0, 0, 0x80}));
}

TEST(ValueCodecFormat, SerialisationTellsElementKindsApart) {
    EXPECT_NE(ValueCodec::encode(Array{"3"}), ValueCodec::encode(Array{3}));
    // These two arrays are equal under ==, yet their bytes must differ, or the hole would come
    // back as a set element.
    EXPECT_NE(ValueCodec::encode(withHoleAt1()), ValueCodec::encode(undefinedAt1()));
}

TEST(ValueCodecFormat, DecodeFirstReadsOneRecordOfASequence) {
    // Records follow each other without a separator, so the start of the second is known only from
    // the consumed count of the first.
    std::string file = ValueCodec::encode(Array{1, 2}) + ValueCodec::encode("second");
    auto first = ValueCodec::decodeFirst(file);
    ASSERT_TRUE(first.value) << first.error;
    EXPECT_EQ(*first.value, Value(Array{1, 2}));
    auto second = ValueCodec::decodeFirst(std::string_view(file).substr(first.consumed));
    ASSERT_TRUE(second.value) << second.error;
    EXPECT_EQ(*second.value, Value("second"));

    // Unlike decodeFirst, decode wants the whole input to be one record, so the second record
    // counts as trailing bytes and no value is returned.
    auto whole = ValueCodec::decode(file);
    EXPECT_FALSE(whole.value);
    EXPECT_NE(whole.error.find("trailing bytes"), std::string::npos) << whole.error;
}

TEST(ValueCodecFormat, EncodeRefusesWhatDecodeWouldRefuseAsTooDeep) {
    // One level past what the DeepestAllowed row round-trips. Refusing here keeps a caller from
    // storing data that could not be read back.
    EXPECT_THROW(ValueCodec::encode(nestedArrays(ValueCodec::kMaxDepth + 1)), std::length_error);
}

// -------------------------------------------------------------------------- malformed input

struct BadCase {
    const char* name;
    // Rows start with the version byte 0x01, followed by a tag and its payload, unless the header
    // itself is under test. In NumberVectorShort, 0x0A is a vector, the first 0x02 its element
    // type and the second its count: two numbers need 16 bytes, and only 8 follow.
    std::string input;
    std::string error;  // part of the expected message
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedDecode : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedDecode, ReportsAnErrorWithoutAValue) {
    auto result = ValueCodec::decode(GetParam().input);
    // The message is built only when the expectation fails, which is when a value exists, so the
    // dereference is never reached on an empty result.
    EXPECT_FALSE(result.value) << show(*result.value);
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("at byte"), std::string::npos) << result.error;
}

std::string tooDeep() {
    std::string s(1, '\x01');
    // Each pair opens an array of one element. The condition is <=, so there is one level more
    // than allowed, and the final zero byte is the undefined in the middle. The bytes are put
    // together by hand because encode refuses such a value.
    for (int i = 0; i <= ValueCodec::kMaxDepth; ++i) s += bytes({0x08, 0x01});
    return s + bytes({0x00});
}

// Sizes are checked against the bytes that remain before any element is read, so a claimed length
// of 2^64 - 1 must fail as exceeding the input. ArrayCutShort passes that check, with two elements
// claimed and three bytes left, and fails later as truncated. In VarintOverflow nine bytes already
// carry 63 bits, so the tenth may add only one, and 0x7F adds seven. IntOutOfRange encodes 2^32,
// the first value past 32 bits. WrongInnerVector declares vector<int> and then holds an element
// marked as text.
INSTANTIATE_TEST_SUITE_P(
    Bytes, MalformedDecode,
    ::testing::Values(
        BadCase{"Empty", "", "truncated"}, BadCase{"OnlyVersion", bytes({0x01}), "truncated"},
        BadCase{"UnknownVersion", bytes({0x02, 0x00}), "unsupported version 2"},
        BadCase{"UnknownTag", bytes({0x01, 0x3C}), "unknown tag 60"},
        BadCase{"HoleOutsideArray", bytes({0x01, 0x0F}), "hole outside an array"},
        BadCase{"HoleInMap", bytes({0x01, 0x09, 0x01, 0x01, 'k', 0x0F}), "hole outside"},
        BadCase{"TruncatedVarint", bytes({0x01, 0x04, 0x80}), "truncated"},
        BadCase{"TruncatedNumber", bytes({0x01, 0x06, 0, 0, 0}), "truncated"},
        BadCase{
            "VarintTooLong",
            bytes({0x01, 0x08, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
            "varint longer than 10 bytes"},
        BadCase{"VarintOverflow",
                bytes({0x01, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
                "varint overflow"},
        BadCase{"IntOutOfRange", bytes({0x01, 0x04, 0x80, 0x80, 0x80, 0x80, 0x10}), "out of range"},
        BadCase{"TextLongerThanInput", bytes({0x01, 0x07, 0x05, 'a', 'b'}), "exceeds the input"},
        BadCase{"AbsurdArrayLength",
                bytes({0x01, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
                "exceeds the input"},
        BadCase{"AbsurdMapCount", bytes({0x01, 0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}),
                "exceeds the input"},
        BadCase{"NumberVectorShort", bytes({0x01, 0x0A, 0x02, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}),
                "exceeds the input"},
        BadCase{"ArrayMissingElements", bytes({0x01, 0x08, 0x03, 0x00, 0x00}), "exceeds"},
        BadCase{"ArrayCutShort", bytes({0x01, 0x08, 0x02, 0x04, 0x02, 0x07}), "truncated"},
        BadCase{"RepeatedKey", bytes({0x01, 0x09, 0x02, 0x01, 'k', 0x00, 0x01, 'k', 0x01}),
                "repeated key"},
        BadCase{"UnknownElementType", bytes({0x01, 0x0A, 0x06, 0x00}), "unknown element type 6"},
        BadCase{"BadBooleanByte", bytes({0x01, 0x0A, 0x04, 0x01, 0x02}), "bad Boolean byte"},
        BadCase{"BadTextMarker", bytes({0x01, 0x0A, 0x03, 0x01, 0x07}), "bad text marker"},
        BadCase{"WrongInnerVector",
                bytes({0x01, 0x0A, 0x05, 0x0B, 'v', 'e', 'c', 't', 'o', 'r', '<', 'i', 'n', 't',
                       '>', 0x01, 0x03}),
                "wrong type for vector<int>"},
        BadCase{"TooDeep", tooDeep(), "nesting deeper"},
        BadCase{"TrailingBytes", bytes({0x01, 0x00, 0x00}), "trailing bytes at byte 2"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
