#pragma once
// Crash-safe file replacement: readers of the target see the old file or the new one, never a
// torn one. The temporary file lies next to the target, so the rename stays on one volume.

#include <cstdint>
#include <filesystem>
#include <span>

namespace rt {

// Writes bytes to a temporary sibling, syncs it, renames it over target and syncs the folder.
// Failures are logged; the target is then left as it was.
bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// For files produced by other writers (a database backup): syncs temp, renames it over target
// (both in the same folder) and syncs the folder. On failure temp is removed.
bool commitFile(const std::filesystem::path& temp, const std::filesystem::path& target);

}  // namespace rt
