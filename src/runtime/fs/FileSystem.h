#pragma once
// The app's two folders: private storage (read-write) and the package (read-only).
//
// Sections: folders and confinement · queries · reading and writing · listing
//
// Every path a caller gives is relative to one of the folders. A path that is absolute, holds a
// ".." component or a NUL is refused (logged), and so is one that a symbolic link on the way
// leads outside its folder (links inside the folder are followed), so no caller can reach
// outside its folder. The check is made when the path is resolved; the folders are the app's
// own, so nothing is expected to change a link between the check and the use.
// Writes go to the storage folder only. Platform faults are logged and answered with
// false / nullopt.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class FileRoot { Storage, Package };

class FileSystem {
public:
    // Bytes free for the app on the volume that holds the given folder; nullopt when unknown.
    using FreeSpaceProbe =
        std::function<std::optional<std::uint64_t>(const std::filesystem::path& folder)>;

    // The package's folder of text tables.
    static constexpr std::string_view kTextFolder = "textfile";

    FileSystem(std::filesystem::path storageDir, std::filesystem::path packageDir,
               FreeSpaceProbe probe = statvfsProbe());

    // --- folders and confinement
    const std::filesystem::path& storageDirectory() const { return storage_; }
    const std::filesystem::path& packageDirectory() const { return package_; }
    // Creates the storage folder and its parents when missing (durably), and removes the
    // temporary files interrupted writes left in it.
    bool ensureStorageDirectory() const;
    // The full path of `relative` inside the root's folder; "" names the folder itself.
    std::optional<std::filesystem::path> resolve(FileRoot root, std::string_view relative) const;
    // A file of the package's text folder ("stageData.txt").
    std::optional<std::filesystem::path> textFile(std::string_view name) const;

    // --- queries
    bool exists(FileRoot root, std::string_view relative) const;
    std::optional<std::uint64_t> size(FileRoot root, std::string_view relative) const;
    // Milliseconds since the Unix epoch.
    std::optional<double> modificationTimeMs(FileRoot root, std::string_view relative) const;
    std::optional<std::uint64_t> freeSpace() const;

    // --- reading and writing
    std::optional<std::vector<std::uint8_t>> readBytes(FileRoot root,
                                                       std::string_view relative) const;
    // Replaces the storage file atomically (temporary file, sync, rename); creates parents,
    // each synced into its own parent.
    bool writeBytes(std::string_view relative, std::span<const std::uint8_t> bytes) const;
    // Copies a file of either folder to the storage folder, replacing what is there, atomically.
    bool copy(FileRoot fromRoot, std::string_view from, std::string_view to) const;
    // Deletes a storage file. True when the file is gone afterwards (also when it never was).
    bool remove(std::string_view relative) const;

    // --- listing
    // Names of the entries of a folder, sorted; nullopt when it is not a folder.
    std::optional<std::vector<std::string>> list(FileRoot root,
                                                 std::string_view relative = "") const;

    // The default probe: statvfs, blocks available to unprivileged users.
    static FreeSpaceProbe statvfsProbe();
    // True when `relative` is a path confined to its folder (see the header comment).
    static bool isConfined(std::string_view relative);

private:
    void removeStaleTemporaries() const;

    std::filesystem::path storage_;
    std::filesystem::path package_;
    FreeSpaceProbe probe_;
};

}  // namespace rt
