/*
 * Stores values as encoded records in one storage file. write_new() replaces the content,
 * write_append() adds a record behind it, and read() returns just the first record, so appended
 * ones are not seen through it.
 */
#include "game/lib/MyFile.h"

#include <span>

#include "game/tamblet/core/Log.h"
#include "runtime/core/ValueCodec.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

namespace zemdo {
namespace {

// The span only points into the string, which must stay alive while it is used; the temporaries
// passed below last until writeBytes returns.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

MyFile::MyFile(std::string fileName)
    : MyFile(*rt::Platform::current().files, std::move(fileName)) {}

MyFile::MyFile(rt::FileSystem& files, std::string fileName)
    : files_(&files), fileUrl(std::move(fileName)) {}

bool MyFile::write_new(const rt::Value& obj) {
    return files_->writeBytes(fileUrl, bytesOf(rt::ValueCodec::encode(obj)));
}

bool MyFile::write_append(const rt::Value& obj) {
    std::string content;
    if (files_->exists(rt::FileRoot::Storage, fileUrl)) {
        auto present = files_->readBytes(rt::FileRoot::Storage, fileUrl);
        // Give up if the present content cannot be read; writing on would replace the old records
        // with just the new one.
        if (!present) return false;
        content.assign(present->begin(), present->end());
    }
    content += rt::ValueCodec::encode(obj);
    return files_->writeBytes(fileUrl, bytesOf(content));
}

rt::Value MyFile::read() const {
    // A missing file is an ordinary case and returns null without a log entry here, unlike a
    // record that fails to decode.
    if (!files_->exists(rt::FileRoot::Storage, fileUrl)) return rt::Value::null();
    auto bytes = files_->readBytes(rt::FileRoot::Storage, fileUrl);
    if (!bytes) return rt::Value::null();
    std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto result = rt::ValueCodec::decodeFirst(view);
    if (!result.value) {
        Log::logError("MyFile", "read() @ " + fileUrl + ": " + result.error);
        return rt::Value::null();
    }
    return std::move(*result.value);
}

void MyFile::_delete() {
    if (exists()) files_->remove(fileUrl);
}

bool MyFile::exists() const {
    return files_->exists(rt::FileRoot::Storage, fileUrl);
}

}  // namespace zemdo
