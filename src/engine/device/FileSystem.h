#pragma once
// File helpers shared by preferences and the save files. Safe from any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Writes `bytes` to `target` so that a crash or a full disk leaves either the old file or the new one,
// never a mix: a temporary file in the same folder, fsync, rename over the target, fsync the folder.
// Returns false (and logs nothing: callers decide) on any failure; `error` receives a reason.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error = nullptr);

// Reading reads regular files only (symbolic links to them included): a FIFO or a device in a file's
// place would block or never end, and a folder is not a file. `maxBytes` bounds what is read.
enum class ReadStatus { Read, Missing, NotRegular, TooLarge, Failed };
struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    std::vector<uint8_t> bytes;  // only when Read
    std::string error;           // a reason for anything but Read and Missing
};
FileRead ReadFile(const std::filesystem::path& path, uint64_t maxBytes = UINT64_C(1) << 30);

// The whole file; none when it is missing, not a regular file, too large or cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes = UINT64_C(1)
                                                                                                         << 30);
std::optional<std::string> ReadFileText(const std::filesystem::path& path, uint64_t maxBytes = UINT64_C(1) << 30);

// Removes the temporary files that WriteFileAtomically leaves in `folder` when its process dies before
// the rename. Only call it while no other process can be writing there (with the data folder's lock
// held). Returns how many were removed.
size_t RemoveStaleAtomicWriteTemps(const std::filesystem::path& folder);

// Test seam: called after the temporary file is written and synced, before the rename. Returning false
// simulates a crash at that point (the temporary file is removed, the target is untouched).
using AtomicWriteFaultHook = std::function<bool(const std::filesystem::path& target)>;
void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook);

}  // namespace Engine
