// Sections: cross-file checks | manifest to display definition | loading | lookup | building |
// sounds | checks

#include "runtime/library/Library.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <system_error>
#include <unordered_map>

#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/Log.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Clip.h"
#include "runtime/library/CompactManifest.h"
#include "runtime/library/ManifestParser.h"

namespace rt {

namespace {

// --- cross-file checks

// Keys view the names of the symbols they point to, which outlive the index.
using Index = std::unordered_map<std::string_view, const ArtSymbol*>;

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// Puts the manifest file and the symbol in front of a message, so every fault built on it can be
// traced to its place in the JSON.
std::string prefix(const ArtSymbol& s) {
    return s.file.str() + ": symbol " + inQuotes(s.name) + ": ";
}

// Looks up each name `s` uses in an index that must already hold the loaded and the fresh symbols,
// so files may refer to one another in any order. Faults are appended and the walk goes on, so one
// load reports them together.
void checkChildren(const ArtSymbol& s, const Index& index, std::vector<std::string>& errors) {
    for (const auto& c : s.children) {
        // A child that names no symbol has nothing to look up here.
        if (c.symbol.empty()) continue;
        std::string who = "child " + inQuotes(c.name) + ": ";
        auto it = index.find(c.symbol);
        // This test has to come first, as the branches after it read `it->second`. They form one
        // chain, so a child gets at most one of these messages.
        if (it == index.end())
            errors.push_back(prefix(s) + who + "unknown symbol " + inQuotes(c.symbol));
        else if (it->second->kind == SymbolKind::Sound)
            errors.push_back(prefix(s) + who + "symbol " + inQuotes(c.symbol) +
                             " is a sound, not a display symbol");
        else if ((c.regX != 0 || c.regY != 0) && it->second->kind != SymbolKind::Clip)
            errors.push_back(prefix(s) + who + "a registration point needs a clip symbol");
    }
    for (const auto& script : s.scripts) {
        for (const auto& a : script.actions) {
            if (a.child.empty()) continue;
            std::string where = prefix(s) + "frame " + std::to_string(script.frame) + " script: ";
            const ArtSymbol::Child* c = s.findChild(a.child);
            if (!c) continue;  // reported by the parser
            // The end iterator stands for two cases here, a child without a symbol and a child
            // whose symbol is unknown. Only the first is reported below.
            auto it = c->symbol.empty() ? index.end() : index.find(c->symbol);
            if (it == index.end()) {
                if (c->symbol.empty())
                    errors.push_back(where + "child " + inQuotes(a.child) + " is not a clip");
                continue;  // an unknown symbol is reported above
            }
            // The target may come from another file, so its labels and frame count are known only
            // through the index. An action gets at most one message. A goto to the last frame
            // passes: with 10 frames, 10 is accepted and 11 is reported.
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

// The symbols among `fresh` that hold themselves at some depth, each with its path
// "a -> b -> a" (the first one found in child order). Linear in the symbols and children when
// nothing holds itself: strongly connected groups first (iteratively, so a deep chain cannot
// exhaust the stack), then a path search inside each group that has a loop.
std::vector<std::pair<const ArtSymbol*, std::string>> selfHolders(
    const std::vector<const ArtSymbol*>& fresh, const Index& index) {
    // `order` is the visit number, -1 until the symbol is entered. `low` is the smallest order
    // found to be reachable among the symbols still on the stack. `group` is set once the symbol's
    // whole group is known.
    struct Node {
        int order = -1, low = 0, group = -1;
        bool onStack = false;
    };
    // References to the nodes are held while others are added. An unordered_map keeps them valid
    // across a rehash; a container that moves its elements would not.
    std::unordered_map<const ArtSymbol*, Node> nodes;
    auto target = [&](const ArtSymbol::Child& c) -> const ArtSymbol* {
        if (c.symbol.empty()) return nullptr;
        auto it = index.find(c.symbol);
        return it == index.end() ? nullptr : it->second;
    };
    // Holds the symbols entered but not yet given a group. It differs from `walk`, which is only
    // the path from the start to the current symbol: a finished symbol leaves `walk` but may stay
    // here.
    std::vector<const ArtSymbol*> stack;
    std::vector<std::size_t> groupSize;
    int counter = 0;
    for (const ArtSymbol* first : fresh) {
        const ArtSymbol& start = *first;
        if (nodes[&start].order >= 0) continue;
        // Each step pairs a symbol with the index of its next child to look at, which is what a
        // recursive call would have kept.
        std::vector<std::pair<const ArtSymbol*, std::size_t>> walk{{&start, 0}};
        auto enter = [&](const ArtSymbol* s) {
            Node& n = nodes[s];
            n.order = n.low = counter++;
            n.onStack = true;
            stack.push_back(s);
        };
        enter(&start);
        while (!walk.empty()) {
            auto& [s, next] = walk.back();
            if (next < s->children.size()) {
                const ArtSymbol* t = target(s->children[next++]);
                if (!t) continue;
                Node& tn = nodes[t];
                if (tn.order < 0) {
                    enter(t);
                    // This may reallocate `walk` and leave `s` and `next` dangling. They are not
                    // used again before the next round binds them anew, and `next` was already
                    // advanced.
                    walk.emplace_back(t, 0);
                } else if (tn.onStack) {
                    // The child is still open, so it leads back to this symbol or to one entered
                    // before it. A child that already has a group is passed over, since it cannot
                    // lead back to an open symbol.
                    Node& sn = nodes[s];
                    sn.low = std::min(sn.low, tn.order);
                }
                continue;
            }
            // `s` refers into the last element of `walk`, so the pointer is copied before that
            // element is removed.
            const ArtSymbol* done = s;
            walk.pop_back();
            Node& dn = nodes[done];
            // What a finished child could reach, its parent can reach too.
            if (!walk.empty()) {
                Node& pn = nodes[walk.back().first];
                pn.low = std::min(pn.low, dn.low);
            }
            // Equality marks the first entered symbol of a group; the others wait on the stack for
            // it. For a -> b -> a, a gets order 0 and b order 1. Seeing a lowers b's low to 0, so
            // b stays. Then a ends with low 0, equal to its order, and takes b and itself off as
            // one group of size 2.
            if (dn.low != dn.order) continue;
            const int g = static_cast<int>(groupSize.size());
            groupSize.push_back(0);
            const ArtSymbol* m = nullptr;
            do {
                m = stack.back();
                stack.pop_back();
                Node& mn = nodes[m];
                mn.onStack = false;
                mn.group = g;
                ++groupSize.back();
            } while (m != done);
        }
    }

    std::vector<std::pair<const ArtSymbol*, std::string>> out;
    for (const ArtSymbol* each : fresh) {
        const ArtSymbol& root = *each;
        // The pass above entered every fresh symbol, so each one has a group by now.
        const int g = nodes[&root].group;
        bool selfChild = std::any_of(root.children.begin(), root.children.end(),
                                     [&](const auto& c) { return target(c) == &root; });
        // A group of one has a loop only if the symbol is its own direct child. A symbol that
        // merely leads to a loop elsewhere is not reported itself.
        if (groupSize[static_cast<std::size_t>(g)] < 2 && !selfChild) continue;
        // Depth first inside the group, children in order, until a child is the root again.
        std::set<const ArtSymbol*> seen;
        // The walk again doubles as the path: dead ends are popped, so when the root turns up it
        // holds exactly the symbols leading there. The root is always found, because the group
        // test above let through only symbols that can reach themselves.
        std::vector<std::pair<const ArtSymbol*, std::size_t>> walk{{&root, 0}};
        bool found = false;
        while (!walk.empty() && !found) {
            auto& [s, next] = walk.back();
            if (next == s->children.size()) {
                walk.pop_back();
                continue;
            }
            const ArtSymbol* t = target(s->children[next++]);
            // A path that leaves the group cannot come back to the root, so only children of the
            // same group are followed.
            if (!t || nodes[t].group != g) continue;
            if (t == &root) {
                found = true;
            } else if (seen.insert(t).second) {
                walk.emplace_back(t, 0);
            }
        }
        std::string path = root.name;
        // Starts at 1 because the root is already in the text. A walk of a, b gives "a -> b -> a";
        // a symbol that holds itself directly gives "a -> a".
        for (std::size_t k = 1; k < walk.size(); ++k) path += " -> " + walk[k].first->name;
        out.emplace_back(&root, path + " -> " + root.name);
    }
    return out;
}

// --- manifest to display definition

ClipDef::Kind defKind(SymbolKind k) {
    // A sound would come out as a clip here. `find` and `instantiate` therefore sort sounds out
    // before asking for a definition, and checkChildren refuses a sound as a child.
    switch (k) {
        case SymbolKind::Picture:
            return ClipDef::Kind::Picture;
        case SymbolKind::Text:
            return ClipDef::Kind::Text;
        default:
            return ClipDef::Kind::Clip;
    }
}

ClipDef::TextProps textProps(const ArtSymbol::Text& t) {
    ClipDef::TextProps p;
    p.fontSize = t.size;
    p.color = t.color;
    p.box = Rect{t.x, t.y, t.width, t.height};
    p.text = t.value;
    p.align = t.align;
    p.bold = t.bold;
    p.multiline = t.multiline;
    p.wordWrap = t.wordWrap;
    return p;
}

// `kindOf` answers the kind of every symbol a child may name (checked before).
template <typename KindOf>
ClipDef toClipDef(const ArtSymbol& s, const KindOf& kindOf) {
    ClipDef d;
    d.name = s.name;
    d.kind = defKind(s.kind);
    d.width = s.width;
    d.height = s.height;
    d.frames = s.frames;
    for (const auto& l : s.labels) d.labels.emplace(l.frame, l.name);
    d.scripts = s.scripts;
    d.children.reserve(s.children.size());
    for (const auto& c : s.children) {
        ClipDef::Child out;
        out.name = c.name;
        out.symbol = c.symbol;
        // A child with its own text is settled without calling `kindOf`. The one `def` passes in
        // dereferences its lookup, so it may be called only with the name of a loaded symbol.
        if (c.text) {
            out.kind = ClipDef::Kind::Text;
            out.text = textProps(*c.text);
        } else {
            out.kind = defKind(kindOf(c.symbol));
        }
        out.x = c.x;
        out.y = c.y;
        out.width = c.width;
        out.height = c.height;
        out.visible = c.visible;
        out.firstFrame = c.firstFrame;
        out.lastFrame = c.lastFrame;
        out.depth = c.z;
        out.alpha = c.alpha;
        out.regX = c.regX;
        out.regY = c.regY;
        d.children.push_back(std::move(out));
    }
    d.look = {s.look.fill, s.look.border, s.look.caption, s.look.captionSize, s.look.round};
    if (s.text) d.text = textProps(*s.text);
    return d;
}

// A file's bytes, read whole into a buffer that is not cleared first.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    // The view is good only while this object keeps its buffer.
    std::string_view view() const { return {data.get(), size}; }
};

// One read of the file's size (a stream costs more to open than the read).
bool readFile(const std::filesystem::path& p, FileBytes& out) {
    // Binary mode keeps the bytes as stored, so the count read matches the size from ftell, and a
    // compact file is compared with the source's exact text.
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    // A failed seek and a failed ftell both end as -1, which the next line turns into a failure.
    const long size = ok ? std::ftell(f) : -1;
    ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.size = static_cast<std::size_t>(size);
        out.data = std::make_unique_for_overwrite<char[]>(out.size);
        // A short read counts as a failure. An empty file succeeds, with 0 bytes asked for and 0
        // read.
        ok = std::fread(out.data.get(), 1, out.size, f) == out.size;
    }
    std::fclose(f);
    return ok;
}

// Adds one list to `fresh` for each text, even when the parser found faults. The checks across
// files then still see what was parsed, and the recorded errors keep `load` from taking any of it.
void parseInto(std::string_view text, const std::string& file,
               std::vector<std::vector<ArtSymbol>>& fresh, std::vector<std::string>& errors) {
    auto parsed = ManifestParser::parse(text, file);
    errors.insert(errors.end(), parsed.errors.begin(), parsed.errors.end());
    fresh.push_back(std::move(parsed.symbols));
}

}  // namespace

// --- loading

std::vector<std::filesystem::path> Library::manifestFiles(const std::filesystem::path& dir,
                                                          std::string& fault) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    std::filesystem::recursive_directory_iterator it(dir, ec), end;
    // The error code is tested before the iterator is used, both after opening the folder and
    // after each step. An error ends the walk and no partial list is returned.
    for (; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path());
    if (ec) {
        fault = dir.string() + ": cannot read the folder (" + ec.message() + ")";
        return {};
    }
    // Directory order is unspecified. Sorting makes the load order repeatable, and with it which
    // of two equal names is reported as the duplicate.
    std::sort(files.begin(), files.end());
    return files;
}

// A folder without manifests is no fault: the list is empty and nothing is loaded.
Library::LoadReport Library::loadFolder(const std::filesystem::path& dir) {
    std::string fault;
    std::vector<std::filesystem::path> files = manifestFiles(dir, fault);
    if (!fault.empty()) return LoadReport{{fault}};
    return loadFiles(files);
}

// The JSON is read even when a compact file exists, because only its text can show that the
// compact file still matches. Each file gives one list of symbols, decoded or parsed, and `load`
// treats both alike.
Library::LoadReport Library::loadFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<std::vector<ArtSymbol>> fresh;
    LoadReport r;
    // The sources and sets of the compact files read, to tell whether they are one whole set.
    std::vector<CompactManifest::Source> sources;
    std::vector<CompactManifest::Set> sets;
    for (const auto& p : files) {
        FileBytes text;
        if (!readFile(p, text)) {
            // The other files are still read, so the report covers them too, but this error keeps
            // the whole load from being taken.
            r.errors.push_back(p.string() + ": cannot read the file");
            continue;
        }
        const std::filesystem::path packed = CompactManifest::compactPath(p);
        // A compact file that is missing or cannot be opened is passed over silently and the JSON
        // is parsed. Only one that was read and refused earns the warning below.
        if (FileBytes bytes; readFile(packed, bytes)) {
            CompactManifest::Decoded d =
                CompactManifest::decode(bytes.view(), text.view(), p.string());
            if (d.ok()) {
                ++r.compactFiles;
                // Only files read in compact form add a source. If even one fell back to its JSON,
                // there are fewer sources than files and the full checks run.
                sources.push_back(d.source);
                sets.push_back(d.set);
                fresh.push_back(std::move(d.symbols));
                continue;
            }
            logLine(LogLevel::Warning, "[library] <WARNING> " + packed.string() + ": " + d.fault +
                                           "; reading " + p.string() + " instead");
        }
        parseInto(text.view(), p.string(), fresh, r.errors);
    }
    // Every file read from its compact form, all of one set and the whole of it: the packer ran
    // every check on exactly these texts. Against an empty library nothing else can fail.
    bool checked = r.ok() && count_ == 0 && !files.empty() && sources.size() == files.size();
    if (checked) {
        // The set is computed anew from the files at hand and must match what each file recorded.
        // If three manifests were packed together and only two are loaded, the recorded count is 3
        // against 2 here, and the checks run in full.
        const CompactManifest::Set here = CompactManifest::setOf(std::move(sources));
        checked = std::all_of(sets.begin(), sets.end(), [&](const CompactManifest::Set& s) {
            return s.count == here.count && s.digest == here.digest;
        });
    }
    return load(std::move(fresh), std::move(r), checked);
}

