/*
 * Lets tests define clip and picture symbols in memory and have the display runtime create objects
 * from them. A ScopedSymbols registers its resolver globally for its own lifetime; tests fill it
 * through add() and placed(), and the runtime then asks it for definitions or new instances by
 * name.
 */
#pragma once
// A resolver over symbols defined by the test, installed for the test's lifetime.

#include <map>
#include <memory>
#include <string>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Clip.h"
#include "runtime/display/ClipDef.h"

namespace rt::test {

class TestSymbols : public SymbolResolver {
public:
    // The transparent comparator allows lookups by string_view. Map nodes stay put, so pointers
    // from find() and references from add() survive later additions.
    std::map<std::string, ClipDef, std::less<>> defs;

    const ClipDef* find(std::string_view name) const override {
        auto it = defs.find(name);
        return it == defs.end() ? nullptr : &it->second;
    }
    std::shared_ptr<DisplayObject> instantiate(std::string_view name) override {
        const ClipDef* def = find(name);
        if (!def) return nullptr;
        if (def->kind == ClipDef::Kind::Picture)
            return std::make_shared<Bitmap>(def->name, def->width, def->height);
        return std::make_shared<Clip>(name);
    }
    // Adding a known name again returns the same definition with its other fields kept.
    ClipDef& add(const std::string& name, int frames = 1) {
        ClipDef& d = defs[name];
        d.name = name;
        d.frames = frames;
        return d;
    }
};

// Installs a fresh resolver and removes it (and any text factory) at the end.
struct ScopedSymbols {
    std::shared_ptr<TestSymbols> symbols = std::make_shared<TestSymbols>();
    ScopedSymbols() { setSymbolResolver(symbols); }
    ~ScopedSymbols() {
        setSymbolResolver(nullptr);
        setTextFieldFactory({});
    }
    TestSymbols* operator->() const { return symbols.get(); }
};

inline ClipDef::Child placed(std::string name, std::string symbol, int first = 1, int last = 0,
                             int depth = 0) {
    ClipDef::Child c;
    c.name = std::move(name);
    c.symbol = std::move(symbol);
    c.firstFrame = first;
    c.lastFrame = last;
    c.depth = depth;
    return c;
}

}  // namespace rt::test
