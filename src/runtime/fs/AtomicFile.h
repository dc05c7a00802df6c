#pragma once
// Crash-safe file replacement: readers of the target see the old file or the new one, never a
// torn one. The temporary file lies next to the target, so the rename stays on one volume.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

// Writes bytes to a temporary sibling, syncs it, renames it over target and syncs the folder.
// Failures are logged; the target is then left as it was. The temporary's name is hidden and
// bounded (".<at most 200 bytes of the name>.tmp-XXXXXX"), so any valid target name can be
// written.
bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
// True for a name writeFileAtomically gives its temporary files (left behind by a crash).
bool isTemporaryName(std::string_view fileName);

// Creates the missing folders of `folder`, each followed by a sync of its parent, so a file
// renamed into a new folder survives a power loss with its folders. Failures are logged.
bool createFoldersDurably(const std::filesystem::path& folder);
// Called with every folder synced (in order); empty by default. For tests.
void setFolderSyncObserver(std::function<void(const std::filesystem::path&)> observer);

// For files produced by other writers (a database backup): syncs temp, renames it over target
// (both in the same folder) and syncs the folder. On failure temp is removed.
bool commitFile(const std::filesystem::path& temp, const std::filesystem::path& target);

}  // namespace rt
