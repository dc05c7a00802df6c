#pragma once
// Reads the symbols of one art manifest (JSON) and checks everything that one file can tell:
// syntax, field types, unknown fields, labels, scripts and child frame spans within the frame
// count, duplicate symbol, label and child names. References to other symbols are checked by the
// library once every file is in.
//
// Every fault is one message that names the file and, where there is one, the symbol:
//   art/test.json: symbol "test.Face": label "open" on frame 30 is beyond the frame count 18
//   art/test.json:3:14: malformed JSON: ...

#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/ArtSymbol.h"

namespace rt {

class ManifestParser {
public:
    struct Result {
        std::vector<ArtSymbol> symbols;   // the symbols without faults
        std::vector<std::string> errors;  // one line per fault
    };

    // `file` names the manifest in messages and is kept in each symbol.
    static Result parse(std::string_view text, const std::string& file);
};

}  // namespace rt
