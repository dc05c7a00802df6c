// Sections: element type names · Value (storage, accessors, conversions, text forms,
// equality) · Array · Map · Vector
#include "runtime/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace rt {

namespace {

// The Vector constructor walks this list to recognise names such as "vector<int>". An ElementType
// left out of it would give a vector of vectors with no inner type, and so no check on its
// elements.
constexpr ElementType kElementTypes[] = {ElementType::Int,     ElementType::Uint,
                                         ElementType::Number,  ElementType::Text,
                                         ElementType::Boolean, ElementType::Value};

std::string_view kindName(Kind k) {
    switch (k) {
        case Kind::Undefined:
            return "undefined";
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return "Boolean";
        case Kind::Int:
            return "int";
        case Kind::Uint:
            return "uint";
        case Kind::Number:
            return "Number";
        case Kind::Text:
            return "text";
        case Kind::Array:
            return "array";
        case Kind::Map:
            return "map";
        case Kind::Vector:
            return "vector";
    }
    return "?";
}

// The exact accessors call this before touching the storage, so a wrong kind ends in a
// std::logic_error naming both kinds, for example "Value: int expected, holds text".
[[noreturn]] void wrongKind(Kind want, Kind have) {
    throw std::logic_error("Value: " + std::string(kindName(want)) + " expected, holds " +
                           std::string(kindName(have)));
}

// --- numeric reading of texts

// Byte length of the white space character at the start of s, or 0. ASCII white space, line
// terminators and the Unicode space separators (the ideographic space among them).
std::size_t leadingSpace(std::string_view s) {
    if (s.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    // Each entry is two or three bytes long. trimSpace relies on that upper bound when it looks
    // for white space at the end, so a longer entry would need its loop widened.
    static constexpr std::string_view kWide[] = {
        "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
        "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
        "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
        "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF"};
    for (std::string_view w : kWide)
        if (s.starts_with(w)) return w.size();
    return 0;
}

// Returns a view into the caller's text without copying, so the result lives only as long as that
// text.
std::string_view trimSpace(std::string_view s) {
    while (std::size_t n = leadingSpace(s)) s.remove_prefix(n);
    // Trailing: try each start within the last three bytes.
    for (bool cut = true; cut && !s.empty();) {
        cut = false;
        for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
            std::string_view tail = s.substr(s.size() - len);
            // The match must cover the whole tail, not just its start. For "5 ab" the three-byte
            // tail " ab" begins with a one-byte space, but 1 is not 3, so nothing is cut.
            if (leadingSpace(tail) == len) {
                s.remove_suffix(len);
                cut = true;
                break;
            }
        }
    }
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Checks the whole grammar by hand and only then lets std::from_chars compute the value. Text that
// doesn't fit gives NaN; nothing is thrown. On the way it tracks the rough size of the number,
// which decides between infinity and zero when the library reports a range error.
double parseNumber(std::string_view text) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::string_view s = trimSpace(text);
    // This return also guarantees that s[i] exists when the sign is read further down.
    if (s.empty()) return 0;
    if (s == "Infinity" || s == "+Infinity") return inf;
    if (s == "-Infinity") return -inf;

    // A bare "0x" and a signed "-0x1F" don't enter here. They reach the decimal scan, which reads
    // the 0, stops at the x and ends in NaN.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::string_view digits = s.substr(2);
        // The hex reader would also take a point or a p exponent, so "0x1.8" and "0x1p4" have to
        // be turned away first.
        for (char c : digits)
            if (!isHexDigit(c)) return nan;
        double v = 0;
        // Reading into a double lets the digits run past 64 bits. The prefix was cut off because
        // from_chars doesn't accept it. With whole numbers only, a range error can only mean too
        // large.
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v,
                                 std::chars_format::hex);
        if (r.ec == std::errc::result_out_of_range) return inf;
        return r.ec == std::errc() ? v : nan;
    }

    // [sign] (digits [. digits] | . digits) [e [sign] digits]; the checks keep out what the
    // library reader would also take ("inf", "nan", hex floats).
    bool negative = false;
    std::size_t i = 0;
    // The sign is consumed here and applied at the end, since from_chars rejects a leading plus.
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    std::size_t mantissaStart = i;
    std::size_t digitCount = 0;
    long magnitude = 0;  // decimal exponent of the leading digit, before the e part
    bool seenNonZero = false;
    bool afterPoint = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        // A second point isn't skipped: it fails the digit test below and ends the scan, so
        // "1.2.3" leaves text over and becomes NaN.
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDigit(c)) break;
        ++digitCount;
        if (c != '0') seenNonZero = true;
        // Counts whole digits from the first non-zero one, while the next line counts zeros
        // straight after the point downwards. "123.4" ends at 3, "0.05" at -1. seenNonZero must be
        // updated before both tests, or the 5 in "0.05" would be counted as well.
        if (!afterPoint && seenNonZero) ++magnitude;
        if (afterPoint && !seenNonZero) --magnitude;
    }
    // Catches a lone sign, a lone point and plain words.
    if (digitCount == 0) return nan;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        std::size_t expStart = i;
        // Digits beyond the limit are still consumed but no longer added, so the exponent stays at
        // or below 999999 and can't overflow however long the text is.
        for (; i < s.size() && isDigit(s[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        // "5e" and "5e+" are refused here; from_chars alone would read the 5 and stop without an
        // error.
        if (i == expStart) return nan;
        if (expNegative) exponent = -exponent;
    }
    if (i != s.size()) return nan;

    std::string_view body = s.substr(mantissaStart);
    double v = 0;
    // On a range error from_chars leaves v untouched, so the branch below chooses the result from
    // the tracked size. "1e400" gives 1 + 400, above zero, hence infinity; "1e-400" gives 1 - 400,
    // hence zero.
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Past the range of double: infinity for huge, zero for tiny.
        v = (seenNonZero && magnitude + exponent > 0) ? inf : 0.0;
    } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
        return nan;
    }
    // Negating at the end keeps the sign of zero, so "-0" reads as -0.0.
    return negative ? -v : v;
}

