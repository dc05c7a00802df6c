#pragma once
// Loads one text file of the package's "textfile/" folder as soon as it is built. On arrival
// the line ends become CR (CR LF first, then LF) and the spaces, CRs and LFs at both ends of the
// whole text are removed. A failed load is logged and marked, never taken for an empty file.

#include <memory>
#include <string>

namespace rt {
class EventLoop;
class FileLoader;
}  // namespace rt

namespace zemdo {

class TextLoader {
public:
    explicit TextLoader(std::string fileName);
    ~TextLoader();
    TextLoader(const TextLoader&) = delete;
    TextLoader& operator=(const TextLoader&) = delete;

    // "" while nothing has arrived.
    const std::string& getText() const { return loadText; }
    // Empties the text; the file still counts as loaded.
    void clearText() { loadText.clear(); }

    bool isLoaded() const { return loadFlg == 1; }
    bool isFailed() const { return failed; }
    const std::string& getFileName() const { return fileName; }

    // The arrival steps on a text: CR line ends, trimmed; done in the text's own buffer.
    static std::string normalise(std::string text);

private:
    void release(rt::EventLoop& loop);

    std::string loadText;
    std::unique_ptr<rt::FileLoader> loader;
    std::string fileName;
    int loadFlg = 0;
    bool failed = false;
};

}  // namespace zemdo
