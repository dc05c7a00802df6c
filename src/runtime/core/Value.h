#pragma once
// The dynamically typed value of stored and exchanged game data.
//
// Sections:
//   Kind, ElementType     what a Value holds; element types of typed vectors
//   Value                 constructors, kind tests, exact accessors, conversions, equality
//   Array                 dense list with holes
//   Map                   text keys in insertion order
//   Vector                typed list (int, uint, Number, text, Boolean, or values of a named type)
//
// Value semantics: copying a Value copies everything below it (plain deep copies, no sharing), so
// a copy never sees later changes to the original. A moved-from Value is undefined.
//
// Equality:
//   a == b          deep structural equality as scripts compare: int, uint and Number compare by
//                   numeric value (5 == 5.0), NaN equals nothing (not even itself), 0 == -0, a hole
//                   equals undefined, maps compare by their key sets whatever the order.
//   sameValue(a, b) identity as the binary serialisation sees it: the kinds must match exactly,
//                   NaN is the same as NaN, 0 and -0 differ, a hole differs from undefined, maps
//                   must hold their keys in the same order. ValueCodec round trips keep sameValue.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

class Array;
class Map;
class Vector;

enum class Kind : std::uint8_t {
    Undefined,
    Null,
    Boolean,
    Int,     // 32-bit signed
    Uint,    // 32-bit unsigned
    Number,  // double
    Text,    // UTF-8
    Array,
    Map,
    Vector,
};

enum class ElementType : std::uint8_t { Int, Uint, Number, Text, Boolean, Value };

// "int", "uint", "number", "text", "boolean"; "value" for ElementType::Value.
std::string_view elementTypeName(ElementType type);
// The element type name of a vector whose elements are vectors of `inner`: "vector<int>" ...
std::string vectorTypeName(ElementType inner);