// Texts given directly have no compact file beside them, so they always go through the full
// checks.
Library::LoadReport Library::loadTexts(
    const std::vector<std::pair<std::string, std::string>>& texts) {
    std::vector<std::vector<ArtSymbol>> fresh;
    LoadReport r;
    for (const auto& [file, text] : texts) parseInto(text, file, fresh, r.errors);
    return load(std::move(fresh), std::move(r), false);
}

// Takes all the symbols or none: with any error it returns before the library's own members are
// touched. `checked` may be true only when the same checks have already passed on these symbols
// and the library is empty.
Library::LoadReport Library::load(std::vector<std::vector<ArtSymbol>> fresh, LoadReport r,
                                  bool checked) {
    // These pointers, and the names the index views, stay valid when `fresh` is moved below, since
    // moving the outer vector hands over its buffer without moving the symbols.
    std::vector<const ArtSymbol*> all;
    for (const auto& file : fresh)
        for (const ArtSymbol& s : file) all.push_back(&s);
    if (!checked) {
        // One index of what would be loaded; the first of two equal names wins the lookups.
        Index index;
        index.reserve(count_ + all.size());
        // Loaded symbols go in first, so a fresh symbol with a name already in use is the one
        // reported, with the loaded one's file given as the first.
        for (const Block& b : blocks_)
            for (const Entry& e : b.entries) index.emplace(e.art->name, e.art);
        for (const ArtSymbol* s : all) {
            auto [it, added] = index.emplace(s->name, s);
            if (!added)
                r.errors.push_back(prefix(*s) + "duplicate symbol, first in " +
                                   it->second->file.str());
        }
        // Runs only once the index is complete, or a child defined in a later file would be called
        // unknown. Loaded symbols need no second look: their children were resolved when they were
        // loaded.
        for (const ArtSymbol* s : all) checkChildren(*s, index, r.errors);
        for (const auto& [s, path] : selfHolders(all, index))
            r.errors.push_back(prefix(*s) + "holds itself: " + path);
        // This also stops on errors brought in by the caller, such as a file that could not be
        // read or parsed.
        if (!r.ok()) return r;
    }
    if (all.empty()) return r;

    // The lists of symbols move whole: the symbols stay where they were read.
    Block& block = blocks_.emplace_back();
    block.files = std::move(fresh);
    // The slots will hold pointers to these entries, so the list is filled completely before the
    // first one is placed and must not grow afterwards.
    block.entries.reserve(all.size());
    for (const ArtSymbol* s : all) block.entries.emplace_back(s);
    // Has to come before placing, as `place` searches until it meets a free slot. The count passed
    // in already includes the new symbols.
    reserveSlots(count_ + all.size());
    for (Entry& e : block.entries) place(&e);
    count_ += all.size();
    return r;
}

