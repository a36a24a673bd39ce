#pragma once

#include "save/config/PlayerDataSO.h"
#include "save/crypto/EncryptionService.h"
#include "support/BuildPaths.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace ZAV::SaveSystem::Testing {

// The shipped save configuration: the golden bytes of these tests hold only under its cipher settings.
inline const PlayerDataSO& ShippedSettings() {
    static const PlayerDataSO settings =
        PlayerDataSO::Load(std::filesystem::path(TestPaths::SourceDir()) / "assets/config/PlayerDataSO.json").value();
    return settings;
}

// A cipher under the shipped settings.
inline EncryptionService ShippedCipher(const std::string& deviceId) {
    return EncryptionService(deviceId, ShippedSettings().MasterPassword, ShippedSettings().IvSalt);
}

// A cipher whose IVs are 00 01 .. 0f, so that encodings compare byte for byte.
class FixedIvEncryptionService : public EncryptionService {
public:
    explicit FixedIvEncryptionService(const std::string& deviceId)
        : EncryptionService(deviceId, ShippedSettings().MasterPassword, ShippedSettings().IvSalt) {}
    std::vector<uint8_t> CreateRandomIV() const override {
        std::vector<uint8_t> iv(16);
        for (size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<uint8_t>(i);
        return iv;
    }
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        _path = std::filesystem::temp_directory_path() /
                ("save-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Hex digits to bytes; spaces are ignored.
inline std::vector<uint8_t> FromHex(std::string hex) {
    std::erase(hex, ' ');
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

}  // namespace ZAV::SaveSystem::Testing
