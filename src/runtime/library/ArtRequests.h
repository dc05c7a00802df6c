#pragma once
// What code asks of the art: symbols, labels of a symbol, placed children of a symbol, and the
// timeline rule of a wait. Each part of the game adds its needs to one list; a test hands the
// list to Library::checkRequested.

#include <string>
#include <vector>

namespace rt {

class ArtRequests {
public:
    struct Entry {
        enum class Kind { Symbol, Label, Child, Wait };
        Kind kind = Kind::Symbol;
        std::string symbol;
        std::string name;   // the label or child name (the awaited label); empty for Kind::Symbol
        std::string from;   // Kind::Wait: the label code plays from
        int stopFrame = 0;  // Kind::Wait: a stop code installs; 0 for none
    };

    void requireSymbol(std::string symbol) { add(Entry::Kind::Symbol, std::move(symbol), {}); }
    void requireLabel(std::string symbol, std::string label) {
        add(Entry::Kind::Label, std::move(symbol), std::move(label));
    }
    void requireChild(std::string symbol, std::string child) {
        add(Entry::Kind::Child, std::move(symbol), std::move(child));
    }
    // Code plays the clip from label `from` and waits until the playhead reaches label
    // `awaited`: both labels exist, and the awaited one lies at or after `from` and on or before
    // the first stop from there (the stop code installs on `codeStopFrame`, 0 for none, or a
    // "stop" frame action of the art), else the wait never ends.
    void requireWait(std::string symbol, std::string from, std::string awaited,
                     int codeStopFrame = 0) {
        entries_.push_back({Entry::Kind::Wait, std::move(symbol), std::move(awaited),
                            std::move(from), codeStopFrame});
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void add(Entry::Kind kind, std::string symbol, std::string name) {
        entries_.push_back({kind, std::move(symbol), std::move(name), {}, 0});
    }
    std::vector<Entry> entries_;
};

}  // namespace rt
