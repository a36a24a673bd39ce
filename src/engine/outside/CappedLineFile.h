#pragma once
// A text file of lines that only grows by whole lines and never passes a size cap: a line that would
// pass it first drops the oldest lines until at most half the cap is left. Appends are single O_APPEND
// writes (a crash loses at most the line being written, never an earlier one); the drop rewrites the file
// atomically. Safe from any thread.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class CappedLineFile {
public:
    CappedLineFile(std::filesystem::path path, uint64_t maxBytes);

    // `line` must not hold a newline; one is added. False when the line alone is over the cap, or the
    // file cannot be written.
    bool Append(const std::string& line);

    const std::filesystem::path& Path() const { return _path; }
    uint64_t MaxBytes() const { return _maxBytes; }
    // The lines now in the file, oldest first.
    std::vector<std::string> ReadLines() const;

private:
    bool DropOldestHalf(uint64_t incoming);

    std::filesystem::path _path;
    uint64_t _maxBytes;
    mutable std::mutex _mutex;
};

}  // namespace Engine