// --- lookup

void Library::reserveSlots(std::size_t count) {
    // The size is a power of two, so that a mask can replace the modulo, and at least twice the
    // count, so that every search meets a free slot. 32 symbols fit in 64 slots; 33 need 66 and
    // get 128.
    std::size_t want = 64;
    while (want < 2 * count) want *= 2;
    if (want <= slots_.size()) return;
    // The new table is put in first because `place` writes to `slots_`. A changed size changes the
    // mask, so every entry has to find its slot again.
    std::vector<Entry*> old = std::exchange(slots_, std::vector<Entry*>(want, nullptr));
    for (Entry* e : old)
        if (e) place(e);
}

// Takes the first free slot from the one the hash gives, wrapping at the end. Names are not
// compared: `load` has refused duplicates before this point.
void Library::place(Entry* e) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = NameHash{}(e->art->name) & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = e;
}

Library::Entry* Library::lookup(std::string_view name) const {
    // Before the first load there are no slots, and a mask made from size 0 would index past the
    // table.
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = NameHash{}(name);
    // Follows the same steps as `place`, so a free slot proves the name is absent, and the null in
    // it is the answer. With 64 slots, hash 130 starts at slot 2 and goes on to 3 if another name
    // is there. Clearing a slot in place would cut off the names placed beyond it.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Entry* e = slots_[i];
        if (!e || e->art->name == name) return e;
    }
}

