#pragma once
// The asset library: the symbols of every loaded art manifest, looked up by full class name.
//
// Loading is all or nothing per call: every file given is parsed and checked (against each other
// and against what is already loaded), every fault is reported, and if there is any fault nothing
// of that call is kept. The caller logs the report and stops.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/ArtRequests.h"
#include "runtime/library/ArtSymbol.h"

namespace rt {

class Library {
public:
    struct LoadReport {
        std::vector<std::string> errors;  // one line per fault, naming the file and the symbol
        bool ok() const { return errors.empty(); }
    };

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // --- loading
    // Every *.json below `dir`, in path order.
    LoadReport loadFolder(const std::filesystem::path& dir);
    LoadReport loadFiles(const std::vector<std::filesystem::path>& files);
    // Manifest texts already in memory: (file name for messages, text).
    LoadReport loadTexts(const std::vector<std::pair<std::string, std::string>>& texts);

    // --- lookup
    const ArtSymbol* find(const std::string& name) const;
    std::size_t size() const { return symbols_.size(); }

    // --- sounds: calls `sink` with every loaded sound symbol (name, length in ms)
    void registerSounds(const std::function<void(const std::string&, double)>& sink) const;

    // --- what code asks for: one line per request that the loaded art does not satisfy
    std::vector<std::string> checkRequested(const std::vector<ArtRequests::Entry>& wanted) const;

private:
    LoadReport load(const std::vector<std::pair<std::string, std::string>>& texts, LoadReport r);

    std::map<std::string, ArtSymbol, std::less<>> symbols_;
};

}  // namespace rt
