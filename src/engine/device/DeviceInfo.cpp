/*
 * Answers questions about the machine from sysconf, uname and small system files, with a fallback
 * where a source gives nothing. Files holding a single value are read through FirstLine, whose
 * empty result is the callers' cue to try the next source. The device id is worked out on the
 * first request and kept in _deviceId, so later requests touch no file.
 */
#include "engine/device/DeviceInfo.h"

#include "engine/device/FileSystem.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <algorithm>
#include <sstream>
#include <thread>

namespace Engine {

namespace {
std::string Hex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

std::string Trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() points just past the last non-space character, so only the trailing run is erased.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::string FirstLine(const std::filesystem::path& path) {
    // Through ReadFileText, so that only a regular file is read: a FIFO in the id file's place must not
    // hold up the start.
    auto text = ReadFileText(path, 64 * 1024);
    if (!text) return {};
    // Without a newline, find returns npos and substr takes the whole text.
    return Trim(text->substr(0, text->find('\n')));
}
}  // namespace

DeviceInfo::DeviceInfo(std::filesystem::path dataFolder) : _dataFolder(std::move(dataFolder)) {}

int32_t DeviceInfo::SystemMemorySizeMB() const {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot tell; callers then see 0.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied in 64 bits: 4194304 pages of 4096 bytes give 16384 MB.
    return static_cast<int32_t>((static_cast<int64_t>(pages) * pageSize) / (1024 * 1024));
}

int32_t DeviceInfo::ProcessorCount() const {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, so callers get at least 1.
    return n == 0 ? 1 : static_cast<int32_t>(n);
}

std::string DeviceInfo::DeviceModel() const {
    std::string product = FirstLine("/sys/class/dmi/id/product_name");
    if (!product.empty()) return product;
    utsname u{};
    if (uname(&u) == 0) return u.machine;
    return "unknown";
}

std::string DeviceInfo::OperatingSystem() const {
    std::istringstream in(ReadFileText("/etc/os-release", 64 * 1024).value_or(std::string()));
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string value = line.substr(12);
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            return value;
        }
    }
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
    return "Linux";
}

std::string DeviceInfo::DeriveDeviceId(const std::string& machineId) {
    // Salted with the game's own name so that the id cannot be joined with other programs' ids.
    std::string input = "dicegame/device-id/v1:" + machineId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha256(), nullptr);
    // SHA-256 yields 32 bytes, so a derived id has 64 hex digits, as a generated one does.
    return Hex(digest, size);
}

std::string DeviceInfo::DeviceUniqueIdentifier() const {
    if (!_deviceId.empty()) return _deviceId;
    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
    if (!machineId.empty()) {
        _deviceId = DeriveDeviceId(machineId);
        return _deviceId;
    }
    // No machine id: one random id generated once and kept in the data folder.
    std::filesystem::path file = (_dataFolder.empty() ? std::filesystem::path(".") : _dataFolder) / "device-id";
    std::string stored = FirstLine(file);
    // Only the length is checked; a truncated or empty file falls through to a new id, which then
    // replaces it.
    if (stored.size() == 64) {
        _deviceId = stored;
        return _deviceId;
    }
    unsigned char random[32];
    if (RAND_bytes(random, sizeof random) != 1) {
        for (auto& b : random) b = static_cast<unsigned char>(std::rand());
    }
    _deviceId = Hex(random, sizeof random);
    // FirstLine trims the newline off again, so the file reads back as 64 characters.
    WriteFileAtomically(file, _deviceId + "\n");
    return _deviceId;
}

}  // namespace Engine