// --- text forms of numbers

std::string numberText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 and prints without its sign, so the text form loses the
    // difference that sameValue sees.
    if (d == 0) return "0";
    // Shortest round-trip digits, then laid out as scripts print numbers.
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back to the same double.
    // The sign is left out here and put in front of the finished layout.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));  // "1.2345e+02"
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    // The exponent part looks like "+02" or "-07". It is copied into a std::string because atoi
    // needs a terminated text.
    int exp = std::atoi(std::string(sci.substr(e + 1)).c_str());
    int k = static_cast<int>(digits.size());
    int n = exp + 1;  // position of the decimal point after the first n digits

    std::string out = d < 0 ? "-" : "";
    // Whole numbers: 1500 has digits "15" and n = 4, so two zeros are appended. 1e21 has n = 22
    // and falls through to the exponent form.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 123.45 has digits "12345" and n = 3, giving "123.45".
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions: 0.05 has digits "5" and n = -1, so one zero goes after the point. The
        // smallest power of ten written this way is 0.000001, with n = -5.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // Exponent form for the rest: 1.5e-7 has digits "15" and n = -6, which gives "1.5e-7". The
        // point is left out when there is a single digit.
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += n - 1 < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

// Truncation toward zero modulo 2^32.
std::uint32_t wrap32(double d) {
    // Must come first: fmod of an infinity is NaN, and converting NaN to an integer is undefined
    // behaviour.
    if (!std::isfinite(d)) return 0;
    // fmod keeps the sign of its first argument, so negative results are shifted up into range: -1
    // becomes 4294967295, which toInt then casts back to -1.
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

// Two NaNs count as the same here, and the sign bit tells 0 from -0, which == can't do.
bool sameNumber(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Declared ahead because the container comparisons below and equalValues call each other for
// nested content.
bool equalValues(const Value& a, const Value& b, bool same);

bool equalArrays(const Array& a, const Array& b, bool same) {
    if (a.length() != b.length()) return false;
    for (std::size_t i = 0; i < a.length(); ++i) {
        // get() returns undefined for a hole as well, so only isHole can tell the two apart.
        if (same && a.isHole(i) != b.isHole(i)) return false;
        if (!equalValues(a.get(i), b.get(i), same)) return false;
    }
    return true;
}

bool equalMaps(const Map& a, const Map& b, bool same) {
    if (a.size() != b.size()) return false;
    if (same) {
        // Both iterators advance together, which is valid because the sizes were found equal
        // above.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia->first != ib->first || !equalValues(ia->second, ib->second, true)) return false;
        return true;
    }
    // Keys are unique within a map, so with equal sizes finding each key of a in b proves that the
    // key sets match. The contains test is needed because get() returns undefined for a missing
    // key, which would equal a stored undefined.
    for (const auto& [key, value] : a)
        if (!b.contains(key) || !equalValues(value, b.get(key), false)) return false;
    return true;
}

bool equalVectors(const Vector& a, const Vector& b, bool same) {
    // The element type and name must match even in the loose comparison, so an int vector and a
    // Number vector are unequal although 5 == 5.0 holds for single values.
    if (a.elementType() != b.elementType() || a.typeName() != b.typeName() ||
        a.length() != b.length())
        return false;
    for (std::size_t i = 0; i < a.length(); ++i)
        if (!equalValues(a.get(i), b.get(i), same)) return false;
    return true;
}

bool equalValues(const Value& a, const Value& b, bool same) {
    // A double holds every 32-bit integer exactly, so mixed kinds compare without rounding. Other
    // pairs of different kinds are unequal: the text "5" doesn't equal 5, nor null undefined.
    if (!same && a.isNumeric() && b.isNumeric()) return a.toNumber() == b.toNumber();
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Undefined:
        case Kind::Null:
            return true;
        case Kind::Boolean:
            return a.asBool() == b.asBool();
        case Kind::Int:
            return a.asInt() == b.asInt();
        case Kind::Uint:
            return a.asUint() == b.asUint();
        case Kind::Number:
            return same ? sameNumber(a.asNumber(), b.asNumber()) : a.asNumber() == b.asNumber();
        case Kind::Text:
            return a.asText() == b.asText();
        case Kind::Array:
            return equalArrays(a.asArray(), b.asArray(), same);
        case Kind::Map:
            return equalMaps(a.asMap(), b.asMap(), same);
        case Kind::Vector:
            return equalVectors(a.asVector(), b.asVector(), same);
    }
    return false;
}

// Tells the heap-held alternatives of the storage from the plain ones, so that copyOf can clone
// what the pointer refers to.
template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<std::unique_ptr<T>> : std::true_type {};

}  // namespace

