#include "runtime/fs/FileLoader.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace rt {

void FileLoader::load(const std::filesystem::path& file, Format format) {
    start(
        [file]() {
            Outcome out;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) {
                out.message = "no such file: " + file.string();
                return out;
            }
            std::ifstream in(file, std::ios::binary);
            out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in.is_open() || in.bad()) {
                out.bytes.clear();
                out.message = "read failed: " + file.string();
                return out;
            }
            out.ok = true;
            return out;
        },
        format);
}

void FileLoader::load(const FileSystem& files, FileRoot root, std::string_view relative,
                      Format format) {
    if (auto p = files.resolve(root, relative)) {
        load(*p, format);
        return;
    }
    std::string message = "path refused: " + std::string(relative.substr(0, relative.find('\0')));
    start([message]() { return Outcome{false, {}, message}; }, format);
}

void FileLoader::close() {
    token_.reset();
}

// Two hops through the I/O queue: the queue defers work posted while it runs to the next turn,
// so even a load started by a timer of the current turn completes on a later one.
void FileLoader::start(std::function<Outcome()> read, Format format) {
    token_ = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token_;
    EventLoop* loop = loop_;
    loop_->postIo([this, alive, loop, read = std::move(read), format]() {
        if (alive.expired()) return;
        loop->postIo([this, alive, outcome = read(), format]() mutable {
            auto keep = alive.lock();
            if (!keep || keep != token_) return;
            token_.reset();
            finish(std::move(outcome), format);
        });
    });
}

// Handlers run from copies: one may replace itself or destroy the loader.
void FileLoader::finish(Outcome outcome, Format format) {
    if (!outcome.ok) {
        if (auto fn = onError) fn(outcome.message);
        return;
    }
    if (format == Format::Bytes) {
        if (auto fn = onBytes) fn(std::move(outcome.bytes));
        return;
    }
    std::string text(outcome.bytes.begin(), outcome.bytes.end());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (!isUtf8(text)) {
        if (auto fn = onError) fn("not UTF-8 text");
        return;
    }
    if (auto fn = onText) fn(std::move(text));
}

bool FileLoader::isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace rt
