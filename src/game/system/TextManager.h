#pragma once
// The text files of the run by name, each loading from the moment it is added.

#include <map>
#include <memory>
#include <string>

#include "game/system/TextLoader.h"

namespace zemdo {

class TextManager {
public:
    // Starts loading "textfile/" + fileName; a later call with the same name replaces it.
    void addFile(const std::string& fileName);
    // "" until loaded, and for a name never added.
    // The text as loaded; empty for a file not asked for. Valid until the file is loaded again.
    const std::string& getLoadText(const std::string& fileName) const;
    void clearAllText();

    bool isLoaded(const std::string& fileName) const;
    bool isFailed(const std::string& fileName) const;
    // Every added file has arrived.
    bool isAllLoaded() const;
    // Some added file has failed to load.
    bool isAnyFailed() const;

private:
    std::map<std::string, std::unique_ptr<TextLoader>> textLoaderArr;
};

}  // namespace zemdo
