#include "game/system/TextLoader.h"

#include <cstring>

#include "game/common/MyUtil.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/EventLoop.h"
#include "runtime/fs/FileLoader.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

TextLoader::TextLoader(std::string fileName_) : fileName(std::move(fileName_)) {
    if (!rt::Platform::available() || !rt::Platform::current().files ||
        !rt::Platform::current().loop) {
        failed = true;
        Log::logError("TextLoader", "TextLoader() @ ファイル領域がありません: " + fileName);
        return;
    }
    rt::EventLoop* loop = rt::Platform::current().loop;
    loader = std::make_unique<rt::FileLoader>(*loop);
    loader->onText = [this, loop](std::string text) {
        loadText = normalise(std::move(text));
        loadFlg = 1;
        release(*loop);
    };
    loader->onError = [this, loop](const std::string& message) {
        failed = true;
        Log::logError("TextLoader", "onError() @ " + fileName + " を読めません: " + message);
        release(*loop);
    };
    loader->load(*rt::Platform::current().files, rt::FileRoot::Package,
                 std::string(rt::FileSystem::kTextFolder) + "/" + fileName,
                 rt::FileLoader::Format::Text);
}

TextLoader::~TextLoader() = default;

void TextLoader::release(rt::EventLoop& loop) {
    // Dropped on a later turn: the loader is still running the handler that calls this.
    std::shared_ptr<rt::FileLoader> done(std::move(loader));
    loop.postIo([done] {});
}

// Trimming before the breaks are made one kind trims the same runs (spaces, CR and LF), so the
// text is trimmed first. Each line moves down to where the text written so far ends, which never
// lies past where the line starts: the lines still to read stay as they were.
std::string TextLoader::normalise(std::string text) {
    MyUtil::Lines lines(MyUtil::trimmed(text));
    std::size_t size = 0;
    bool first = true;
    for (std::string_view line; lines.next(line); first = false) {
        if (!first) text[size++] = '\r';
        if (!line.empty()) std::memmove(text.data() + size, line.data(), line.size());
        size += line.size();
    }
    text.resize(size);
    return text;
}

}  // namespace zemdo
