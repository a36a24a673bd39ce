/*
 * Wraps libcrypto so that the failures it reports become CryptographicError. Both AES directions
 * go through RunCipher, which checks the sizes of key, IV and ciphertext before it creates a
 * context. The functions share no changeable state, and lengths bound for an int parameter pass
 * through CheckedLength first.
 */
#include "save/crypto/CryptoPrimitives.h"

#include "save/crypto/CryptographicError.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace ZAV::SaveSystem {

namespace {

// Lets RunCipher throw at any step without leaking the context; freeing it also clears the key
// schedule it holds.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

int CheckedLength(size_t size) {
    // OpenSSL takes these lengths as int. The margin of 64 leaves room for the padding block, so
    // the output length still fits an int too.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max() - 64)) {
        throw CryptographicError("input too large for the cipher");
    }
    return static_cast<int>(size);
}

std::vector<uint8_t> RunCipher(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                               std::span<const uint8_t> input) {
    if (key.size() != CryptoPrimitives::AES256_KEY_SIZE || iv.size() != CryptoPrimitives::AES_BLOCK_SIZE) {
        throw CryptographicError("wrong key or IV size");
    }
    // Padding adds at least one byte, so even an empty plaintext gives 16 bytes and a valid
    // ciphertext is never empty. Encryption accepts any length.
    if (!encrypt && (input.empty() || input.size() % CryptoPrimitives::AES_BLOCK_SIZE != 0)) {
        throw CryptographicError("ciphertext is not a whole number of blocks");
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) throw CryptographicError("cannot allocate a cipher context");
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        throw CryptographicError("cipher initialisation failed");
    }
    // The spare block is for the padding: 20 bytes of plaintext get room for 36, of which the
    // update fills 16 and the final step another 16.
    std::vector<uint8_t> out(input.size() + CryptoPrimitives::AES_BLOCK_SIZE);
    int produced = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &produced, input.data(), CheckedLength(input.size())) != 1) {
        throw CryptographicError("cipher update failed");
    }
    int finalBytes = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + produced, &finalBytes) != 1) {
        // The update may already have written deciphered plaintext here, so it is wiped before the
        // throw frees the buffer.
        CryptoPrimitives::Wipe(out);
        throw CryptographicError(encrypt ? "cipher finalisation failed" : "bad padding");
    }
    out.resize(static_cast<size_t>(produced + finalBytes));
    return out;
}

}  // namespace

std::array<uint8_t, CryptoPrimitives::SHA256_SIZE> CryptoPrimitives::Sha256(std::span<const uint8_t> data) {
    std::array<uint8_t, SHA256_SIZE> digest{};
    unsigned int size = 0;
    // EVP_Digest takes its length as size_t, so the data needs no CheckedLength.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != SHA256_SIZE) {
        throw CryptographicError("SHA-256 failed");
    }
    return digest;
}

std::vector<uint8_t> CryptoPrimitives::Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                                      uint32_t iterations, size_t length) {
    // The count is passed on as an int, where a larger value would turn negative.
    if (iterations == 0 || iterations > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
        throw CryptographicError("bad iteration count");
    }
    std::vector<uint8_t> out(length);
    // OpenSSL reads a null password pointer as "no password", so an empty one still gets a valid pointer.
    static const char empty = 0;
    const char* passwordData = password.empty() ? &empty : reinterpret_cast<const char*>(password.data());
    // An empty span may hold a null pointer; this byte only supplies an address, as the length
    // passed stays 0.
    static const unsigned char emptySalt = 0;
    const unsigned char* saltData = salt.empty() ? &emptySalt : salt.data();
    if (PKCS5_PBKDF2_HMAC(passwordData, CheckedLength(password.size()), saltData, CheckedLength(salt.size()),
                          static_cast<int>(iterations), EVP_sha1(), CheckedLength(length), out.data()) != 1) {
        Wipe(out);
        throw CryptographicError("key derivation failed");
    }
    return out;
}

std::vector<uint8_t> CryptoPrimitives::RandomBytes(size_t count) {
    std::vector<uint8_t> out(count);
    // RAND_bytes can return 0 or -1 on failure, so only 1 counts as success. A count of zero
    // returns an empty vector without asking the generator.
    if (count > 0 && RAND_bytes(out.data(), CheckedLength(count)) != 1) {
        throw CryptographicError("secure random generator failed");
    }
    return out;
}

std::vector<uint8_t> CryptoPrimitives::AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                     std::span<const uint8_t> plaintext) {
    return RunCipher(true, key, iv, plaintext);
}

std::vector<uint8_t> CryptoPrimitives::AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                     std::span<const uint8_t> ciphertext) {
    return RunCipher(false, key, iv, ciphertext);
}

void CryptoPrimitives::Wipe(std::span<uint8_t> secret) {
    // A plain fill of memory about to be freed may be optimised away; OPENSSL_cleanse is not. The
    // buffer keeps its size.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
}

}  // namespace ZAV::SaveSystem
