#pragma once
// The text forms of the store's arrays and typed vectors, and the comparisons of its flush.
//
// Type codes: "P" a scalar; "A" an array of scalars, one line per element; "AA" an array holding
// arrays or vectors, one line per element made of cells; "VI" "VUI" "VN" "VS" "VB" a vector of
// int, uint, Number, text or Boolean as "A"; "VVI" ... "VVB" a vector of such vectors as "AA".
// Every element ends with its separator (LF after a line, TAB after a cell), the last one too.
// Nothing is escaped: a text holding LF or TAB comes back split. Stored files depend on this
// form, so it never changes.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Value.h"

namespace zemdo {

class StoreCodec {
public:
    struct Encoded {
        std::string type;
        std::string csv;
    };

    // An array or vector to its code and text. Undefined, NaN and "undefined" elements are
    // replaced by the empty text in the live value itself (a vector converts it: 0 for reals).
    static Encoded arrayTOcsv(rt::Value& arr);
    // One line of cells, each followed by TAB, with the same replacement in the live row.
    static std::string arrayTOcsv2(rt::Value& row);
    // "A" and "AA" texts to an array; cells "true" and "false" become Booleans.
    static rt::Value csvToArray(std::string_view csv, std::string_view type);
    // The ten vector codes to a vector of their type; an unknown code gives undefined.
    static rt::Value csvToVector(std::string_view csv, std::string_view type);

    // The code of one of the ten vector kinds; empty for anything else.
    static std::string getVectorPrefix(const rt::Value& obj);
    // An empty vector of the code's type; nullopt for any other code.
    static std::optional<rt::Vector> getVectorClass(std::string_view type);
    // An array, or a vector of one of the ten kinds.
    static bool isArray(const rt::Value& obj);

    // The binary serialisation as text: arrays compare by it, element types included.
    static std::string arrToStr(const rt::Value& arr);
    // Scalars as the flush compares them: two texts by their characters, anything else by the
    // numeric reading of both sides (NaN equals nothing).
    static bool looselyEqual(const rt::Value& a, const rt::Value& b);
};

}  // namespace zemdo
