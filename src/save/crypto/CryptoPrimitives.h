#pragma once
// The few primitives the save files need, on OpenSSL's libcrypto. Safe from any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ZAV::SaveSystem {

class CryptoPrimitives {
public:
    static constexpr size_t SHA256_SIZE = 32;
    static constexpr size_t AES_BLOCK_SIZE = 16;
    static constexpr size_t AES256_KEY_SIZE = 32;

    static std::array<uint8_t, SHA256_SIZE> Sha256(std::span<const uint8_t> data);

    // PBKDF2 with HMAC-SHA1 (RFC 8018). Throws CryptographicError when the library refuses.
    static std::vector<uint8_t> Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                               uint32_t iterations, size_t length);

    // Bytes from the operating system's secure generator. Throws CryptographicError on failure.
    static std::vector<uint8_t> RandomBytes(size_t count);

    // AES-256-CBC with PKCS#7 padding. Throw CryptographicError on any failure, bad padding included.
    static std::vector<uint8_t> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                              std::span<const uint8_t> plaintext);
    static std::vector<uint8_t> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                              std::span<const uint8_t> ciphertext);

    // Overwrites key material before its memory is given back.
    static void Wipe(std::span<uint8_t> secret);

    static std::span<const uint8_t> Bytes(std::string_view text) {
        return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    }
};

}  // namespace ZAV::SaveSystem
