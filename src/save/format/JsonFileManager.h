#pragma once
// Creates, writes and reads the save files (MessagePack despite the name). Each record has a main file
// `<stem>.dat` and a backup `<stem>_backup.dat` in the persistent data folder, both laid out as:
//   4 bytes  payload length N, little-endian
//   32 bytes SHA-256 of the stored payload
//   N bytes  the stored payload: the encoding, LZ4-compressed from 64 bytes up, then enciphered
//
// Every file is replaced atomically (temporary file, fsync, rename, folder fsync), so a crash or a full
// disk mid-write leaves the previous file readable. Reading falls back from the main file to the backup
// and from the backup to the record's defaults. No lock of its own: the save service runs one file
// operation at a time.

#include "save/crypto/EncryptionService.h"
#include "save/format/Lz4BlockCompression.h"
#include "save/format/MessagePackCodec.h"
#include "save/records/ESaveDataTypes.h"
#include "save/records/SaveRecordTools.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::SaveSystem {

class JsonFileManager {
public:
    static constexpr size_t HEADER_SIZE = 4 + 32;
    // Room for the largest encoding the reader accepts, even incompressible and enciphered; a larger file
    // is refused before it is read into memory.
    static constexpr uint64_t MAX_FILE_SIZE = HEADER_SIZE + (uint64_t{2} << 20);

    // The cipher used by every later read and write; may be null (payloads are then stored as they are).
    void Initialize(std::shared_ptr<const EncryptionService> encryptionService);
    bool IsInitialized() const { return _isInitialized; }

    // Creates every missing main and backup file with the initial content. A missing main file whose
    // backup reads cleanly is restored from the backup instead. Throws on an I/O failure.
    void CreateFile(std::span<const std::string> fileNames, const std::filesystem::path& persistentDataPath);
    void CreateSingleFile(const std::filesystem::path& filePath);

    // Rewrites the record's main file (creating it when missing), then, when asked and only if the main
    // file was written, its backup with the same bytes. Throws on failure; files not yet replaced keep
    // their previous content.
    template <StoredRecord T>
    void WriteToFile(const T& saveData, std::string_view fileName, const std::filesystem::path& persistentDataPath,
                     bool takeBackup) {
        WriteStoredFiles(BuildFile(ProtectPayloadForWrite(EncodeStored(saveData))), fileName, persistentDataPath,
                         takeBackup);
    }

    // As WriteToFile, for a record already encoded (MessagePackCodec::Encode): compresses, enciphers,
    // hashes and writes. Lets a caller take the encoding where the record is safe to read and do the
    // rest elsewhere.
    void WriteEncodedToFile(std::vector<uint8_t> encoding, std::string_view fileName,
                            const std::filesystem::path& persistentDataPath, bool takeBackup) const;

    // The record from its main file, else from its backup, else a record with its defaults; none when the
    // file that was read holds nil. Never throws for damaged files.
    template <StoredRecord T>
    std::optional<T> ReadFile(std::string_view fileName, const std::filesystem::path& persistentDataPath) {
        std::optional<T> result;
        if (ReadMainThenBackup(fileName, persistentDataPath, Decoder<T>(result))) return result;
        return T{};
    }

    template <StoredRecord T>
    std::optional<T> ReadBackupFile(std::string_view fileName, const std::filesystem::path& persistentDataPath) {
        std::optional<T> result;
        if (ReadBackup(fileName, persistentDataPath, Decoder<T>(result))) return result;
        return T{};
    }

    template <StoredRecord T>
    int32_t ReadFileVersion(std::string_view fileName, const std::filesystem::path& persistentDataPath) {
        auto record = ReadFile<T>(fileName, persistentDataPath);
        return record ? record->Version : 0;
    }

    // Deletes `<kind name>.dat`; true when a file was deleted.
    bool DeleteFile(ESaveDataTypes fileName, const std::filesystem::path& persistentDataPath);

    std::vector<uint8_t> ProtectPayloadForWrite(std::vector<uint8_t> payload) const;
    std::vector<uint8_t> ResolvePayloadForRead(std::vector<uint8_t> payload) const;

    // The encoding of a record as it goes to the cipher: compressed when long enough.
    template <StoredRecord T>
    static std::vector<uint8_t> EncodeStored(const T& saveData) {
        std::vector<uint8_t> encoding = MessagePackCodec::Encode(saveData);
        if (encoding.size() > Lz4BlockCompression::MAX_UNCOMPRESSED_LENGTH) {
            throw SaveFormatError("record too large to store");
        }
        return Lz4BlockCompression::CompressIfLarge(std::move(encoding));
    }
    // Header and payload.
    static std::vector<uint8_t> BuildFile(std::span<const uint8_t> payload);

    static std::filesystem::path MainPath(const std::filesystem::path& folder, std::string_view fileName);
    static std::filesystem::path BackupPath(const std::filesystem::path& folder, std::string_view fileName);

private:
    // Decodes the (decompressed) encoding of a record; throws when it cannot.
    using DecodeFn = std::function<void(std::span<const uint8_t>)>;
    enum class ReadStatus { Decoded, IntegrityFailed, Failed };

    template <StoredRecord T>
    static DecodeFn Decoder(std::optional<T>& result) {
        return [&result](std::span<const uint8_t> encoding) { result = MessagePackCodec::Decode<T>(encoding); };
    }

    ReadStatus ReadInto(const std::filesystem::path& path, const DecodeFn& decode, std::string& failure) const;
    bool ReadMainThenBackup(std::string_view fileName, const std::filesystem::path& folder, const DecodeFn& decode);
    bool ReadBackup(std::string_view fileName, const std::filesystem::path& folder, const DecodeFn& decode);
    void RestoreFromBackup(const std::filesystem::path& main, const std::filesystem::path& backup);
    static void WriteStoredFiles(const std::vector<uint8_t>& file, std::string_view fileName,
                                 const std::filesystem::path& folder, bool takeBackup);

    std::shared_ptr<const EncryptionService> _encryptionService;
    bool _isInitialized = false;
};

}  // namespace ZAV::SaveSystem