// ---------------------------------------------------------------------- element type names

std::string_view elementTypeName(ElementType type) {
    switch (type) {
        case ElementType::Int:
            return "int";
        case ElementType::Uint:
            return "uint";
        case ElementType::Number:
            return "number";
        case ElementType::Text:
            return "text";
        case ElementType::Boolean:
            return "boolean";
        case ElementType::Value:
            return "value";
    }
    return "value";
}

// The Vector constructor compares type names with this exact output, so changing the format
// changes which names are recognised.
std::string vectorTypeName(ElementType inner) {
    return "vector<" + std::string(elementTypeName(inner)) + ">";
}

// ---------------------------------------------------------------------------------- Value

Value::Value(Array a) : v_(std::make_unique<Array>(std::move(a))) {}
// Value stores containers through pointers because Array, Map and Vector are still incomplete
// types where Value is defined.
Value::Value(Map m) : v_(std::make_unique<Map>(std::move(m))) {}
Value::Value(Vector v) : v_(std::make_unique<Vector>(std::move(v))) {}

// Copying a boxed container runs its copy constructor, which copies its Values and so comes back
// here for each level of nesting. The dereference relies on the pointers never being null.
Value::Storage Value::copyOf(const Storage& s) {
    return std::visit(
        [](const auto& x) -> Storage {
            using T = std::decay_t<decltype(x)>;
            if constexpr (IsBox<T>::value)
                return std::make_unique<typename T::element_type>(*x);
            else
                return x;
        },
        s);
}

