/*
 * Keeps a line file under its cap by checking the size before each append. A line that fits goes
 * straight onto the end; one that does not sends the append through a rewrite that keeps only the
 * newest lines. Both paths and the reader open the file through one helper that accepts regular
 * files alone. One mutex covers appending, rewriting and reading, so a reader in this process
 * never sees half an append.
 */
#include "engine/outside/CappedLineFile.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <optional>
#include <sstream>

namespace Engine {

namespace {

enum class Opened { File, Missing, NotRegular, Failed };

// The entry at `path` itself, only when it is a regular file. lstat first, so that a device in the file's
// place is never opened (opening one can act on it); then O_NOFOLLOW for a link put there meanwhile,
// O_NONBLOCK so that a pipe never waits for its other end, and fstat on what was opened.
int OpenRegular(const std::filesystem::path& path, int flags, Opened& outcome, struct stat& info) {
    // On success the later fstat refills `info`, so the size a caller reads belongs to the opened
    // file and not to whatever lstat saw.
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            outcome = Opened::NotRegular;
            return -1;
        }
    } else if (errno != ENOENT) {
        // ENOENT is let through to open, because O_CREAT may still create the file.
        outcome = Opened::Failed;
        return -1;
    }
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // ELOOP is a link refused by O_NOFOLLOW, ENXIO a pipe opened for writing with no reader,
        // EISDIR a folder opened for writing.
        outcome = errno == ENOENT                                       ? Opened::Missing
                  : errno == ELOOP || errno == ENXIO || errno == EISDIR ? Opened::NotRegular
                                                                        : Opened::Failed;
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        outcome = Opened::Failed;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        outcome = Opened::NotRegular;
        return -1;
    }
    outcome = Opened::File;
    return fd;
}

// None when the file holds more than `maxBytes` or cannot be read.
std::optional<std::string> ReadAll(int fd, uint64_t maxBytes) {
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return text;
        text.append(buffer, static_cast<size_t>(n));
        // Checked after each chunk, so an oversized file costs at most one buffer beyond the limit
        // in memory.
        if (text.size() > maxBytes) return std::nullopt;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the bytes; the loop goes on from where it stopped.
        written += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CappedLineFile::CappedLineFile(std::filesystem::path path, uint64_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {}

void CappedLineFile::ReportNotRegular() {
    // Both callers hold the mutex, which guards this flag. It is never reset, so each object warns
    // once.
    if (_reportedNotRegular) return;
    _reportedNotRegular = true;
    Log::Warning("[CappedLineFile] " + _path.string() +
                 " is not a regular file (a link, pipe, device or folder); it is left as it is, and nothing is "
                 "written to it while it is there");
}

CappedLineFile::AppendResult CappedLineFile::Append(const std::string& line) {
    std::string record = line;
    record.push_back('\n');
    if (record.size() > _maxBytes) return AppendResult::TooLong;

    std::lock_guard lock(_mutex);
    Opened outcome = Opened::Failed;
    struct stat info {};
    int fd = OpenRegular(_path, O_WRONLY | O_CREAT | O_APPEND, outcome, info);
    if (outcome == Opened::NotRegular) {
        ReportNotRegular();
        return AppendResult::NotRegular;
    }
    if (fd < 0) return AppendResult::Failed;
    // Reaching the cap exactly is allowed: with a cap of 100 and 80 bytes in the file, a 20-byte
    // record is appended and a 21-byte one causes a rewrite.
    if (static_cast<uint64_t>(info.st_size) + record.size() > _maxBytes) {
        ::close(fd);
        return DropOldestHalfAndAppend(record);
    }
    bool ok = WriteAll(fd, record);
    // A failed close can report a write error that came late, so it counts as a failed append.
    if (::close(fd) != 0) ok = false;
    return ok ? AppendResult::Appended : AppendResult::Failed;
}

// Runs with the mutex already held by Append and must not lock it again. When the old text cannot
// be read, the new file holds the record alone.
CappedLineFile::AppendResult CappedLineFile::DropOldestHalfAndAppend(const std::string& record) {
    Opened outcome = Opened::Failed;
    struct stat info {};
    int fd = OpenRegular(_path, O_RDONLY, outcome, info);
    if (outcome == Opened::NotRegular) {
        ReportNotRegular();
        return AppendResult::NotRegular;
    }
    std::optional<std::string> text;
    if (fd >= 0) {
        text = ReadAll(fd, _maxBytes * 2 + 1);
        ::close(fd);
    }
    std::string kept;
    if (text) {
        // The newest whole lines that, with the incoming one, fit in half the cap.
        const uint64_t budget = _maxBytes / 2 > record.size() ? _maxBytes / 2 - record.size() : 0;
        // Walks back from the end one line at a time. With a cap of 100 and a 20-byte record the
        // budget is 30, so two 12-byte lines stay and a third, making 36, does not.
        size_t start = text->size();
        while (start > 0) {
            // Position start - 1 holds the newline ending the line being measured, so the search
            // for the one before begins at start - 2.
            size_t previousEnd = start >= 2 ? text->rfind('\n', start - 2) : std::string::npos;
            size_t lineStart = previousEnd == std::string::npos ? 0 : previousEnd + 1;
            if (text->size() - lineStart > budget) break;
            start = lineStart;
        }
        kept = text->substr(start);
    }
    kept += record;
    return WriteFileAtomically(_path, std::string_view(kept)) ? AppendResult::Appended : AppendResult::Failed;
}

std::vector<std::string> CappedLineFile::ReadLines() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> lines;
    Opened outcome = Opened::Failed;
    struct stat info {};
    int fd = OpenRegular(_path, O_RDONLY, outcome, info);
    if (fd < 0) return lines;
    std::optional<std::string> text = ReadAll(fd, _maxBytes * 2 + 1);
    ::close(fd);
    if (!text) return lines;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        // Blank lines are dropped, so the result may have fewer entries than the file has lines.
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace Engine