const ArtSymbol* Library::symbol(std::string_view name) const {
    const Entry* e = lookup(name);
    return e ? e->art : nullptr;
}

// Builds the definition on first use and keeps it in the entry, even through a const library.
// Later calls return the same object, which matters because clips may alias it.
const ClipDef& Library::def(const Entry& e) const {
    if (!e.def) {
        // Every child's symbol is loaded: the load that kept this one checked them.
        e.def = std::make_unique<const ClipDef>(
            toClipDef(*e.art, [&](const std::string& child) { return lookup(child)->art->kind; }));
    }
    return *e.def;
}

const ClipDef* Library::find(std::string_view name) const {
    const Entry* e = lookup(name);
    // Sounds share the name table with display symbols but have no definition to show.
    if (!e || e->art->kind == SymbolKind::Sound) return nullptr;
    return &def(*e);
}

const ClipDef* Library::picture(std::string_view name) const {
    const ClipDef* def = find(name);
    return def && def->kind == ClipDef::Kind::Picture ? def : nullptr;
}

// --- building

std::shared_ptr<DisplayObject> Library::instantiate(std::string_view name) {
    // A registered class has the first say in making the object; the symbol's definition is used
    // only when there is no factory or it made nothing.
    Entry* found = lookup(name);
    if (!found) {
        // No symbol: a registered class may still make the object.
        std::shared_ptr<DisplayObject> obj = classes_.create(name);
        if (auto clip = std::dynamic_pointer_cast<Clip>(obj))
            classes_.attachFrameScripts(clip, name);
        return obj;
    }
    Entry& e = *found;
    // Keeps the class lookups in the entry, so that repeated instances skip them. The registration
    // count tells when they are stale: as long as it is unchanged, the kept factory and scripts
    // still hold.
    auto refresh = [&] {
        if (e.registrations == classes_.registrations()) return;
        e.factory = classes_.factory(name);
        e.scripts = &classes_.frameScripts(name);
        e.registrations = classes_.registrations();
    };
    refresh();
    std::shared_ptr<DisplayObject> obj = e.factory ? (*e.factory)() : nullptr;
    // A sound gets no definition, so without a class that makes an object the result is null.
    const ClipDef* def = e.art->kind == SymbolKind::Sound ? nullptr : &this->def(e);
    if (!obj && def) {
        switch (def->kind) {
            case ClipDef::Kind::Text: {
                const TextFieldFactory& make = textFieldFactory();
                if (!make) {
                    logLine(LogLevel::Error,
                            "text symbol \"" + def->name + "\": no text field factory");
                    return nullptr;
                }
                // The factory takes a child description, so one is made up from the symbol.
                // Position, size and the other fields keep their defaults.
                ClipDef::Child c;
                c.symbol = def->name;
                c.kind = ClipDef::Kind::Text;
                c.text = def->text;
                obj = make(c);
                break;
            }
            case ClipDef::Kind::Picture:
                obj = std::make_shared<Bitmap>(def->name, def->width, def->height);
                break;
            default:
                // A clip aliases the resolver's definition; another resolver's clip keeps a copy.
                // Either way its code scripts are attached below.
                if (symbolResolver() == this)
                    obj = std::make_shared<Clip>(Clip::SharedDef{*def});
                else
                    obj = std::make_shared<Clip>(*def);
                break;
        }
    }
    // The cast gives null for a null object, a bitmap or a text field, so frame scripts go to
    // clips only, whether a class or the definition made them.
    if (auto clip = std::dynamic_pointer_cast<Clip>(obj)) {
        refresh();  // the class's constructor may have registered more
        classes_.attachFrameScripts(clip, name, *e.scripts);
    }
    return obj;
}

