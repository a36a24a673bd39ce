#include "engine/core/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace Engine {

namespace {

// The holder writes its process id into the file; a refused game names it so the player can find it.
std::string HolderOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return text;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FILE_NAME;
    // flock, not fcntl: its lock belongs to this open file, so it is released exactly when we close it
    // and no other descriptor of the same file in this process can drop it by accident.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (_fd < 0) {
        _problem = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const std::string holder = HolderOf(_fd);
        ::close(_fd);
        _fd = -1;
        if (error == EWOULDBLOCK) {
            throw DataFolderInUse("another dicegame" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                                  " is already running on the data folder " + folder.string() +
                                  "; close it first or pick another folder with --data-dir");
        }
        _problem = "cannot lock " + file.string() + ": " + std::strerror(error);
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(_fd, 0) == 0) {
        [[maybe_unused]] ssize_t ignored = ::pwrite(_fd, pid.data(), pid.size(), 0);
    }
}

DataFolderLock::~DataFolderLock() {
    // The file stays: were it removed, a game that had opened the old file could lock it while another
    // creates and locks a new one of the same name, and both would run.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace Engine
