#pragma once
// Values kept in a file of their own in the storage folder, in the runtime's binary value
// serialisation: one or more records one after the other. Every write replaces the file
// atomically. File faults are logged and answered with false (writes) or null (read).

#include <string>

#include "runtime/core/Value.h"

namespace rt {
class FileSystem;
}

namespace zemdo {

class MyFile {
public:
    // A file of the run's storage folder; nothing is created yet. A name that leaves the
    // folder is refused by every operation.
    explicit MyFile(std::string fileName);
    MyFile(rt::FileSystem& files, std::string fileName);

    // The value as the whole content of the file.
    bool write_new(const rt::Value& obj);
    // The value after the present content, creating the file when missing.
    bool write_append(const rt::Value& obj);
    // Null when the file is missing or its first record cannot be read; else the first value.
    rt::Value read() const;
    // Deletes the file when it exists.
    void _delete();
    bool exists() const;

private:
    rt::FileSystem* files_;
    std::string fileUrl;
};

}  // namespace zemdo
