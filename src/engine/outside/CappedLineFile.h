#pragma once
// A text file of lines that only grows by whole lines and never passes a size cap: a line that would
// pass it first drops the oldest lines until at most half the cap is left. Appends are single O_APPEND
// writes (a crash loses at most the line being written, never an earlier one); the drop rewrites the file
// atomically. Only a regular file at the path itself is written or read: a link is never followed, and a
// pipe, device or folder in the file's place is left as it is (with one warning) and nothing is written
// while it is there, so that nothing leaves the data folder and nothing can block. Safe from any thread.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class CappedLineFile {
public:
    enum class AppendResult { Appended, TooLong, NotRegular, Failed };

    CappedLineFile(std::filesystem::path path, uint64_t maxBytes);

    // `line` must not hold a newline; one is added. TooLong when the line alone is over the cap;
    // NotRegular when something other than a regular file stands at the path; Failed when the file
    // cannot be written.
    AppendResult Append(const std::string& line);

    const std::filesystem::path& Path() const { return _path; }
    uint64_t MaxBytes() const { return _maxBytes; }
    // The lines now in the file, oldest first; none when it is not a regular file.
    std::vector<std::string> ReadLines() const;

private:
    AppendResult DropOldestHalfAndAppend(const std::string& record);
    void ReportNotRegular();

    std::filesystem::path _path;
    uint64_t _maxBytes;
    mutable std::mutex _mutex;
    bool _reportedNotRegular = false;
};

}  // namespace Engine
