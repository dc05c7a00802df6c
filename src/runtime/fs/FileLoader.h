#pragma once
// Loads one local file as bytes or as UTF-8 text. The result or the error arrives between ticks
// on a later turn of the loop than the one that asked, never inside load().

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/fs/FileSystem.h"

namespace rt {

class FileLoader {
public:
    enum class Format { Bytes, Text };

    explicit FileLoader(EventLoop& loop) : loop_(&loop) {}
    ~FileLoader() { close(); }
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    std::function<void(std::vector<std::uint8_t> bytes)> onBytes;  // Format::Bytes
    std::function<void(std::string text)> onText;                  // Format::Text, BOM removed
    // A missing or unreadable file, text that is not UTF-8, a refused path.
    std::function<void(const std::string& message)> onError;

    // Starting a load drops the one in flight.
    void load(const std::filesystem::path& file, Format format);
    void load(const FileSystem& files, FileRoot root, std::string_view relative, Format format);
    // Drops the load in flight: none of its handlers runs.
    void close();
    bool loading() const { return static_cast<bool>(token_); }

    // True when bytes are well-formed UTF-8.
    static bool isUtf8(std::string_view bytes);
    // A text file read whole now, as onText would give it: its byte order mark dropped, UTF-8
    // only. `text` holds it when the answer is Read.
    enum class TextRead { Read, Missing, Unreadable, NotUtf8 };
    static TextRead readText(const std::filesystem::path& file, std::string& text);

private:
    struct Outcome {
        bool ok = false;
        std::vector<std::uint8_t> bytes;  // Format::Bytes
        std::string text;                 // Format::Text, as read
        std::string message;
    };
    void start(std::function<Outcome()> read, Format format);
    void finish(Outcome outcome, Format format);

    EventLoop* loop_;
    std::shared_ptr<int> token_;  // alive while a load is in flight; its tasks hold it weakly
};

}  // namespace rt
