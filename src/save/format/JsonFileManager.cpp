/*
 * Stores save records as files guarded by a length and a SHA-256 digest, and reads them back. A
 * record write runs encoding, compression, enciphering and BuildFile in that order, then replaces
 * the main file and, on request, the backup. ReadInto undoes those steps in reverse and turns
 * exceptions into a status, which lets ReadMainThenBackup move on to the backup. Both directions
 * share the cipher set by Initialize, so it has to be in place before enciphered files are read.
 */
#include "save/format/JsonFileManager.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "save/crypto/CryptoPrimitives.h"

#include <openssl/crypto.h>

#include <system_error>

namespace ZAV::SaveSystem {

namespace {

const char* const INTEGRITY_LOG = "Data integrity check failed! Returning default value.";

// The error_code overload keeps a failed query from throwing: a path whose status cannot be
// determined counts as missing.
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void WriteOrThrow(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::string reason;
    if (!Engine::WriteFileAtomically(path, bytes, &reason)) {
        throw std::runtime_error("Cannot write " + path.string() + ": " + reason);
    }
}

// What a file must hold to be worth restoring before it is known which record reads it.
void CheckDecodable(std::span<const uint8_t> encoding) {
    MessagePackCodec::CheckRecordShape(encoding);
}

}  // namespace

void JsonFileManager::Initialize(std::shared_ptr<const EncryptionService> encryptionService) {
    _encryptionService = std::move(encryptionService);
}

std::filesystem::path JsonFileManager::MainPath(const std::filesystem::path& folder, std::string_view fileName) {
    return folder / (std::string(fileName) + ".dat");
}

std::filesystem::path JsonFileManager::BackupPath(const std::filesystem::path& folder, std::string_view fileName) {
    return folder / (std::string(fileName) + "_backup.dat");
}

std::vector<uint8_t> JsonFileManager::BuildFile(std::span<const uint8_t> payload) {
    // ReadInto refuses a length above INT32_MAX, so a larger payload is stopped here before its
    // size is narrowed to 32 bits.
    if (payload.size() > static_cast<size_t>(INT32_MAX)) throw SaveFormatError("payload too large");
    const auto length = static_cast<uint32_t>(payload.size());
    // The digest covers the payload as stored, after any enciphering, so a reader can detect
    // damage before it deciphers or unpacks anything.
    const auto digest = CryptoPrimitives::Sha256(payload);
    std::vector<uint8_t> file;
    file.reserve(HEADER_SIZE + payload.size());
    // Low byte first, each cast keeping only the lowest eight bits: a 300-byte payload (0x12c)
    // gives 2c 01 00 00, and the whole file is 336 bytes.
    file.insert(file.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)});
    file.insert(file.end(), digest.begin(), digest.end());
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

void JsonFileManager::CreateFile(std::span<const std::string> fileNames,
                                 const std::filesystem::path& persistentDataPath) {
    // Stays true only if none of the named files existed beforehand; one existing main or backup
    // file, even a damaged one, turns it false.
    _isInitialized = true;
    for (const std::string& fileName : fileNames) {
        const auto main = MainPath(persistentDataPath, fileName);
        const auto backup = BackupPath(persistentDataPath, fileName);
        if (Exists(main)) {
            _isInitialized = false;
        } else {
            std::string failure;
            // Only the verdict of this read matters; the content is dropped. A damaged backup
            // counts as none, so the main file gets the initial content and the damaged file stays
            // in place.
            if (Exists(backup) && ReadInto(backup, CheckDecodable, failure) == ReadStatus::Decoded) {
                // Starting over from defaults would throw away the player's progress that the backup holds.
                _isInitialized = false;
                RestoreFromBackup(main, backup);
            } else {
                CreateSingleFile(main);
            }
        }
        if (Exists(backup)) {
            _isInitialized = false;
        } else {
            CreateSingleFile(backup);
        }
    }
}

void JsonFileManager::CreateSingleFile(const std::filesystem::path& filePath) {
    // The initial content skips compression, which DecompressIfCompressed allows for by passing
    // plain encodings through unchanged.
    WriteOrThrow(filePath, BuildFile(ProtectPayloadForWrite(MessagePackCodec::EncodeBaseSaveData())));
    Engine::Log::Info("File created at location: " + filePath.string());
}

