/*
 * Replaces files in one step, reads files up to a size limit, and sweeps up leftover temporaries.
 * A write goes to a new file beside the target, is flushed, and is then renamed over it, so a
 * failure up to that point leaves the old content in place. ReadFile does the work for
 * ReadFileBytes and ReadFileText, which reduce its status to an empty optional. TempName and
 * IsOurTempName must agree on the name format, because RemoveStaleAtomicWriteTemps deletes by it.
 */
#include "engine/device/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <string_view>

namespace Engine {

namespace {
// Guards g_hook, which is set and copied under it but called outside it.
std::mutex g_hookMutex;
AtomicWriteFaultHook g_hook;

constexpr std::string_view TEMP_MARK = ".tmp-";

// The pid tells processes apart and the counter tells calls within one apart; the random part
// makes a clash with a leftover from an earlier process of the same pid unlikely. Process 812
// writing save.dat could get .save.dat.tmp-812-0-40961.
std::string TempName(const std::filesystem::path& target) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 rng{std::random_device{}()};
    return "." + target.filename().string() + std::string(TEMP_MARK) + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + "-" + std::to_string(rng() & 0xffff);
}

bool IsOurTempName(const std::string& name) {
    // "." + target name + ".tmp-" + pid + "-" + counter + "-" + random, as TempName makes them.
    if (name.size() < 2 || name[0] != '.') return false;
    // The last mark counts, since the target's own name may contain one. A mark before index 2
    // would leave no target name after the dot.
    const size_t mark = name.rfind(TEMP_MARK);
    if (mark == std::string::npos || mark < 2) return false;
    int numbers = 0;
    size_t start = mark + TEMP_MARK.size();
    // The bound includes name.size() so that a trailing dash gets one more round and fails as an
    // empty field: .a.tmp-1-2-3- is refused.
    while (start <= name.size()) {
        size_t end = name.find('-', start);
        if (end == std::string::npos) end = name.size();
        if (end == start || name.find_first_not_of("0123456789", start) < end) return false;
        ++numbers;
        start = end + 1;
    }
    return numbers == 3;
}

// Reads errno, so it has to run before the clean-up calls, which may change it.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}
}  // namespace

void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

bool WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes, std::string* error) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // The temporary shares the target's folder because rename cannot move a file across file
    // systems.
    std::filesystem::path temp = folder / TempName(target);

    // O_EXCL makes a name that already exists an error instead of writing into that file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "open " + temp.string());
    size_t written = 0;
    while (written < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from where the last one
        // stopped.
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Flushed before the rename; otherwise a crash could leave the target's name on contents that
    // never reached the disk.
    if (::fsync(fd) != 0) {
        Fail(error, "fsync " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Fail(error, "close " + temp.string());
        ::unlink(temp.c_str());
        return false;
    }

    AtomicWriteFaultHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        // Copied so that the hook runs without the lock and may itself call
        // SetAtomicWriteFaultHook.
        hook = g_hook;
    }
    if (hook && !hook(target)) {
        ::unlink(temp.c_str());
        if (error) *error = "interrupted before rename";
        return false;
    }

    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Fail(error, "rename " + target.string());
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. The target is already
    // replaced by now, so a failure here does not change the result.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error) {
    return WriteFileAtomically(
        target, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

FileRead ReadFile(const std::filesystem::path& path, uint64_t maxBytes) {
    FileRead result;
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file gets its own status and no error text, so callers can tell it from a file
        // that could not be opened.
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        if (result.status == ReadStatus::Failed) result.error = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = std::strerror(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = ReadStatus::NotRegular;
        result.error = "not a regular file";
        ::close(fd);
        return result;
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = std::to_string(info.st_size) + " bytes, over the limit of " + std::to_string(maxBytes);
        ::close(fd);
        return result;
    }
    // Read to the end rather than trusting the size: files under /sys and /proc report sizes that are not
    // their contents' length.
    std::vector<uint8_t> data(static_cast<size_t>(info.st_size));
    size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            if (data.size() > maxBytes) break;
            // The one byte beyond the limit tells a file of exactly maxBytes from a longer one.
            // With a reported size of 0 and a limit of 10000, the buffer grows to 4096, 8192 and
            // then 10001; filling the last ends the loop and yields TooLarge.
            data.resize(std::min<uint64_t>(maxBytes + 1, std::max<uint64_t>(data.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    if (used > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = "grew over the limit of " + std::to_string(maxBytes) + " bytes while read";
        return result;
    }
    // Cuts off the unused tail of the buffer, so the result holds just the bytes read.
    data.resize(used);
    result.status = ReadStatus::Read;
    result.bytes = std::move(data);
    return result;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    FileRead read = ReadFile(path, maxBytes);
    if (read.status != ReadStatus::Read) return std::nullopt;
    return std::move(read.bytes);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path, uint64_t maxBytes) {
    auto bytes = ReadFileBytes(path, maxBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace Engine

namespace Engine {

// Returns how many files it removed, 0 when the folder cannot be opened. A temporary still being
// written matches as well, so call this while no atomic write to the folder is under way.
size_t RemoveStaleAtomicWriteTemps(const std::filesystem::path& folder) {
    size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsOurTempName(name)) continue;
        std::error_code statusError;
        // is_regular_file follows links, so a symlink to a regular file needs its own test to be
        // skipped.
        if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
        if (std::filesystem::remove(it->path(), statusError)) ++removed;
    }
    return removed;
}

}  // namespace Engine
