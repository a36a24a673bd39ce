// The whole read path of a save file: bytes on disk to a record, its backup's record or its defaults.
// It must never crash, hang or allocate beyond what the file's size justifies.
//
// Input: byte 0 picks how the rest becomes the main file (even: as it stands; odd: as a payload behind a
// correct header, so that the fuzzer reaches decompression and decoding; odd and 0x81 or above:
// likewise, read through the cipher, whose key is derived once for the run), byte 1 picks the record.

#include "engine/core/Log.h"
#include "save/format/JsonFileManager.h"

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

using namespace ZAV::SaveSystem;

namespace {

const std::string STEM = "_FuzzRecordFile";

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        Engine::Log::SetConsoleEnabled(false);
        auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                        : std::filesystem::temp_directory_path();
        auto path = base / ("save-read-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

template <typename T>
void Read(JsonFileManager& manager) {
    auto record = manager.ReadFile<T>(STEM, Folder());
    if (record) (void)MessagePackCodec::Encode(*record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool framed = data[0] % 2 == 1;
    const bool enciphered = framed && data[0] > 0x80;
    const uint8_t kind = data[1] % 6;
    std::span<const uint8_t> rest(data + 2, size - 2);

    static auto cipher = std::make_shared<const EncryptionService>("fuzz-device", "fuzz-password", "fuzz-iv-salt");
    JsonFileManager manager;
    if (enciphered) manager.Initialize(cipher);

    std::filesystem::remove(JsonFileManager::BackupPath(Folder(), STEM));
    const auto file = framed ? JsonFileManager::BuildFile(rest) : std::vector<uint8_t>(rest.begin(), rest.end());
    {
        std::ofstream out(JsonFileManager::MainPath(Folder(), STEM), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out) std::abort();
    }

    switch (kind) {
        case 0:
            Read<SessionDataData>(manager);
            break;
        case 1:
            Read<ShopData>(manager);
            break;
        case 2:
            Read<MOXAppSettingsData>(manager);
            break;
        case 3:
            Read<MOXInGameStateData>(manager);
            break;
        case 4:
            Read<MOXPlayerDataData>(manager);
            break;
        default:
            Read<MOXStatisticsData>(manager);
            break;
    }
    return 0;
}
