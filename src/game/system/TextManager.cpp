/*
 * Keeps one loader per file name and answers by looking the name up or walking the whole map.
 * Loading runs inside the loaders, so callers poll the flags here.
 */
#include "game/system/TextManager.h"

namespace zemdo {

void TextManager::addFile(const std::string& fileName) {
    // Replacing an entry destroys the earlier loader and its text, so a reference got from
    // getLoadText for that name dangles.
    textLoaderArr[fileName] = std::make_unique<TextLoader>(fileName);
}

const std::string& TextManager::getLoadText(const std::string& fileName) const {
    static const std::string none;
    auto it = textLoaderArr.find(fileName);
    return it == textLoaderArr.end() ? none : it->second->getText();
}

void TextManager::clearAllText() {
    for (auto& [name, loader] : textLoaderArr) loader->clearText();
}

bool TextManager::isLoaded(const std::string& fileName) const {
    auto it = textLoaderArr.find(fileName);
    return it != textLoaderArr.end() && it->second->isLoaded();
}

bool TextManager::isFailed(const std::string& fileName) const {
    auto it = textLoaderArr.find(fileName);
    return it != textLoaderArr.end() && it->second->isFailed();
}

bool TextManager::isAllLoaded() const {
    // True when nothing was added. A failed file keeps this false, so a waiting loop must also ask
    // isAnyFailed.
    for (const auto& [name, loader] : textLoaderArr)
        if (!loader->isLoaded()) return false;
    return true;
}

bool TextManager::isAnyFailed() const {
    for (const auto& [name, loader] : textLoaderArr)
        if (loader->isFailed()) return true;
    return false;
}

}  // namespace zemdo
