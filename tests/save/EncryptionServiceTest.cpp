/*
 * Tests the save encryption from the bottom up, starting with key derivation against known results
 * and ending with the service's text forms and its reuse of derived values. The service derives a
 * key from password and device, enciphers with AES in CBC mode and puts the IV in front of the
 * ciphertext. Deciphering reads that layout and falls back to an IV derived from the password when
 * the buffer is a single block. Empty input and invalid Base64 give an empty result, while bytes
 * that cannot be deciphered throw CryptographicError. Tests with exact expected bytes inject a
 * fixed IV, since the normal output differs on each call.
 */
#include "save/crypto/CryptoPrimitives.h"
#include "save/crypto/CryptographicError.h"
#include "save/crypto/EncryptionService.h"

#include "SaveTestSupport.h"

#include <gtest/gtest.h>

namespace ZAV::SaveSystem {
namespace {

using Bytes = std::vector<uint8_t>;
using Testing::FixedIvEncryptionService;
using Testing::FromHex;

TEST(CryptoPrimitives, Pbkdf2HmacSha1MatchesTheRfc6070Vectors) {
    struct Vector {
        // Strings with a length are needed because the last vector contains zero bytes. It is
        // built with explicit lengths 9 and 5; as plain C strings its values would end at "pass"
        // and "sa".
        std::string password;
        std::string salt;
        uint32_t iterations;
        std::string derived;
    };
    const std::vector<Vector> vectors = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.iterations);
        const Bytes expected = FromHex(v.derived);
        // The expected value also sets the length asked for: 20 bytes is one SHA-1 block, 25 needs
        // a second block, and 16 cuts the first one short.
        EXPECT_EQ(CryptoPrimitives::Pbkdf2HmacSha1(CryptoPrimitives::Bytes(v.password), CryptoPrimitives::Bytes(v.salt),
                                                   v.iterations, expected.size()),
                  expected);
    }
}

TEST(EncryptionService, KeysComeFromPasswordAndDeviceAndTheFixedIvFromPasswordAndIvSalt) {
    const EncryptionService cipher = Testing::ShippedCipher("device-A");
    // Independently derived (PBKDF2-HMAC-SHA1, 10000 iterations).
    EXPECT_EQ(cipher.CreateIVFromPassword(), FromHex("99d46f1add91991ebb02440b50cd513e"));
    // 32 bytes make an AES-256 key. The next two checks show that another device changes the key
    // but not the fixed IV.
    EXPECT_EQ(cipher.CreateKeyFromPassword().size(), 32u);
    EXPECT_NE(cipher.CreateKeyFromPassword(), Testing::ShippedCipher("device-B").CreateKeyFromPassword());
    EXPECT_EQ(Testing::ShippedCipher("device-B").CreateIVFromPassword(), cipher.CreateIVFromPassword());
}

TEST(EncryptionService, OutputIsARandomIvAndWholePaddedBlocks) {
    const EncryptionService cipher = Testing::ShippedCipher("device-A");
    // The size is 16 bytes of IV plus the input padded up to the next block, with a full block
    // added when it already fits: 15 gives 16 + 16 = 32, 16 gives 16 + 32 = 48, and 33 gives 16 +
    // 48 = 64.
    for (const auto& [inputSize, outputSize] :
         std::vector<std::pair<size_t, size_t>>{{1, 32}, {15, 32}, {16, 48}, {33, 64}}) {
        SCOPED_TRACE(inputSize);
        const Bytes input(inputSize, 0x5a);
        auto first = cipher.EncryptJson(std::span<const uint8_t>(input));
        auto second = cipher.EncryptJson(std::span<const uint8_t>(input));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->size(), outputSize);
        // The same input gives different bytes because each call draws a new IV, yet both results
        // decipher to the input.
        EXPECT_NE(*first, *second);
        EXPECT_EQ(cipher.DecryptJson(std::span<const uint8_t>(*first)), input);
        EXPECT_EQ(cipher.DecryptJson(std::span<const uint8_t>(*second)), input);
    }
    EXPECT_FALSE(cipher.EncryptJson(std::span<const uint8_t>()).has_value());
    EXPECT_FALSE(cipher.DecryptJson(std::span<const uint8_t>()).has_value());
}

TEST(EncryptionService, InjectedIvGivesTheIndependentlyComputedCiphertext) {
    const FixedIvEncryptionService cipher("device-A");
    const Bytes plain{0x90};
    // The first 16 bytes, 00 to 0f, are the injected IV itself. The single plain byte is padded to
    // the one block that follows.
    EXPECT_EQ(cipher.EncryptJson(std::span<const uint8_t>(plain)),
              FromHex("000102030405060708090a0b0c0d0e0f 5106392ad7dbe3fc401b01417edfa9df"));
}

TEST(EncryptionService, TheFixedIvLayoutDeciphersAsAFallback) {
    const EncryptionService cipher = Testing::ShippedCipher("device-A");
    const Bytes key = cipher.CreateKeyFromPassword();
    const Bytes iv = cipher.CreateIVFromPassword();
    // A one-block buffer can only be this layout. (Longer ones read as the stored-IV layout: CBC cannot
    // tell the two apart, and only the stored-IV layout is ever written.)
    for (size_t size : {1u, 8u, 15u}) {
        SCOPED_TRACE(size);
        const Bytes plain(size, static_cast<uint8_t>(size));
        const Bytes enciphered = CryptoPrimitives::AesCbcEncrypt(key, iv, plain);
        EXPECT_EQ(cipher.DecryptJson(std::span<const uint8_t>(enciphered)), plain);
    }
}

