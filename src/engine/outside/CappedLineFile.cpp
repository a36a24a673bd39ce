#include "engine/outside/CappedLineFile.h"

#include "engine/device/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <optional>
#include <sstream>

namespace Engine {

CappedLineFile::CappedLineFile(std::filesystem::path path, uint64_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {}

bool CappedLineFile::Append(const std::string& line) {
    std::string record = line;
    record.push_back('\n');
    if (record.size() > _maxBytes) return false;

    std::lock_guard lock(_mutex);
    std::error_code ec;
    uint64_t size = std::filesystem::exists(_path, ec) ? std::filesystem::file_size(_path, ec) : 0;
    if (ec) size = 0;
    if (size + record.size() > _maxBytes && !DropOldestHalf(record.size())) return false;

    int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    bool ok = true;
    while (written < record.size()) {
        ssize_t n = ::write(fd, record.data() + written, record.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool CappedLineFile::DropOldestHalf(uint64_t incoming) {
    std::optional<std::string> text = ReadFileText(_path, _maxBytes * 2 + 1);
    std::string kept;
    if (text) {
        // The newest whole lines that, with the incoming one, fit in half the cap.
        const uint64_t budget = _maxBytes / 2 > incoming ? _maxBytes / 2 - incoming : 0;
        size_t start = text->size();
        while (start > 0) {
            size_t previousEnd = start >= 2 ? text->rfind('\n', start - 2) : std::string::npos;
            size_t lineStart = previousEnd == std::string::npos ? 0 : previousEnd + 1;
            if (text->size() - lineStart > budget) break;
            start = lineStart;
        }
        kept = text->substr(start);
    }
    return WriteFileAtomically(_path, std::string_view(kept));
}

std::vector<std::string> CappedLineFile::ReadLines() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> lines;
    std::optional<std::string> text = ReadFileText(_path, _maxBytes * 2 + 1);
    if (!text) return lines;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace Engine