void JsonFileManager::WriteStoredFiles(const std::vector<uint8_t>& file, std::string_view fileName,
                                       const std::filesystem::path& folder, bool takeBackup) {
    // A failed main write throws before the backup is touched, so the backup never gets bytes whose own
    // main file did not take them.
    WriteOrThrow(MainPath(folder, fileName), file);
    if (takeBackup) WriteOrThrow(BackupPath(folder, fileName), file);
}

void JsonFileManager::WriteEncodedToFile(std::vector<uint8_t> encoding, std::string_view fileName,
                                         const std::filesystem::path& persistentDataPath, bool takeBackup) const {
    // ReadInto applies the same limit, so nothing is written that it would later refuse for its
    // size.
    if (encoding.size() > Lz4BlockCompression::MAX_UNCOMPRESSED_LENGTH) {
        throw SaveFormatError("record too large to store");
    }
    // Compression comes before enciphering because enciphered bytes have no patterns left to
    // compress.
    WriteStoredFiles(BuildFile(ProtectPayloadForWrite(Lz4BlockCompression::CompressIfLarge(std::move(encoding)))),
                     fileName, persistentDataPath, takeBackup);
}

// Copies the file byte for byte without checking it, so callers first have to read the backup
// successfully. Failure is only a warning: ReadMainThenBackup already holds the decoded record and
// can still return it.
void JsonFileManager::RestoreFromBackup(const std::filesystem::path& main, const std::filesystem::path& backup) {
    auto bytes = Engine::ReadFileBytes(backup, MAX_FILE_SIZE);
    std::string reason;
    if (!bytes || !Engine::WriteFileAtomically(main, *bytes, &reason)) {
        Engine::Log::Warning("Could not restore " + main.string() +
                             " from its backup: " + (bytes ? reason : std::string("backup unreadable")));
        return;
    }
    Engine::Log::Info("File restored from backup: " + main.string());
}

// The decode callback sees only bytes whose digest matched. IntegrityFailed is kept apart from
// Failed so callers can log it differently; the failure text is set in both cases and left alone
// on success.
JsonFileManager::ReadStatus JsonFileManager::ReadInto(const std::filesystem::path& path, const DecodeFn& decode,
                                                      std::string& failure) const {
    try {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error) throw std::runtime_error("cannot read " + path.string() + ": " + error.message());
        if (size > MAX_FILE_SIZE) throw SaveFormatError("file of " + std::to_string(size) + " bytes is too large");
        if (size < HEADER_SIZE) throw SaveFormatError("file too short for its header");
        auto bytes = Engine::ReadFileBytes(path, MAX_FILE_SIZE);
        if (!bytes) throw std::runtime_error("cannot read " + path.string());
        // The size may have changed since it was queried. The header indexing and the subtraction
        // below rely on at least 36 bytes actually being in memory.
        if (bytes->size() < HEADER_SIZE) throw SaveFormatError("file too short for its header");

        const uint32_t length = static_cast<uint32_t>((*bytes)[0]) | (static_cast<uint32_t>((*bytes)[1]) << 8) |
                                (static_cast<uint32_t>((*bytes)[2]) << 16) | (static_cast<uint32_t>((*bytes)[3]) << 24);
        if (length > static_cast<uint32_t>(INT32_MAX)) {
            throw SaveFormatError("payload length " + std::to_string(length) + " exceeds the file");
        }
        // A file cut short inside its payload is damage like any other: it cannot match its digest. The
        // payload is never taken longer than the file, so the stated length allocates nothing.
        const bool truncated = length > bytes->size() - HEADER_SIZE;
        // In a 100-byte file 64 bytes follow the header, so a stated length of 80 is truncated and
        // hashes an empty span.
        std::span<const uint8_t> payload(bytes->data() + HEADER_SIZE, truncated ? 0 : length);
        const auto digest = CryptoPrimitives::Sha256(payload);
        // The truncated flag has to fail on its own: the digest of the empty span says nothing
        // about the missing bytes and could equal the stored one.
        if (truncated || CRYPTO_memcmp(digest.data(), bytes->data() + 4, digest.size()) != 0) {
            failure = "Data integrity check failed";
            return ReadStatus::IntegrityFailed;
        }
        std::vector<uint8_t> plain = ResolvePayloadForRead(std::vector<uint8_t>(payload.begin(), payload.end()));
        const std::vector<uint8_t> encoding = Lz4BlockCompression::DecompressIfCompressed(plain);
        if (encoding.size() > Lz4BlockCompression::MAX_UNCOMPRESSED_LENGTH) {
            throw SaveFormatError("record encoding of " + std::to_string(encoding.size()) + " bytes is too large");
        }
        decode(encoding);
        return ReadStatus::Decoded;
    } catch (const std::exception& error) {
        failure = error.what();
        return ReadStatus::Failed;
    }
}

