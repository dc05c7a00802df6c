/*
 * Turns arrays and typed vectors into separator-ended text with a type code, and back.
 * arrayTOcsv() writes one line per element, handing nested rows to arrayTOcsv2(), and the code it
 * returns is what csvToArray() or csvToVector() needs to rebuild the value. Encoding also changes
 * its input: blank elements are replaced in the live value, so value and text agree afterwards.
 * One table of suffixes serves both directions of the vector codes.
 */
#include "game/system/StoreCodec.h"

#include <cmath>
#include <vector>

#include "runtime/core/ValueCodec.h"

namespace zemdo {
namespace {

constexpr char kLine = '\n';
constexpr char kCell = '\t';

bool isSequence(const rt::Value& v) {
    return v.isArray() || v.isVector();
}

std::size_t lengthOf(const rt::Value& v) {
    return v.isArray() ? v.asArray().length() : v.asVector().length();
}

// Undefined (holes too), NaN and the text "undefined" become "" in the live sequence.
const rt::Value& blanked(rt::Value& seq, std::size_t i) {
    const rt::Value& e = seq.isArray() ? seq.asArray().get(i) : seq.asVector().get(i);
    bool blank = e.isUndefined() || (e.isNumber() && std::isnan(e.asNumber())) ||
                 (e.isText() && e.asText() == "undefined");
    if (!blank) return e;
    if (seq.isArray()) {
        seq.asArray().set(i, rt::Value(""));
        // Read again after the write, since a vector converts what it is given: "" in a Number
        // vector is now 0, and that is what gets written.
        return seq.asArray().get(i);
    }
    seq.asVector().set(i, rt::Value(""));
    return seq.asVector().get(i);
}

// Gives one piece more than there are separators, so the result is never empty: "a\nb\n" gives
// "a", "b" and "". The pieces point into the given text.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The pieces of a text: first CR LF made LF, split at LF, the piece after the last LF dropped.
std::vector<std::string> lines(std::string_view csv) {
    std::string text(csv);
    if (auto at = text.find("\r\n"); at != std::string::npos) text.erase(at, 1);
    auto parts = split(text, kLine);
    // Always has a piece to drop. A text with no LF at all therefore gives no lines.
    parts.pop_back();
    // Copied into strings, because the pieces point into the local text that ends here.
    return {parts.begin(), parts.end()};
}

// "1<TAB>2<TAB>" gives "1" and "2", and an empty line gives no cells. The views are good only as
// long as the line is.
std::vector<std::string_view> cells(std::string_view line) {
    auto parts = split(line, kCell);
    parts.pop_back();
    return parts;
}

// Only Booleans get their type back; a number written as 12 returns as the text "12".
rt::Value scalarCell(std::string_view cell) {
    if (cell == "true") return rt::Value(true);
    if (cell == "false") return rt::Value(false);
    return rt::Value(cell);
}

rt::Value vectorCell(rt::ElementType type, std::string_view cell) {
    if (type == rt::ElementType::Text || type == rt::ElementType::Boolean) {
        // Tested before the Boolean rule below, which would otherwise read "null" as true.
        if (cell == "null" || cell == "undefined") return rt::Value::null();
    }
    if (type == rt::ElementType::Boolean) {
        if (cell == "false" || cell.empty()) return rt::Value(false);
        // Any other text counts as true, "0" included.
        return rt::Value(true);
    }
    return rt::Value(cell);  // the vector converts: numbers by their reading, texts as they are
}

struct VectorCode {
    std::string_view suffix;
    rt::ElementType type;
};
// These suffixes are part of the stored form, so changing one would make older texts unreadable.
constexpr VectorCode kVectorCodes[] = {
    {"I", rt::ElementType::Int},  {"UI", rt::ElementType::Uint},   {"N", rt::ElementType::Number},
    {"S", rt::ElementType::Text}, {"B", rt::ElementType::Boolean},
};

std::string_view suffixOf(rt::ElementType type) {
    for (const auto& c : kVectorCodes)
        if (c.type == type) return c.suffix;
    return {};
}

// The element type of a code and whether it is two-level; nullopt for other codes.
std::optional<std::pair<rt::ElementType, bool>> parseVectorCode(std::string_view type) {
    bool nested = false;
    // The longer prefix goes first: "VVI" also starts with "V", and taking one letter off would
    // leave "VI", which is no suffix. As it is, "VVI" gives Int with nested set, and "VI" gives
    // Int without.
    if (type.starts_with("VV")) {
        nested = true;
        type.remove_prefix(2);
    } else if (type.starts_with("V")) {
        type.remove_prefix(1);
    } else {
        return std::nullopt;
    }
    for (const auto& c : kVectorCodes)
        if (c.suffix == type) return std::make_pair(c.type, nested);
    return std::nullopt;
}

}  // namespace

// [[1, 2], [3]] gives code "AA" and two lines, the first with cells 1 and 2, the second with cell
// 3. One nested element is enough to make the whole array "AA".
StoreCodec::Encoded StoreCodec::arrayTOcsv(rt::Value& arr) {
    Encoded out{"A", {}};
    std::size_t n = lengthOf(arr);
    for (std::size_t i = 0; i < n; ++i) {
        if (isSequence(arr.isArray() ? arr.asArray().get(i) : arr.asVector().get(i))) {
            out.type = "AA";
            if (arr.isArray()) {
                out.csv += arrayTOcsv2(arr.asArray()[i]);
            } else {
                // The row is encoded as a local value and set back, so that its replaced blanks
                // reach the vector too; an array's row is changed in place.
                rt::Value row = arr.asVector().get(i);
                out.csv += arrayTOcsv2(row);
                arr.asVector().set(i, std::move(row));
            }
            out.csv += kLine;
        } else {
            out.csv += blanked(arr, i).toString();
            out.csv += kLine;
        }
    }
    // The code comes from the declared element type, so even an empty vector keeps its kind. A
    // vector without a code stays "A" or "AA".
    if (arr.isVector()) {
        std::string code = getVectorPrefix(arr);
        if (!code.empty()) out.type = code;
    }
    return out;
}

std::string StoreCodec::arrayTOcsv2(rt::Value& row) {
    std::string out;
    std::size_t n = lengthOf(row);
    for (std::size_t i = 0; i < n; ++i) {
        out += blanked(row, i).toString();
        out += kCell;
    }
    return out;
}

rt::Value StoreCodec::csvToArray(std::string_view csv, std::string_view type) {
    rt::Array out;
    // An empty array and an array of one empty text stay apart: the first is written as "", the
    // second as a single LF.
    if (csv.empty()) return rt::Value(std::move(out));
    for (const auto& line : lines(csv)) {
        if (type == "AA") {
            rt::Array row;
            for (auto cell : cells(line)) row.push(scalarCell(cell));
            out.push(rt::Value(std::move(row)));
        } else {
            out.push(scalarCell(line));
        }
    }
    return rt::Value(std::move(out));
}

rt::Value StoreCodec::csvToVector(std::string_view csv, std::string_view type) {
    auto code = parseVectorCode(type);
    // The code is checked before the text, so an unknown one gives undefined even for an empty
    // text.
    if (!code) return {};
    auto [elem, nested] = *code;
    rt::Vector out = nested ? rt::Vector::ofVectors(elem) : rt::Vector(elem);
    if (csv.empty()) return rt::Value(std::move(out));
    for (const auto& line : lines(csv)) {
        if (nested) {
            rt::Vector inner(elem);
            for (auto cell : cells(line)) inner.push(vectorCell(elem, cell));
            out.push(rt::Value(std::move(inner)));
        } else {
            out.push(vectorCell(elem, line));
        }
    }
    return rt::Value(std::move(out));
}

std::string StoreCodec::getVectorPrefix(const rt::Value& obj) {
    if (!obj.isVector()) return {};
    const rt::Vector& v = obj.asVector();
    // A vector of vectors reports Value as its element type, and the kind of its rows then comes
    // from innerType().
    if (v.elementType() != rt::ElementType::Value) {
        auto s = suffixOf(v.elementType());
        return s.empty() ? std::string() : "V" + std::string(s);
    }
    if (auto inner = v.innerType()) {
        auto s = suffixOf(*inner);
        if (!s.empty()) return "VV" + std::string(s);
    }
    return {};
}

std::optional<rt::Vector> StoreCodec::getVectorClass(std::string_view type) {
    auto code = parseVectorCode(type);
    if (!code) return std::nullopt;
    return code->second ? rt::Vector::ofVectors(code->first) : rt::Vector(code->first);
}

bool StoreCodec::isArray(const rt::Value& obj) {
    return obj.isArray() || !getVectorPrefix(obj).empty();
}

std::string StoreCodec::arrToStr(const rt::Value& arr) {
    return rt::ValueCodec::encode(arr);
}

bool StoreCodec::looselyEqual(const rt::Value& a, const rt::Value& b) {
    // The texts "1" and "1.0" differ, but the text "1.0" equals the number 1.
    if (a.isText() && b.isText()) return a.asText() == b.asText();
    return a.toNumber() == b.toNumber();
}

}  // namespace zemdo