Value::Value(const Value& other) : v_(copyOf(other.v_)) {}
// Moving from a variant leaves its old alternative in place, here possibly with a null pointer.
// Resetting the source to undefined keeps the rule that stored pointers are never null.
Value::Value(Value&& other) noexcept : v_(std::move(other.v_)) {
    other.v_ = std::monostate{};
}
// Defined here because destroying the unique_ptr members needs the complete container types.
Value::~Value() = default;

// Both assignments take the source out before the old content goes, so assigning a value
// from its own subtree (v = v[0]) is safe.
Value& Value::operator=(const Value& other) {
    // The copy is finished before v_ changes, so if copying throws the old content is still there.
    if (this != &other) v_ = copyOf(other.v_);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        Storage taken = std::move(other.v_);
        other.v_ = std::monostate{};
        v_ = std::move(taken);
    }
    return *this;
}

const Value& Value::undefinedRef() {
    static const Value undefined;
    return undefined;
}

bool Value::asBool() const {
    if (!isBoolean()) wrongKind(Kind::Boolean, kind());
    return std::get<bool>(v_);
}
std::int32_t Value::asInt() const {
    if (!isInt()) wrongKind(Kind::Int, kind());
    return std::get<std::int32_t>(v_);
}
std::uint32_t Value::asUint() const {
    if (!isUint()) wrongKind(Kind::Uint, kind());
    return std::get<std::uint32_t>(v_);
}
double Value::asNumber() const {
    if (!isNumber()) wrongKind(Kind::Number, kind());
    return std::get<double>(v_);
}
const std::string& Value::asText() const {
    if (!isText()) wrongKind(Kind::Text, kind());
    return std::get<std::string>(v_);
}
// The reference points into the heap box, so it ends when this Value is given new content or
// destroyed. Moving the Value hands the box on, and the reference then belongs to the new owner.
Array& Value::asArray() {
    if (!isArray()) wrongKind(Kind::Array, kind());
    return *std::get<std::unique_ptr<Array>>(v_);
}
const Array& Value::asArray() const {
    if (!isArray()) wrongKind(Kind::Array, kind());
    return *std::get<std::unique_ptr<Array>>(v_);
}
Map& Value::asMap() {
    if (!isMap()) wrongKind(Kind::Map, kind());
    return *std::get<std::unique_ptr<Map>>(v_);
}
const Map& Value::asMap() const {
    if (!isMap()) wrongKind(Kind::Map, kind());
    return *std::get<std::unique_ptr<Map>>(v_);
}
Vector& Value::asVector() {
    if (!isVector()) wrongKind(Kind::Vector, kind());
    return *std::get<std::unique_ptr<Vector>>(v_);
}
const Vector& Value::asVector() const {
    if (!isVector()) wrongKind(Kind::Vector, kind());
    return *std::get<std::unique_ptr<Vector>>(v_);
}