// A missing main file is rebuilt once the backup has been decoded; one that exists but cannot be
// read is left as it is, and only the record comes from the backup. On false, ReadFile hands out a
// default record.
bool JsonFileManager::ReadMainThenBackup(std::string_view fileName, const std::filesystem::path& folder,
                                         const DecodeFn& decode) {
    const auto main = MainPath(folder, fileName);
    if (!Exists(main)) {
        Engine::Log::Error("File does not exist at path: " + main.string());
        // The backup may still hold the player's progress; losing the main file must not lose that too.
        // With no backup either, the one line above says all there is to say.
        if (!Exists(BackupPath(folder, fileName)) || !ReadBackup(fileName, folder, decode)) return false;
        RestoreFromBackup(main, BackupPath(folder, fileName));
        return true;
    }
    std::string failure;
    const ReadStatus status = ReadInto(main, decode, failure);
    if (status == ReadStatus::Decoded) return true;
    if (status == ReadStatus::IntegrityFailed) Engine::Log::Error(INTEGRITY_LOG);
    Engine::Log::Error("Error reading file: " + failure);
    return ReadBackup(fileName, folder, decode);
}

bool JsonFileManager::ReadBackup(std::string_view fileName, const std::filesystem::path& folder,
                                 const DecodeFn& decode) {
    const auto backup = BackupPath(folder, fileName);
    if (!Exists(backup)) {
        Engine::Log::Error("File does not exist at path: " + backup.string());
        return false;
    }
    std::string failure;
    switch (ReadInto(backup, decode, failure)) {
        case ReadStatus::Decoded:
            return true;
        case ReadStatus::IntegrityFailed:
            Engine::Log::Error(INTEGRITY_LOG);
            return false;
        case ReadStatus::Failed:
            Engine::Log::Error("Error backup reading file: " + failure);
            return false;
    }
    return false;
}

// The payload is lent as a span and stays intact, so it can still be returned when there is no
// cipher, no result or an exception. ResolvePayloadForRead falls back in the same way.
std::vector<uint8_t> JsonFileManager::ProtectPayloadForWrite(std::vector<uint8_t> payload) const {
    if (payload.empty() || !_encryptionService) return payload;
    try {
        auto enciphered = _encryptionService->EncryptJson(std::span<const uint8_t>(payload));
        if (!enciphered || enciphered->empty()) return payload;
        return std::move(*enciphered);
    } catch (const std::exception& error) {
        Engine::Log::Warning(std::string("Failed to encrypt save payload, writing unencrypted payload instead. ") +
                             error.what());
        return payload;
    }
}

// When the stored bytes are returned as they are, decompression and decode settle whether they
// form a record.
std::vector<uint8_t> JsonFileManager::ResolvePayloadForRead(std::vector<uint8_t> payload) const {
    if (payload.empty() || !_encryptionService) return payload;
    try {
        auto plain = _encryptionService->DecryptJson(std::span<const uint8_t>(payload));
        if (!plain || plain->empty()) return payload;
        return std::move(*plain);
    } catch (const std::exception&) {
        // Stored unenciphered after a failed encipherment, or not ours: decoded as it stands.
        return payload;
    }
}

// Only the main file goes. A backup of the same stem stays, and a later ReadFile for that stem
// restores the main file from it if it decodes.
bool JsonFileManager::DeleteFile(ESaveDataTypes fileName, const std::filesystem::path& persistentDataPath) {
    const auto path = persistentDataPath / (std::string(ToString(fileName)) + ".dat");
    std::error_code error;
    if (Exists(path) && std::filesystem::remove(path, error)) {
        Engine::Log::Info("File deleted: " + path.string());
        return true;
    }
    Engine::Log::Warning("No file found to delete");
    return false;
}

}  // namespace ZAV::SaveSystem