// --- sounds

void Library::registerSounds(SoundLibrary& sounds) const {
    // In name order, whatever order the files gave.
    std::vector<const ArtSymbol*> found;
    for (const auto& block : blocks_)
        for (const Entry& e : block.entries)
            if (e.art->kind == SymbolKind::Sound) found.push_back(e.art);
    // Only the pointers are sorted; the symbols keep their places. Loaded names are unique, so the
    // order is fully determined.
    std::sort(found.begin(), found.end(),
              [](const ArtSymbol* a, const ArtSymbol* b) { return a->name < b->name; });
    for (const ArtSymbol* s : found) sounds.registerSound(s->name, s->lengthMs);
}

// --- checks

namespace {

// The timeline rule of a wait (ArtRequests::requireWait), or empty when it holds.
std::string checkWait(const ArtSymbol& s, const ArtRequests::Entry& w) {
    if (s.kind != SymbolKind::Clip) return "is not a clip, so no wait for " + inQuotes(w.name);
    const ArtSymbol::Label* from = s.findLabel(w.from);
    const ArtSymbol::Label* to = s.findLabel(w.name);
    // If both labels are missing, the message names the one code plays from.
    if (!from || !to)
        return "no label " + inQuotes(from ? w.name : w.from) + " for the wait for " +
               inQuotes(w.name);
    if (w.stopFrame > s.frames)
        return "code stops on frame " + std::to_string(w.stopFrame) + ", beyond the frame count " +
               std::to_string(s.frames);
    const std::string what = "label " + inQuotes(w.name) + " on frame " + std::to_string(to->frame);
    // Both labels may lie on the same frame; only an earlier target is a fault.
    if (to->frame < from->frame)
        return what + " lies before " + inQuotes(w.from) + " on frame " +
               std::to_string(from->frame) + ", where code plays from";
    // Here 0 means no stop. A code stop before the starting frame is dropped, since playing from
    // there does not pass it.
    int stop = w.stopFrame >= from->frame ? w.stopFrame : 0;
    // Finds the earliest stop at or after the starting frame, whatever order the scripts are in,
    // since a script at or beyond the stop found so far is skipped. Playing from frame 5 with
    // stops on 12 and 30 gives 12. A label on 12 is still reached, while one on 20 is reported.
    for (const auto& sc : s.scripts) {
        if (sc.frame < from->frame || (stop && sc.frame >= stop)) continue;
        for (const auto& a : sc.actions)
            if (a.op == ClipDef::Action::Op::Stop) stop = sc.frame;
    }
    if (stop && to->frame > stop)
        return what + " lies after the stop on frame " + std::to_string(stop) +
               ": code that plays from " + inQuotes(w.from) + " waits for it in vain";
    return {};
}

}  // namespace