double Value::toNumber() const {
    switch (kind()) {
        case Kind::Undefined:
            return std::numeric_limits<double>::quiet_NaN();
        case Kind::Null:
            return 0;
        case Kind::Boolean:
            return asBool() ? 1 : 0;
        case Kind::Int:
            return asInt();
        case Kind::Uint:
            return asUint();
        case Kind::Number:
            return asNumber();
        case Kind::Text:
            return parseNumber(asText());
        case Kind::Array:
        case Kind::Vector:
            // An empty array joins to "" and reads as 0, [5] reads as 5, and [1,2] becomes "1,2",
            // which is NaN.
            return parseNumber(toString());
        case Kind::Map:
            return std::numeric_limits<double>::quiet_NaN();
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::int32_t Value::toInt() const {
    if (isInt()) return asInt();
    // Keeps the bits, so 4294967295 becomes -1, the same result the route through wrap32 gives.
    if (isUint()) return static_cast<std::int32_t>(asUint());
    return static_cast<std::int32_t>(wrap32(toNumber()));
}

std::uint32_t Value::toUint() const {
    if (isUint()) return asUint();
    if (isInt()) return static_cast<std::uint32_t>(asInt());
    return wrap32(toNumber());
}

bool Value::toBoolean() const {
    switch (kind()) {
        case Kind::Undefined:
        case Kind::Null:
            return false;
        case Kind::Boolean:
            return asBool();
        case Kind::Int:
            return asInt() != 0;
        case Kind::Uint:
            return asUint() != 0;
        case Kind::Number: {
            double d = asNumber();
            // Negative zero is caught by the comparison with 0, but NaN compares unequal to
            // everything and needs its own test.
            return !(d == 0 || std::isnan(d));
        }
        case Kind::Text:
            // Only the length counts, so "0" and "false" are true.
            return !asText().empty();
        case Kind::Array:
        case Kind::Map:
        case Kind::Vector:
            return true;
    }
    return false;
}

std::string Value::toString() const {
    // Shared by arrays and vectors. Nested lists go through toString again with the same comma, so
    // the nesting disappears: [1,[2,3]] gives "1,2,3".
    auto joined = [](std::size_t n, auto&& element) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) out += ',';
            const Value& e = element(i);
            if (!e.isNull() && !e.isUndefined()) out += e.toString();
        }
        return out;
    };
    switch (kind()) {
        case Kind::Undefined:
            return "undefined";
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return asBool() ? "true" : "false";
        case Kind::Int:
            return std::to_string(asInt());
        case Kind::Uint:
            return std::to_string(asUint());
        case Kind::Number:
            return numberText(asNumber());
        case Kind::Text:
            return asText();
        case Kind::Array: {
            const Array& a = asArray();
            // The return type is spelled out because a lambda would otherwise return each element
            // by value, a deep copy.
            return joined(a.length(), [&](std::size_t i) -> const Value& { return a.get(i); });
        }
        case Kind::Vector: {
            const Vector& v = asVector();
            return joined(v.length(), [&](std::size_t i) -> const Value& { return v.get(i); });
        }
        case Kind::Map:
            return "[object Object]";
    }
    return "undefined";
}

const Value& Value::operator[](std::string_view key) const {
    return isMap() ? asMap().get(key) : undefinedRef();
}
Value& Value::operator[](std::string_view key) {
    return asMap()[key];
}

const Value& Value::operator[](std::size_t index) const {
    if (isArray()) return asArray().get(index);
    if (isVector()) return asVector().get(index);
    return undefinedRef();
}
Value& Value::operator[](std::size_t index) {
    // A vector is refused with std::logic_error. A bare reference into one could be overwritten
    // without conversion to its element type, so writes go through Vector::set.
    return asArray()[index];
}

bool operator==(const Value& a, const Value& b) {
    return equalValues(a, b, false);
}
bool sameValue(const Value& a, const Value& b) {
    return equalValues(a, b, true);
}

// ---------------------------------------------------------------------------------- Array

Array::Array(std::initializer_list<Value> items) {
    slots_.reserve(items.size());
    // Each item fills its slot, so a listed undefined is an undefined element and not a hole.
    for (const Value& v : items) slots_.emplace_back(v);
}

const Value& Array::get(std::size_t i) const {
    if (i < slots_.size() && slots_[i].has_value()) return *slots_[i];
    return Value::undefinedRef();
}

Value& Array::operator[](std::size_t i) {
    // Growing may move the slots, which invalidates references obtained earlier. On an empty
    // array, index 3 gives length 4 with holes at 0 to 2.
    if (i >= slots_.size()) slots_.resize(i + 1);
    // Merely reading through the non-const operator turns a hole into undefined; get() leaves it
    // alone.
    if (!slots_[i].has_value()) slots_[i].emplace();
    return *slots_[i];
}

bool operator==(const Array& a, const Array& b) {
    return equalArrays(a, b, false);
}

// ------------------------------------------------------------------------------------ Map

Map::Map(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) set(key, value);
}

// The index compares with std::less<>, so a string_view is looked up without building a
// std::string.
std::size_t Map::find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? npos : it->second;
}

const Value& Map::get(std::string_view key) const {
    std::size_t at = find(key);
    return at == npos ? Value::undefinedRef() : entries_[at].second;
}

Value& Map::operator[](std::string_view key) {
    std::size_t at = find(key);
    if (at != npos) return entries_[at].second;
    // The size before the append is the new entry's place, so this must run before emplace_back.
    // index_ and entries_ have to agree on the place of each key.
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), Value());
    return entries_.back().second;
}

