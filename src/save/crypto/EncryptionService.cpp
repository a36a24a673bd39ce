/*
 * Enciphers and deciphers save payloads, with the text overloads wrapping the byte ones in Base64.
 * Both directions take the key from Key(), which derives it under a mutex on first use and hands
 * out the kept copy afterwards. Empty input returns none before any derivation. Malformed Base64
 * also returns none, while a cipher failure throws, so callers of the text forms have to handle
 * both.
 */
#include "save/crypto/EncryptionService.h"

#include "save/crypto/CryptoPrimitives.h"
#include "save/crypto/CryptographicError.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

namespace ZAV::SaveSystem {

// The device id's bytes become the salt of the key. Nothing is derived here.
EncryptionService::EncryptionService(const std::string& deviceID, std::string masterPassword, std::string ivSalt)
    : _salt(deviceID.begin(), deviceID.end()), _masterPassword(std::move(masterPassword)), _ivSalt(std::move(ivSalt)) {}

EncryptionService::~EncryptionService() {
    CryptoPrimitives::Wipe(_key);
    CryptoPrimitives::Wipe(_fixedIv);
    CryptoPrimitives::Wipe(_salt);
    // Wipe takes uint8_t bytes, so the string's characters go to OPENSSL_cleanse directly.
    if (!_masterPassword.empty()) OPENSSL_cleanse(_masterPassword.data(), _masterPassword.size());
}

std::vector<uint8_t> EncryptionService::CreateKeyFromPassword() const {
    // KEY_SIZE counts bits: 256 / 8 gives the 32 bytes that the cipher demands. IV_SIZE below is
    // already in bytes.
    return CryptoPrimitives::Pbkdf2HmacSha1(CryptoPrimitives::Bytes(_masterPassword), _salt, ITERATIONS, KEY_SIZE / 8);
}

// The device id takes no part, so the same password and IV salt give the same IV on each device.
std::vector<uint8_t> EncryptionService::CreateIVFromPassword() const {
    return CryptoPrimitives::Pbkdf2HmacSha1(CryptoPrimitives::Bytes(_masterPassword), CryptoPrimitives::Bytes(_ivSalt),
                                            ITERATIONS, IV_SIZE);
}

const std::vector<uint8_t>& EncryptionService::Key() const {
    // Held during the derivation, so a second thread waits for the result instead of repeating the
    // work. The mutex is not recursive: an override of CreateKeyFromPassword must not call
    // EncryptJson or DecryptJson.
    std::lock_guard lock(_derivedMutex);
    // A failed derivation leaves it empty, so the next use tries again and fails the same way.
    if (_key.empty()) _key = CreateKeyFromPassword();
    return _key;
}

const std::vector<uint8_t>& EncryptionService::FixedIV() const {
    std::lock_guard lock(_derivedMutex);
    if (_fixedIv.empty()) _fixedIv = CreateIVFromPassword();
    return _fixedIv;
}

std::vector<uint8_t> EncryptionService::CreateRandomIV() const {
    return CryptoPrimitives::RandomBytes(IV_SIZE);
}

std::optional<std::vector<uint8_t>> EncryptionService::EncryptJson(std::span<const uint8_t> jsonByte) const {
    if (jsonByte.empty()) return std::nullopt;
    const std::vector<uint8_t>& key = Key();
    std::vector<uint8_t> iv = CreateRandomIV();
    // CreateRandomIV can be overridden, and DecryptJson splits the stored bytes at exactly
    // IV_SIZE, so another length must not be written.
    if (iv.size() != static_cast<size_t>(IV_SIZE)) throw CryptographicError("IV of the wrong size");
    std::vector<uint8_t> ciphertext = CryptoPrimitives::AesCbcEncrypt(key, iv, jsonByte);
    std::vector<uint8_t> out;
    // A 20-byte payload becomes 48 bytes: 16 of IV and 32 of padded ciphertext.
    out.reserve(iv.size() + ciphertext.size());
    out.insert(out.end(), iv.begin(), iv.end());
    out.insert(out.end(), ciphertext.begin(), ciphertext.end());
    return out;
}

std::optional<std::vector<uint8_t>> EncryptionService::DecryptJson(std::span<const uint8_t> encryptedBytes) const {
    if (encryptedBytes.empty()) return std::nullopt;
    const std::vector<uint8_t>& key = Key();
    // The stored-IV layout needs at least one block after the IV, so an input of 16 bytes or fewer
    // cannot be one.
    if (encryptedBytes.size() > static_cast<size_t>(IV_SIZE)) {
        try {
            return CryptoPrimitives::AesCbcDecrypt(key, encryptedBytes.first(IV_SIZE), encryptedBytes.subspan(IV_SIZE));
        } catch (const CryptographicError&) {
            // Not the stored-IV layout; try the fixed-IV one.
        }
    }
    return CryptoPrimitives::AesCbcDecrypt(key, FixedIV(), encryptedBytes);
}

std::optional<std::string> EncryptionService::EncryptJson(const std::string& jsonString) const {
    if (jsonString.empty()) return std::nullopt;
    auto bytes = EncryptJson(CryptoPrimitives::Bytes(jsonString));
    if (!bytes) return std::nullopt;
    return ConvertToBase64(*bytes);
}

std::optional<std::string> EncryptionService::DecryptJson(const std::string& encryptedJson) const {
    if (encryptedJson.empty()) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes;
    if (!TryConvertFromBase64(encryptedJson, bytes)) return std::nullopt;
    // The explicit span selects the byte overload; `bytes` is filled whenever the conversion
    // returned true.
    auto plain = DecryptJson(std::span<const uint8_t>(*bytes));
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

std::string EncryptionService::ConvertToBase64(std::span<const uint8_t> bytes) {
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes: 5 bytes need 8 + 1. The resize below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(std::max(written, 0)));
    return out;
}

bool EncryptionService::TryConvertFromBase64(const std::string& input, std::optional<std::vector<uint8_t>>& result) {
    // Cleared first and set only at the end, so a failed call never leaves an earlier result
    // behind.
    result.reset();
    // The text is checked strictly here because EVP_DecodeBlock skips surrounding white space and
    // does not report the padding.
    if (input.empty() || input.size() % 4 != 0) return false;
    size_t padding = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        const bool alphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            // Padding may stand only in the last two places: in 8 characters, at index 6 or 7.
            // Once one is seen, anything but another '=' is refused, so "QQ=A" fails.
            if (i + 2 < input.size()) return false;
            ++padding;
        } else if (!alphabet || padding > 0) {
            return false;
        }
    }
    std::vector<uint8_t> out(input.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(input.data()),
                                        static_cast<int>(input.size()));
    if (written < 0 || static_cast<size_t>(written) != out.size()) return false;
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" decodes to 3 bytes, and taking off the
    // 2 padding characters leaves the single byte 'A'.
    out.resize(out.size() - padding);
    result = std::move(out);
    return true;
}

}  // namespace ZAV::SaveSystem
