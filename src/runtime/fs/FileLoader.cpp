#include "runtime/fs/FileLoader.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace rt {

namespace {

// The whole file in one read into `out` (a byte vector or a string).
template <class Buffer>
bool readWhole(const std::filesystem::path& file, Buffer& out) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in.is_open()) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    return in.gcount() == size;
}

}  // namespace

FileLoader::TextRead FileLoader::readText(const std::filesystem::path& file, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return TextRead::Missing;
    if (!readWhole(file, text)) {
        text.clear();
        return TextRead::Unreadable;
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return isUtf8(text) ? TextRead::Read : TextRead::NotUtf8;
}

void FileLoader::load(const std::filesystem::path& file, Format format) {
    start(
        [file, format]() {
            Outcome out;
            if (format == Format::Text) {
                switch (readText(file, out.text)) {
                    case TextRead::Read:
                        out.ok = true;
                        break;
                    case TextRead::Missing:
                        out.message = "no such file: " + file.string();
                        break;
                    case TextRead::Unreadable:
                        out.message = "read failed: " + file.string();
                        break;
                    case TextRead::NotUtf8:
                        out.text.clear();
                        out.message = "not UTF-8 text";
                        break;
                }
                return out;
            }
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) {
                out.message = "no such file: " + file.string();
                return out;
            }
            if (!readWhole(file, out.bytes)) {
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
    start([message]() { return Outcome{false, {}, {}, message}; }, format);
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
    if (auto fn = onText) fn(std::move(outcome.text));
}

// The well-formed sequences of the Unicode standard: a lead byte gives the length and the range
// of the second byte (which rules out overlong forms, surrogates and values past U+10FFFF); any
// later byte is 80..BF. Runs of ASCII are passed eight bytes at a time.
bool FileLoader::isUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* const end = p + s.size();
    auto cont = [](unsigned char c) { return (c & 0xC0u) == 0x80u; };
    while (p < end) {
        if (*p < 0x80) {
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ull) break;
                p += 8;
            }
            while (p < end && *p < 0x80) ++p;
            continue;
        }
        const unsigned char c = *p;
        unsigned char lo = 0x80, hi = 0xBF;
        std::ptrdiff_t len = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end - p < len || p[1] < lo || p[1] > hi) return false;
        if (len > 2 && !cont(p[2])) return false;
        if (len > 3 && !cont(p[3])) return false;
        p += len;
    }
    return true;
}

}  // namespace rt
