// Sections: cross-file checks | loading | lookup | requests

#include "runtime/library/Library.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "runtime/library/ManifestParser.h"

namespace rt {

namespace {

// --- cross-file checks

using Index = std::map<std::string, const ArtSymbol*, std::less<>>;

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

std::string prefix(const ArtSymbol& s) {
    return s.file + ": symbol " + inQuotes(s.name) + ": ";
}

void checkChildren(const ArtSymbol& s, const Index& index, std::vector<std::string>& errors) {
    for (const auto& c : s.children) {
        if (c.symbol.empty()) continue;
        std::string who = "child " + inQuotes(c.name) + ": ";
        auto it = index.find(c.symbol);
        if (it == index.end())
            errors.push_back(prefix(s) + who + "unknown symbol " + inQuotes(c.symbol));
        else if (it->second->kind == SymbolKind::Sound)
            errors.push_back(prefix(s) + who + "symbol " + inQuotes(c.symbol) +
                             " is a sound, not a display symbol");
    }
    for (const auto& script : s.scripts) {
        for (const auto& a : script.actions) {
            if (a.child.empty()) continue;
            std::string where = prefix(s) + "frame " + std::to_string(script.frame) + " script: ";
            const ArtSymbol::Child* c = s.findChild(a.child);
            if (!c) continue;  // reported by the parser
            auto it = c->symbol.empty() ? index.end() : index.find(c->symbol);
            if (it == index.end()) {
                if (c->symbol.empty())
                    errors.push_back(where + "child " + inQuotes(a.child) + " is not a clip");
                continue;  // an unknown symbol is reported above
            }
            const ArtSymbol& target = *it->second;
            if (target.kind != SymbolKind::Clip) {
                errors.push_back(where + "child " + inQuotes(a.child) + " is not a clip");
            } else if (!a.label.empty() && !target.findLabel(a.label)) {
                errors.push_back(where + "child " + inQuotes(a.child) + " (symbol " +
                                 inQuotes(target.name) + ") has no label " + inQuotes(a.label));
            } else if (a.frame > target.frames) {
                errors.push_back(where + "goto frame " + std::to_string(a.frame) +
                                 " is beyond the frame count " + std::to_string(target.frames) +
                                 " of child " + inQuotes(a.child));
            }
        }
    }
}

// True when `s` holds itself at some depth; `path` then reads "a -> b -> a".
bool holdsItself(const ArtSymbol& root, const ArtSymbol& s, const Index& index,
                 std::set<std::string>& seen, std::string& path) {
    for (const auto& c : s.children) {
        if (c.symbol.empty()) continue;
        auto it = index.find(c.symbol);
        if (it == index.end()) continue;
        if (it->second == &root) {
            path += " -> " + c.symbol;
            return true;
        }
        if (!seen.insert(c.symbol).second) continue;
        std::string before = path;
        path += " -> " + c.symbol;
        if (holdsItself(root, *it->second, index, seen, path)) return true;
        path = before;
    }
    return false;
}

bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

}  // namespace

// --- loading

Library::LoadReport Library::loadFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    std::filesystem::recursive_directory_iterator it(dir, ec), end;
    if (ec) return LoadReport{{dir.string() + ": cannot read the folder (" + ec.message() + ")"}};
    for (; it != end; it.increment(ec)) {
        if (ec)
            return LoadReport{{dir.string() + ": cannot read the folder (" + ec.message() + ")"}};
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return loadFiles(files);
}

Library::LoadReport Library::loadFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<std::pair<std::string, std::string>> texts;
    LoadReport r;
    for (const auto& p : files) {
        std::string text;
        if (readFile(p, text))
            texts.emplace_back(p.string(), std::move(text));
        else
            r.errors.push_back(p.string() + ": cannot read the file");
    }
    return load(texts, std::move(r));
}

Library::LoadReport Library::loadTexts(
    const std::vector<std::pair<std::string, std::string>>& texts) {
    return load(texts, {});
}

Library::LoadReport Library::load(const std::vector<std::pair<std::string, std::string>>& texts,
                                  LoadReport r) {
    std::vector<ArtSymbol> fresh;
    for (const auto& [file, text] : texts) {
        auto parsed = ManifestParser::parse(text, file);
        r.errors.insert(r.errors.end(), parsed.errors.begin(), parsed.errors.end());
        for (auto& s : parsed.symbols) fresh.push_back(std::move(s));
    }

    // One index of what would be loaded; the first of two equal names wins the lookups.
    Index index;
    for (const auto& [name, s] : symbols_) index.emplace(name, &s);
    for (const auto& s : fresh) {
        auto [it, added] = index.emplace(s.name, &s);
        if (!added)
            r.errors.push_back(prefix(s) + "duplicate symbol, first in " + it->second->file);
    }
    for (const auto& s : fresh) {
        checkChildren(s, index, r.errors);
        std::set<std::string> seen;
        std::string path = s.name;
        if (holdsItself(s, s, index, seen, path))
            r.errors.push_back(prefix(s) + "holds itself: " + path);
    }

    if (r.ok())
        for (auto& s : fresh) {
            std::string name = s.name;
            symbols_.emplace(std::move(name), std::move(s));
        }
    return r;
}

// --- lookup

const ArtSymbol* Library::find(const std::string& name) const {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : &it->second;
}

void Library::registerSounds(const std::function<void(const std::string&, double)>& sink) const {
    for (const auto& [name, s] : symbols_)
        if (s.kind == SymbolKind::Sound) sink(name, s.lengthMs);
}

// --- requests

std::vector<std::string> Library::checkRequested(
    const std::vector<ArtRequests::Entry>& wanted) const {
    using Kind = ArtRequests::Entry::Kind;
    std::vector<std::string> missing;
    for (const auto& w : wanted) {
        const ArtSymbol* s = find(w.symbol);
        if (!s) {
            missing.push_back("no symbol " + inQuotes(w.symbol));
            continue;
        }
        if (w.kind == Kind::Label && !s->findLabel(w.name))
            missing.push_back(s->file + ": symbol " + inQuotes(w.symbol) + ": no label " +
                              inQuotes(w.name));
        if (w.kind == Kind::Child && !s->findChild(w.name))
            missing.push_back(s->file + ": symbol " + inQuotes(w.symbol) + ": no child " +
                              inQuotes(w.name));
    }
    return missing;
}

}  // namespace rt
