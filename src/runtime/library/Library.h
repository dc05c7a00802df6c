#pragma once
// The asset library: the symbols of every loaded art manifest, looked up by full class name,
// and the resolver through which clips build their placed children.
//
// Loading is all or nothing per call: every file given is parsed and checked (against each other
// and against what is already loaded), every fault is reported, and if there is any fault nothing
// of that call is kept. The caller logs the report and stops.
//
// Held by shared_ptr so it can be the process-wide resolver (setSymbolResolver).
//
// Sections: loading · lookup · building · sounds · checks

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/display/ClipDef.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/ArtSymbol.h"
#include "runtime/library/ClassRegistry.h"

namespace rt {

class SoundLibrary;

class Library final : public SymbolResolver {
public:
    struct LoadReport {
        std::vector<std::string> errors;  // one line per fault, naming the file and the symbol
        std::size_t compactFiles = 0;     // manifests read from their compact form
        bool ok() const { return errors.empty(); }
    };

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // --- loading
    // Every *.json below `dir`, in path order.
    LoadReport loadFolder(const std::filesystem::path& dir);
    // A manifest whose compact file (CompactManifest) beside it was made from its very text is
    // read from that file, already checked; any other compact file is logged, naming it and why,
    // and the JSON is read and checked instead. The checks across files run as for JSON unless
    // the library is empty and the files are all compact files of one set, the whole of it:
    // the packer checked exactly those texts together.
    LoadReport loadFiles(const std::vector<std::filesystem::path>& files);
    // Manifest texts already in memory: (file name for messages, text).
    LoadReport loadTexts(const std::vector<std::pair<std::string, std::string>>& texts);

    // The manifests below `dir` (every *.json, any depth) in path order; `fault` names the folder
    // when it cannot be read.
    static std::vector<std::filesystem::path> manifestFiles(const std::filesystem::path& dir,
                                                            std::string& fault);

    // --- lookup
    // The symbol as the manifest gave it (with its file); null when unknown.
    const ArtSymbol* symbol(std::string_view name) const;
    // The display definition; null when unknown or a sound.
    const ClipDef* find(std::string_view name) const override;
    // The definition of a picture symbol (name, size, look); null for any other name.
    const ClipDef* picture(std::string_view name) const;
    std::size_t size() const { return count_; }

    // --- building
    ClassRegistry& classes() { return classes_; }
    const ClassRegistry& classes() const { return classes_; }
    // The registered class when there is one, else the plain object of the symbol's kind (a
    // clip, a placeholder picture, a text field through the text factory); code frame scripts
    // of the symbol are attached to a clip. Null when the name is unknown or a sound.
    std::shared_ptr<DisplayObject> instantiate(std::string_view name) override;
    void attachCode(Clip& clip, std::string_view symbol) override {
        classes_.attachFrameScripts(clip, symbol);
    }

    // --- sounds: registers every loaded sound symbol with its length
    void registerSounds(SoundLibrary& sounds) const;

    // --- checks
    // One line per request the loaded art does not meet; registered classes and code frame
    // scripts count as requests too (a class needs its symbol, a script its frame).
    std::vector<std::string> checkRequested(const std::vector<ArtRequests::Entry>& wanted) const;

private:
    struct Entry {
        explicit Entry(const ArtSymbol* a) : art(a) {}
        const ArtSymbol* art;  // in its Block
        // The display definition, made at the first lookup: most symbols are not shown at
        // start, many never in a run.
        mutable std::unique_ptr<const ClipDef> def;
        // The class and code scripts of the symbol as of `registrations` (ClassRegistry).
        std::uint64_t registrations = ~std::uint64_t{0};
        const ClassRegistry::Factory* factory = nullptr;
        const std::vector<ClassRegistry::CodeScript>* scripts = nullptr;
    };

    // `checked`: the symbols are known to pass every check against each other and the library
    // is empty, so the checks are skipped.
    LoadReport load(std::vector<std::vector<ArtSymbol>> fresh, LoadReport r, bool checked);
    const ClipDef& def(const Entry& e) const;

    // What one load kept: the symbols as read, a list per manifest, and an entry for each. A
    // block never grows, so symbols and entries stay put.
    struct Block {
        std::vector<std::vector<ArtSymbol>> files;
        std::vector<Entry> entries;
    };
    std::vector<Block> blocks_;
    // The entries by name, open addressing with linear probing (every object built looks its
    // symbol up a few times): one list, no node per name. A power of two long, at most half full.
    std::vector<Entry*> slots_;
    std::size_t count_ = 0;
    void reserveSlots(std::size_t count);
    void place(Entry* e);  // a name not yet held
    Entry* lookup(std::string_view name) const;
    ClassRegistry classes_;
};

}  // namespace rt
