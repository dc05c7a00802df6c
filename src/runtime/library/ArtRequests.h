#pragma once
// What code asks of the art: symbols, labels of a symbol, placed children of a symbol. Each part
// of the game adds its needs to one list; a test hands the list to Library::checkRequested.

#include <string>
#include <vector>

namespace rt {

class ArtRequests {
public:
    struct Entry {
        enum class Kind { Symbol, Label, Child };
        Kind kind = Kind::Symbol;
        std::string symbol;
        std::string name;  // the label or child name; empty for Kind::Symbol
    };

    void requireSymbol(std::string symbol) { add(Entry::Kind::Symbol, std::move(symbol), {}); }
    void requireLabel(std::string symbol, std::string label) {
        add(Entry::Kind::Label, std::move(symbol), std::move(label));
    }
    void requireChild(std::string symbol, std::string child) {
        add(Entry::Kind::Child, std::move(symbol), std::move(child));
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void add(Entry::Kind kind, std::string symbol, std::string name) {
        entries_.push_back({kind, std::move(symbol), std::move(name)});
    }
    std::vector<Entry> entries_;
};

}  // namespace rt