bool Map::erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Places after the removed entry drop by one: with a, b, c at 0, 1, 2, erasing b moves c to 1.
    // This visits the whole index, so erasing costs time in proportion to the map's size.
    for (auto& [k, place] : index_)
        if (place > at) --place;
    return true;
}

bool operator==(const Map& a, const Map& b) {
    return equalMaps(a, b, false);
}

// --------------------------------------------------------------------------------- Vector

Vector::Vector(ElementType type, std::string elementTypeName) : type_(type) {
    if (type != ElementType::Value) {
        // The rt:: is needed because the parameter hides the function of the same name.
        if (!elementTypeName.empty() && elementTypeName != rt::elementTypeName(type))
            throw std::invalid_argument("Vector: a typed vector takes no other type name");
        name_ = rt::elementTypeName(type);
        return;
    }
    name_ = elementTypeName.empty() ? std::string(rt::elementTypeName(type))
                                    : std::move(elementTypeName);
    // Only an exact match such as "vector<int>" sets inner_. Under any other name it stays empty
    // and the vector takes every value.
    for (ElementType t : kElementTypes)
        if (name_ == vectorTypeName(t)) inner_ = t;
}

Vector Vector::ofVectors(ElementType inner) {
    return Vector(ElementType::Value, vectorTypeName(inner));
}

// Text elements start as null, not as an empty text. Null also passes accepts(), so setLength can
// fill a vector of vectors.
Value Vector::blank() const {
    switch (type_) {
        case ElementType::Int:
            return Value(std::int32_t{0});
        case ElementType::Uint:
            return Value(std::uint32_t{0});
        case ElementType::Number:
            return Value(0.0);
        case ElementType::Boolean:
            return Value(false);
        case ElementType::Text:
        case ElementType::Value:
            return Value::null();
    }
    return Value::null();
}

bool Vector::accepts(const Value& v) const {
    if (!inner_) return true;
    // Only the element type of the inner vector is compared, not its type name.
    return v.isNull() || v.isUndefined() || (v.isVector() && v.asVector().elementType() == *inner_);
}

// set and push both store through here, which keeps each stored element of the right type. Taking
// v by value lets a text or a value be moved on without a copy.
Value Vector::convert(Value v) const {
    switch (type_) {
        case ElementType::Int:
            return Value(v.toInt());
        case ElementType::Uint:
            return Value(v.toUint());
        case ElementType::Number:
            return Value(v.toNumber());
        case ElementType::Boolean:
            return Value(v.toBoolean());
        case ElementType::Text:
            // Has to precede toString, which would turn these into the texts "null" and
            // "undefined".
            if (v.isNull() || v.isUndefined()) return Value::null();
            return v.isText() ? std::move(v) : Value(v.toString());
        case ElementType::Value:
            if (!accepts(v))
                throw std::invalid_argument("Vector: element of the wrong type for " + name_);
            // Only a vector of vectors turns undefined into null; a plain value vector keeps it.
            if (inner_ && v.isUndefined()) return Value::null();
            return v;
    }
    return v;
}

void Vector::setLength(std::size_t n) {
    if (n < items_.size()) {
        items_.resize(n);
        return;
    }
    // Growth can't use resize as shrinking does, because resize would add undefined elements where
    // blank() gives 0, false or null.
    items_.reserve(n);
    while (items_.size() < n) items_.push_back(blank());
}

const Value& Vector::get(std::size_t i) const {
    return i < items_.size() ? items_[i] : Value::undefinedRef();
}

void Vector::set(std::size_t i, Value v) {
    if (i > items_.size()) throw std::out_of_range("Vector: index past the end");
    // Both the range check and the conversion can throw, and both run before items_ is touched, so
    // a refused element leaves the vector unchanged.
    Value converted = convert(std::move(v));
    if (i == items_.size())
        items_.push_back(std::move(converted));
    else
        items_[i] = std::move(converted);
}

void Vector::push(Value v) {
    items_.push_back(convert(std::move(v)));
}

bool operator==(const Vector& a, const Vector& b) {
    return equalVectors(a, b, false);
}

}  // namespace rt
