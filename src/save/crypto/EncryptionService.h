#pragma once
// Enciphers save payloads with AES-256-CBC and PKCS#7 under a key derived (PBKDF2-HMAC-SHA1) from the
// master password and the device id, so that a device's save files decipher only on that device. The
// stored layout is a fresh random IV followed by the ciphertext; a layout without a stored IV,
// enciphered under a fixed IV derived from the password and the IV salt, is still accepted when reading.
//
// The key and the fixed IV are derived on first use (10000 PBKDF2 rounds each, too slow to repeat for
// every file, and not work for the thread that creates the service), kept in this object's memory only,
// and wiped with it. Safe from any thread. Neither the password, the salt, the device id nor a key ever
// reaches a log line or an error message.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ZAV::SaveSystem {

class EncryptionService {
public:
    static constexpr int32_t KEY_SIZE = 256;  // bits
    static constexpr int32_t IV_SIZE = 16;    // bytes
    static constexpr int32_t ITERATIONS = 10000;

    // `masterPassword` and `ivSalt` are settings of the save configuration.
    EncryptionService(const std::string& deviceID, std::string masterPassword, std::string ivSalt);
    virtual ~EncryptionService();
    EncryptionService(const EncryptionService&) = delete;
    EncryptionService& operator=(const EncryptionService&) = delete;

    // IV then ciphertext; none for empty input. Throws CryptographicError.
    std::optional<std::vector<uint8_t>> EncryptJson(std::span<const uint8_t> jsonByte) const;
    // The plaintext of either layout; none for empty input. Throws CryptographicError when neither
    // layout deciphers.
    std::optional<std::vector<uint8_t>> DecryptJson(std::span<const uint8_t> encryptedBytes) const;

    // Text forms: UTF-8 text in, Base64 out, and back. None for empty text, invalid Base64 or no result.
    std::optional<std::string> EncryptJson(const std::string& jsonString) const;
    std::optional<std::string> DecryptJson(const std::string& encryptedJson) const;

    // Each call derives anew; enciphering and deciphering derive once per service and reuse the result.
    virtual std::vector<uint8_t> CreateKeyFromPassword() const;
    virtual std::vector<uint8_t> CreateIVFromPassword() const;
    // Tests override this to make encodings reproducible byte for byte.
    virtual std::vector<uint8_t> CreateRandomIV() const;

    static bool TryConvertFromBase64(const std::string& input, std::optional<std::vector<uint8_t>>& result);
    static std::string ConvertToBase64(std::span<const uint8_t> bytes);

private:
    const std::vector<uint8_t>& Key() const;
    const std::vector<uint8_t>& FixedIV() const;

    std::vector<uint8_t> _salt;
    std::string _masterPassword;
    std::string _ivSalt;
    // Filled once, never changed after: a reference handed out stays valid for the service's life.
    mutable std::mutex _derivedMutex;
    mutable std::vector<uint8_t> _key;
    mutable std::vector<uint8_t> _fixedIv;
};

}  // namespace ZAV::SaveSystem