// Compares what code expects with what is loaded, in three passes: the requested names, the
// registered classes and the frame scripts set in code. Misses are collected and nothing is
// changed, so the result means something only after the art is loaded and the classes are
// registered.
std::vector<std::string> Library::checkRequested(
    const std::vector<ArtRequests::Entry>& wanted) const {
    using Kind = ArtRequests::Entry::Kind;
    std::vector<std::string> missing;
    for (const auto& w : wanted) {
        const ArtSymbol* s = symbol(w.symbol);
        if (!s) {
            missing.push_back("no symbol " + inQuotes(w.symbol));
            continue;
        }
        if (w.kind == Kind::Label && !s->findLabel(w.name))
            missing.push_back(prefix(*s) + "no label " + inQuotes(w.name));
        if (w.kind == Kind::Child && !s->findChild(w.name))
            missing.push_back(prefix(*s) + "no child " + inQuotes(w.name));
        if (w.kind == Kind::Wait)
            if (std::string fault = checkWait(*s, w); !fault.empty())
                missing.push_back(prefix(*s) + fault);
    }
    // `instantiate` can make an object from a class without a symbol, but this check still lists
    // such a class.
    for (const auto& name : classes_.classNames()) {
        const ArtSymbol* s = symbol(name);
        if (!s)
            missing.push_back("registered class " + inQuotes(name) + " has no symbol");
        else if (s->kind == SymbolKind::Sound)
            missing.push_back(prefix(*s) + "a sound cannot have a registered class");
    }
    for (const auto& [name, scripts] : classes_.allFrameScripts()) {
        const ArtSymbol* s = symbol(name);
        // Scripts run on frames, so a picture, text or sound of that name is reported like a
        // missing symbol.
        if (!s || s->kind != SymbolKind::Clip) {
            missing.push_back("code frame scripts of " + inQuotes(name) + " have no clip symbol");
            continue;
        }
        // Frames count up to and including `frames`: in a clip of 10, a script on frame 10 passes
        // and one on 11 is listed.
        for (const auto& sc : scripts)
            if (sc.frame > s->frames)
                missing.push_back(prefix(*s) + "code frame script on frame " +
                                  std::to_string(sc.frame) + " is beyond the frame count " +
                                  std::to_string(s->frames));
    }
    return missing;
}

}  // namespace rt
