// Sections: tags · writer · reader · entry points
#include "runtime/core/ValueCodec.h"

#include <bit>
#include <stdexcept>

namespace rt {

namespace {

// ------------------------------------------------------------------------------------ tags
enum Tag : std::uint8_t {
    // These numbers are the bytes stored in a record, so changing one makes records written
    // earlier unreadable.
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInt = 0x04,
    kUint = 0x05,
    kNumber = 0x06,
    kText = 0x07,
    kArray = 0x08,
    kMap = 0x09,
    kVector = 0x0A,
    // Takes the place of a value's tag inside an array, so it must differ from each tag above.
    // Reader::value() refuses it anywhere else.
    kHole = 0x0F,
};

// The highest element type byte the reader takes. Reader::vector() compares against it before
// casting the byte to ElementType.
constexpr std::uint8_t kTypeValue = 5;

// Folds the sign into the lowest bit so that numbers near zero stay short as varints: 0, -1, 1, -2
// become 0, 1, 2, 3. The shift by 31 gives all ones for a negative number, which flips the doubled
// bits. Doubling is done unsigned because a signed shift could overflow.
std::uint32_t zigzag(std::int32_t v) {
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}
// Undoes zigzag(): the low bit becomes a mask of all zeros or all ones. For 5 that is 2 xor
// 0xFFFFFFFF, which is -3.
std::int32_t unzigzag(std::uint32_t u) {
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

// ---------------------------------------------------------------------------------- writer
class Writer {
public:
    std::string out;

    void byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Writes seven bits at a time, lowest first, with the top bit set on each byte but the last.
    // 300 becomes 0xAC 0x02: the cast keeps the low eight bits of 300 | 0x80, then 300 >> 7 leaves
    // 2. Zero still takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Shifting the bits out makes the byte order independent of the machine. Going through the bit
    // pattern instead of a conversion keeps -0 and NaN payloads.
    void number(double d) {
        auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // The length counts bytes, not characters, which is what Reader::text() needs to cut the text
    // out again.
    void text(std::string_view s) {
        varint(s.size());
        out.append(s);
    }

    // depth is the number of containers already open around v, 0 for the outermost value. Scalars
    // ignore it; containers pass it through enter() before they write their tag.
    void value(const Value& v, int depth) {
        switch (v.kind()) {
            case Kind::Undefined:
                byte(kUndefined);
                return;
            case Kind::Null:
                byte(kNull);
                return;
            case Kind::Boolean:
                byte(v.asBool() ? kTrue : kFalse);
                return;
            case Kind::Int:
                byte(kInt);
                varint(zigzag(v.asInt()));
                return;
            case Kind::Uint:
                byte(kUint);
                varint(v.asUint());
                return;
            case Kind::Number:
                byte(kNumber);
                number(v.asNumber());
                return;
            case Kind::Text:
                byte(kText);
                text(v.asText());
                return;
            case Kind::Array:
                array(v.asArray(), enter(depth));
                return;
            case Kind::Map:
                map(v.asMap(), enter(depth));
                return;
            case Kind::Vector:
                vector(v.asVector(), enter(depth));
                return;
        }
    }

private:
    // A container met at depth 63 is the 64th and still passes; one met at depth 64 throws. The
    // limit must equal the one in Reader::enter(), or encode() could produce records that decode()
    // refuses.
    static int enter(int depth) {
        if (depth >= ValueCodec::kMaxDepth)
            throw std::length_error("ValueCodec: value nested deeper than the codec allows");
        return depth + 1;
    }

    void array(const Array& a, int depth) {
        byte(kArray);
        varint(a.length());
        for (std::size_t i = 0; i < a.length(); ++i) {
            // A hole is one byte with no value after it, so it stays distinct from a slot that
            // holds undefined, which is written as kUndefined.
            if (a.isHole(i))
                byte(kHole);
            else
                value(a.get(i), depth);
        }
    }

    void map(const Map& m, int depth) {
        byte(kMap);
        varint(m.size());
        // Keys carry no tag because they are plainly text. The entries follow the map's iteration
        // order, and the reader sets them again in that same order.
        for (const auto& [key, v] : m) {
            text(key);
            value(v, depth);
        }
    }

    // The element type is written once, so elements other than Value carry no tag of their own.
    // The enumerator's number goes straight into the record, which ties the numbering of
    // ElementType to the format.
    void vector(const Vector& vec, int depth) {
        byte(kVector);
        auto type = vec.elementType();
        byte(static_cast<std::uint8_t>(type));
        // The type name is present for Value elements alone; Reader::vector() must test the same
        // condition or it would take the count for a name length.
        if (type == ElementType::Value) text(vec.typeName());
        varint(vec.length());
        for (std::size_t i = 0; i < vec.length(); ++i) {
            const Value& e = vec.get(i);
            switch (type) {
                case ElementType::Int:
                    varint(zigzag(e.asInt()));
                    break;
                case ElementType::Uint:
                    varint(e.asUint());
                    break;
                case ElementType::Number:
                    number(e.asNumber());
                    break;
                case ElementType::Boolean:
                    byte(e.asBool() ? 1 : 0);
                    break;
                case ElementType::Text:
                    // The marker tells a null text from an empty one: null is 0x00, while "" is
                    // 0x01 0x00.
                    if (e.isNull()) {
                        byte(0);
                    } else {
                        byte(1);
                        text(e.asText());
                    }
                    break;
                case ElementType::Value:
                    value(e, depth);
                    break;
            }
        }
    }
};

// ---------------------------------------------------------------------------------- reader
// Reads one record; the first failure stops it and keeps its message.
class Reader {
public:
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit Reader(std::string_view in) : in_(in) {}

    std::size_t pos() const { return pos_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Returns false so that a caller can fail and return in one statement. The message takes the
    // current pos_, which is why callers step back to the start of the offending item first.
    bool fail(std::string what) {
        if (error_.empty()) error_ = what + " at byte " + std::to_string(pos_);
        return false;
    }

    bool record(Value& out) {
        std::uint8_t version = 0;
        if (!byte(version)) return false;
        if (version != ValueCodec::kVersion) {
            // byte() has moved past the version; stepping back makes the message and the consumed
            // count point at it. A record starting with 2 gives "unsupported version 2 at byte 0".
            --pos_;
            return fail("unsupported version " + std::to_string(version));
        }
        return value(out, 0);
    }

private:
    // Cannot wrap below zero, because each read checks the bytes left before it moves pos_. Keep
    // that order in new read methods.
    std::size_t left() const { return in_.size() - pos_; }

    bool byte(std::uint8_t& b) {
        if (left() < 1) return fail("truncated input");
        b = static_cast<std::uint8_t>(in_[pos_++]);
        return true;
    }

    // Reads at most ten bytes, with shifts 0, 7 and so on up to 63. Nine bytes supply 63 bits, so
    // the tenth may add just one more: a larger payload there would be shifted out and lost, hence
    // the overflow error. A tenth byte that still has its top bit set ends the loop and fails as
    // too long.
    bool varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            std::uint64_t bits = b & 0x7Fu;
            if (shift == 63 && bits > 1) return fail("varint overflow");
            v |= bits << shift;
            if ((b & 0x80) == 0) return true;
        }
        return fail("varint longer than 10 bytes");
    }

    bool u32(std::uint32_t& u) {
        std::size_t at = pos_;
        std::uint64_t v = 0;
        if (!varint(v)) return false;
        if (v > 0xFFFFFFFFu) {
            // Goes back to the first byte of the number, so the offset names where it starts and
            // not where it ends.
            pos_ = at;
            return fail("32-bit value out of range");
        }
        u = static_cast<std::uint32_t>(v);
        return true;
    }

    bool i32(std::int32_t& i) {
        std::uint32_t u = 0;
        if (!u32(u)) return false;
        i = unzigzag(u);
        return true;
    }

    bool number(double& d) {
        // One check for all eight bytes lets the loop index the input directly.
        if (left() < 8) return fail("truncated input");
        std::uint64_t bits = 0;
        // The inner cast to uint8_t matters: a char above 0x7F may be negative, and widening it
        // directly would set all the higher bits.
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[pos_++])) << (8 * i);
        d = std::bit_cast<double>(bits);
        return true;
    }