// ------------------------------------------------------------------------------------ Value
class Value {
public:
    Value() = default;  // undefined
    Value(std::nullptr_t) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    Value(std::int32_t i) : v_(i) {}
    Value(std::uint32_t u) : v_(u) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Array a);
    Value(Map m);
    Value(Vector v);
    static Value null() { return Value(nullptr); }

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isUint() const { return kind() == Kind::Uint; }
    bool isNumber() const { return kind() == Kind::Number; }
    // Int, Uint or Number.
    bool isNumeric() const { return isInt() || isUint() || isNumber(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isMap() const { return kind() == Kind::Map; }
    bool isVector() const { return kind() == Kind::Vector; }

    // Exact accessors: the value must be of that kind (std::logic_error otherwise).
    bool asBool() const;
    std::int32_t asInt() const;
    std::uint32_t asUint() const;
    double asNumber() const;
    const std::string& asText() const;
    Array& asArray();
    const Array& asArray() const;
    Map& asMap();
    const Map& asMap() const;
    Vector& asVector();
    const Vector& asVector() const;

    // Conversions as scripts make them.
    // undefined NaN, null 0, false 0, true 1; a text by its numeric reading after trimming
    // white space ("" and blanks 0, decimal, "Infinity", "0x1F"; anything else NaN); an array
    // or vector by the reading of its text form; a map NaN.
    double toNumber() const;
    // toNumber truncated toward zero, modulo 2^32; NaN and infinities give 0.
    std::int32_t toInt() const;
    std::uint32_t toUint() const;
    // false for undefined, null, false, 0, -0, NaN and ""; true otherwise.
    bool toBoolean() const;
    // Numbers in shortest round-trip form ("5", "0.1", "1e+21", "NaN", "-Infinity"); arrays and
    // vectors as their elements joined by commas (null and undefined as empty); a map
    // "[object Object]".
    std::string toString() const;

    // Map keys: the const form reads (undefined when missing or not a map); the other form
    // inserts undefined for a missing key and requires a map.
    const Value& operator[](std::string_view key) const;
    Value& operator[](std::string_view key);
    // Indices: the const form reads an array or vector element (undefined beyond the end or for
    // anything else); the other form requires an array and grows it as Array::operator[] does.
    const Value& operator[](std::size_t index) const;
    Value& operator[](std::size_t index);

    friend bool operator==(const Value& a, const Value& b);
    friend bool sameValue(const Value& a, const Value& b);

    // The shared undefined that reads finding nothing return.
    static const Value& undefinedRef();

private:
    struct Null {};
    // Alternatives in the order of Kind; the pointers are never null.
    using Storage =
        std::variant<std::monostate, Null, bool, std::int32_t, std::uint32_t, double, std::string,
                     std::unique_ptr<Array>, std::unique_ptr<Map>, std::unique_ptr<Vector>>;
    static Storage copyOf(const Storage& s);
    Storage v_;
};

bool operator==(const Value& a, const Value& b);
bool sameValue(const Value& a, const Value& b);

// ------------------------------------------------------------------------------------ Array
// A dense list whose slots may be holes (never assigned). A hole reads as undefined but is kept
// apart from an undefined element by sameValue and the serialisation.
class Array {
public:
    Array() = default;
    Array(std::initializer_list<Value> items);

    std::size_t length() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    // Growing adds holes; shrinking drops the tail.
    void setLength(std::size_t n) { slots_.resize(n); }
    bool isHole(std::size_t i) const { return i < slots_.size() && !slots_[i].has_value(); }

    // Undefined for a hole and beyond the end.
    const Value& get(std::size_t i) const;
    const Value& operator[](std::size_t i) const { return get(i); }
    // Grows to i + 1 with holes; a hole at i becomes undefined.
    Value& operator[](std::size_t i);
    void set(std::size_t i, Value v) { (*this)[i] = std::move(v); }
    void push(Value v) { slots_.emplace_back(std::move(v)); }

    friend bool operator==(const Array& a, const Array& b);

private:
    std::vector<std::optional<Value>> slots_;
};

// -------------------------------------------------------------------------------------- Map
// Text keys to values; iteration, serialisation and text output follow insertion order.
// A reference from operator[] stays valid until the next insertion or erase.
class Map {
public:
    using Entry = std::pair<std::string, Value>;

    Map() = default;
    // A repeated key keeps its first position and takes the later value.
    Map(std::initializer_list<Entry> entries);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(std::string_view key) const { return find(key) != npos; }
    // Undefined when missing.
    const Value& get(std::string_view key) const;
    const Value& operator[](std::string_view key) const { return get(key); }
    // Inserts undefined at the end when missing.
    Value& operator[](std::string_view key);
    // Replaces in place when present, appends otherwise.
    void set(std::string_view key, Value v) { (*this)[key] = std::move(v); }
    // Later entries move up one place.
    bool erase(std::string_view key);

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const Map& a, const Map& b);

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(std::string_view key) const;
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;  // key -> place in entries_
};

// ----------------------------------------------------------------------------------- Vector
// A list whose elements all have one type. Stored elements are converted to it: int and uint by
// toInt/toUint, Number by toNumber, Boolean by toBoolean, text by toString with null and
// undefined kept as null. A value vector keeps values unchanged; when its element type name is
// vectorTypeName(t) each element must be null or a vector of t (std::invalid_argument
// otherwise). New elements from setLength are 0, false or null.
class Vector {
public:
    // elementTypeName only for ElementType::Value; other types take their fixed name.
    explicit Vector(ElementType type, std::string elementTypeName = {});
    // A value vector holding vectors of `inner`.
    static Vector ofVectors(ElementType inner);

    ElementType elementType() const { return type_; }
    const std::string& typeName() const { return name_; }
    // For a vector of vectors: the inner element type.
    std::optional<ElementType> innerType() const { return inner_; }

    std::size_t length() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void setLength(std::size_t n);
    // Undefined beyond the end.
    const Value& get(std::size_t i) const;
    const Value& operator[](std::size_t i) const { return get(i); }
    // i may be at most length() (which appends); std::out_of_range beyond.
    void set(std::size_t i, Value v);
    void push(Value v);
    // Whether set() would take v (an element of the wrong vector type would be refused).
    bool accepts(const Value& v) const;

    friend bool operator==(const Vector& a, const Vector& b);

private:
    Value convert(Value v) const;
    Value blank() const;
    ElementType type_;
    std::string name_;
    std::optional<ElementType> inner_;
    std::vector<Value> items_;
};

}  // namespace rt