TEST(EncryptionService, AnotherDeviceOrPasswordCannotDecipher) {
    // A wrong key is noticed by the padding it produces, and random garbage can look like valid
    // padding now and then. The fixed IV makes the outcome the same on each run.
    const FixedIvEncryptionService cipher("device-A");
    const Bytes plain = FromHex("99 a6 50 6c 61 79 65 72 01 00 00 00 00 c2 00 90");
    const auto enciphered = cipher.EncryptJson(std::span<const uint8_t>(plain));
    ASSERT_TRUE(enciphered);
    EXPECT_THROW(FixedIvEncryptionService("device-B").DecryptJson(std::span<const uint8_t>(*enciphered)),
                 CryptographicError);
    // Here the device and the IV salt are the right ones and just the password differs, so the
    // password alone is enough to change the key.
    EXPECT_THROW(EncryptionService("device-A", "other!", Testing::ShippedSettings().IvSalt)
                     .DecryptJson(std::span<const uint8_t>(*enciphered)),
                 CryptographicError);
    // 20 bytes are not a whole number of blocks: 4 are left over after the first 16.
    EXPECT_THROW(cipher.DecryptJson(std::span<const uint8_t>(Bytes(20, 1))), CryptographicError);
}

TEST(EncryptionService, TextFormsRoundTripAndRefuseInvalidBase64) {
    const EncryptionService cipher = Testing::ShippedCipher("device-A");
    for (const std::string text : {"x", "{\"gold\": 12}", "Grüße, 世界 — a longer text that spans several blocks"}) {
        auto enciphered = cipher.EncryptJson(text);
        ASSERT_TRUE(enciphered);
        EXPECT_EQ(cipher.DecryptJson(*enciphered), text);
    }
    EXPECT_FALSE(cipher.EncryptJson(std::string()).has_value());
    EXPECT_FALSE(cipher.DecryptJson(std::string()).has_value());
    // These break the format in different ways: foreign characters, a length that is not a
    // multiple of four, padding before the end, padding alone, and a blank inside.
    for (const std::string invalid : {"not base64!", "abc", "ab=c", "====", "YW Jj"}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(cipher.DecryptJson(invalid).has_value());
    }
    std::optional<Bytes> decoded;
    // "AAEC" decodes to 0, 1, 2 and "/w==" to the single byte 0xff.
    EXPECT_TRUE(EncryptionService::TryConvertFromBase64("AAEC/w==", decoded));
    EXPECT_EQ(decoded, (Bytes{0, 1, 2, 0xff}));
}

// Counts the derivations the service asks for; the results are the real ones.
class CountingCipher : public EncryptionService {
public:
    explicit CountingCipher(const std::string& deviceId)
        : EncryptionService(deviceId, Testing::ShippedSettings().MasterPassword, Testing::ShippedSettings().IvSalt) {}
    // Counting works because the service reaches its derivations through these virtual methods.
    // The base version is called by its qualified name, since a plain call would come back here.
    std::vector<uint8_t> CreateKeyFromPassword() const override {
        ++keys;
        return EncryptionService::CreateKeyFromPassword();
    }
    std::vector<uint8_t> CreateIVFromPassword() const override {
        ++fixedIvs;
        return EncryptionService::CreateIVFromPassword();
    }
    // Mutable because the overrides are const and are called on a const cipher.
    mutable int keys = 0;
    mutable int fixedIvs = 0;
};

TEST(EncryptionService, DerivesItsKeyAndFixedIvOncePerServiceAndStillMatchesAFreshOne) {
    const CountingCipher cipher("device-A");
    const EncryptionService fresh = Testing::ShippedCipher("device-A");
    const Bytes key = fresh.CreateKeyFromPassword();
    // One enciphered block without a stored IV, so deciphering it makes the counted service ask
    // for its fixed IV.
    const Bytes fixedIvLayout = CryptoPrimitives::AesCbcEncrypt(key, fresh.CreateIVFromPassword(), Bytes{7});
    for (int round = 0; round < 3; ++round) {
        const Bytes plain(40, static_cast<uint8_t>(round));
        const auto enciphered = cipher.EncryptJson(std::span<const uint8_t>(plain));
        ASSERT_TRUE(enciphered);
        EXPECT_EQ(fresh.DecryptJson(std::span<const uint8_t>(*enciphered)), plain);
        EXPECT_EQ(cipher.DecryptJson(std::span<const uint8_t>(*enciphered)), plain);
        EXPECT_EQ(cipher.DecryptJson(std::span<const uint8_t>(fixedIvLayout)), Bytes{7});
    }
    // Three rounds with one encryption and two decryptions each make nine operations on this
    // service, all from one derived key. The three decryptions of the single block share one fixed
    // IV in the same way.
    EXPECT_EQ(cipher.keys, 1);
    EXPECT_EQ(cipher.fixedIvs, 1);
}

}  // namespace
}  // namespace ZAV::SaveSystem