    // A count of items of at least minBytes each, checked against the bytes left.
    bool count(std::size_t& n, std::size_t minBytes) {
        std::size_t at = pos_;
        std::uint64_t v = 0;
        if (!varint(v)) return false;
        // Dividing avoids the overflow that v * minBytes could have. With 20 bytes left and 8 per
        // item, 20 / 8 allows 2 items. The limit also means v fits in a size_t when it is cast
        // below.
        if (v > left() / minBytes) {
            pos_ = at;
            return fail("length " + std::to_string(v) + " exceeds the input");
        }
        n = static_cast<std::size_t>(v);
        return true;
    }

    bool text(std::string& s) {
        std::size_t n = 0;
        // After this check n is at most the bytes left, so substr() takes exactly n bytes and pos_
        // stays inside the input.
        if (!count(n, 1)) return false;
        s.assign(in_.substr(pos_, n));
        pos_ += n;
        return true;
    }

    // Raises the caller's own depth variable. value() holds depth by value, so the increase
    // reaches the container's contents but not its siblings.
    bool enter(int& depth) {
        if (depth >= ValueCodec::kMaxDepth) return fail("nesting deeper than the limit");
        ++depth;
        return true;
    }

    // Reads a tag and then the payload it calls for, recursing through array(), map() and
    // vector(). out is assigned just before a successful return, so a failure leaves it as it was.
    bool value(Value& out, int depth) {
        std::uint8_t tag = 0;
        if (!byte(tag)) return false;
        switch (tag) {
            case kUndefined:
                out = Value();
                return true;
            case kNull:
                out = Value::null();
                return true;
            case kFalse:
                out = Value(false);
                return true;
            case kTrue:
                out = Value(true);
                return true;
            case kInt: {
                std::int32_t i = 0;
                if (!i32(i)) return false;
                out = Value(i);
                return true;
            }
            case kUint: {
                std::uint32_t u = 0;
                if (!u32(u)) return false;
                out = Value(u);
                return true;
            }
            case kNumber: {
                double d = 0;
                if (!number(d)) return false;
                out = Value(d);
                return true;
            }
            case kText: {
                std::string s;
                if (!text(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case kArray:
                // && runs enter() first, so array() receives the raised depth and is not called at
                // all past the limit.
                return enter(depth) && array(out, depth);
            case kMap:
                return enter(depth) && map(out, depth);
            case kVector:
                return enter(depth) && vector(out, depth);
            // array() consumes hole bytes itself before calling value(), so one that arrives here
            // stands where a real value is required.
            case kHole:
                --pos_;
                return fail("hole outside an array");
            default:
                --pos_;
                return fail("unknown tag " + std::to_string(tag));
        }
    }

    bool array(Value& out, int depth) {
        std::size_t n = 0;
        if (!count(n, 1)) return false;
        // Slots grow as they are read, so memory follows the bytes actually present.
        Array a;
        for (std::size_t i = 0; i < n; ++i) {
            // Looks at the byte without taking it, since any other tag has to remain for value().
            // The check on left() is needed because earlier slots may have used up the bytes that
            // count() saw; value() then reports the truncation.
            if (left() > 0 && static_cast<std::uint8_t>(in_[pos_]) == kHole) {
                ++pos_;
                // The array has i slots at this point, so this adds a single slot without setting
                // a value. A hole in the last position is therefore counted in the length too.
                a.setLength(i + 1);
                continue;
            }
            Value v;
            if (!value(v, depth)) return false;
            a.push(std::move(v));
        }
        out = Value(std::move(a));
        return true;
    }

    bool map(Value& out, int depth) {
        std::size_t n = 0;
        // The smallest entry is two bytes: a zero key length and a one-byte value such as null.
        if (!count(n, 2)) return false;
        Map m;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = pos_;
            std::string key;
            if (!text(key)) return false;
            // A repeat would otherwise replace the earlier entry and leave fewer entries than the
            // count states. The position returns to the start of the second key.
            if (m.contains(key)) {
                pos_ = at;
                return fail("repeated key");
            }
            Value v;
            if (!value(v, depth)) return false;
            m.set(key, std::move(v));
        }
        out = Value(std::move(m));
        return true;
    }

    bool vector(Value& out, int depth) {
        std::uint8_t typeByte = 0;
        if (!byte(typeByte)) return false;
        // Must come before the cast, so that no number above the known range becomes an
        // ElementType.
        if (typeByte > kTypeValue) {
            --pos_;
            return fail("unknown element type " + std::to_string(typeByte));
        }
        auto type = static_cast<ElementType>(typeByte);
        std::string name;
        if (type == ElementType::Value && !text(name)) return false;
        Vector vec(type, std::move(name));
        std::size_t n = 0;
        // Numbers take a fixed eight bytes each, so their count can be held to a tighter limit.
        // The other element types can be as short as one byte.
        if (!count(n, type == ElementType::Number ? 8 : 1)) return false;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = pos_;
            Value e;
            if (!element(type, e, depth)) return false;
            // For Value elements the kind comes from a tag in the input, not from the vector's
            // type byte, so the vector is asked before the push. A refusal is reported at the
            // element's first byte.
            if (!vec.accepts(e)) {
                pos_ = at;
                return fail("element of the wrong type for " + vec.typeName());
            }
            vec.push(std::move(e));
        }
        out = Value(std::move(vec));
        return true;
    }

    // Mirrors the element switch in Writer::vector(): the type alone decides how the payload is
    // read, and the two must change together.
    bool element(ElementType type, Value& e, int depth) {
        switch (type) {
            case ElementType::Int: {
                std::int32_t i = 0;
                if (!i32(i)) return false;
                e = Value(i);
                return true;
            }
            case ElementType::Uint: {
                std::uint32_t u = 0;
                if (!u32(u)) return false;
                e = Value(u);
                return true;
            }
            case ElementType::Number: {
                double d = 0;
                if (!number(d)) return false;
                e = Value(d);
                return true;
            }
            case ElementType::Boolean: {
                std::uint8_t b = 0;
                if (!byte(b)) return false;
                // Accepting just 0 and 1 gives each Boolean a single encoding, the one the writer
                // produces.
                if (b > 1) {
                    --pos_;
                    return fail("bad Boolean byte");
                }
                e = Value(b == 1);
                return true;
            }
            case ElementType::Text: {
                std::uint8_t present = 0;
                if (!byte(present)) return false;
                if (present > 1) {
                    --pos_;
                    return fail("bad text marker");
                }
                if (present == 0) {
                    e = Value::null();
                    return true;
                }
                std::string s;
                if (!text(s)) return false;
                e = Value(std::move(s));
                return true;
            }
            case ElementType::Value:
                // These elements are full tagged values. depth already counts the vector itself,
                // so a container inside it is one level deeper.
                return value(e, depth);
        }
        return false;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// ---------------------------------------------------------------------------- entry points

std::string ValueCodec::encode(const Value& value) {
    Writer w;
    w.byte(kVersion);
    // A std::length_error from too deep nesting passes through to the caller, and the partly
    // written output is dropped with w.
    w.value(value, 0);
    // out is a member of w, so returning it without the move would copy the whole record.
    return std::move(w.out);
}

ValueCodec::Result ValueCodec::decodeFirst(std::string_view bytes) {
    Reader r(bytes);
    Value v;
    Result result;
    if (r.record(v))
        result.value = std::move(v);
    else
        result.error = r.error();
    // Set on failure as well, where it is the position the reader stopped at and not the start of
    // a next record.
    result.consumed = r.pos();
    return result;
}

ValueCodec::Result ValueCodec::decode(std::string_view bytes) {
    Result result = decodeFirst(bytes);
    // Leftover bytes matter only once a record was read; otherwise the reader's own error stays.
    // For the bytes 01 01 00 the record is a null of two bytes, and the error is "trailing bytes
    // at byte 2".
    if (result.value && result.consumed != bytes.size()) {
        result.value.reset();
        result.error = "trailing bytes at byte " + std::to_string(result.consumed);
    }
    return result;
}

}  // namespace rt
