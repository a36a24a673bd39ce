#pragma once
// Compression of stored payloads: an encoding of 64 bytes or more is stored as one MessagePack extension
// value of type 99 holding the uncompressed length (0xd2 and a big-endian int32) and one LZ4 block.

#include <cstdint>
#include <span>
#include <vector>

namespace ZAV::SaveSystem {

class Lz4BlockCompression {
public:
    static constexpr int8_t EXTENSION_TYPE = 99;
    static constexpr size_t COMPRESSION_THRESHOLD = 64;
    // No record comes near this (the default player record is 16 bytes); an encoding above it is damage,
    // not data. Decoding costs up to about a hundred bytes of memory per encoded byte (a list of claims
    // stored as empty arrays), so the bound is kept low enough for that to stay affordable on a phone.
    static constexpr size_t MAX_UNCOMPRESSED_LENGTH = 1u << 20;

    // `encoding` unchanged below the threshold, else its compressed extension value.
    static std::vector<uint8_t> CompressIfLarge(std::vector<uint8_t> encoding);

    // True when `bytes` begin with an extension header of type 99.
    static bool IsCompressed(std::span<const uint8_t> bytes);

    // The encoding inside a compressed extension value, which must fill the whole buffer. The stated
    // length is checked before anything is allocated, and the block must unpack to exactly that length.
    // Throws SaveFormatError.
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> bytes);

    // `bytes` unchanged unless they are compressed.
    static std::vector<uint8_t> DecompressIfCompressed(std::span<const uint8_t> bytes);

    // The smallest MessagePack extension header for `dataLength` bytes of type 99.
    static std::vector<uint8_t> ExtensionHeader(uint32_t dataLength);
};

}  // namespace ZAV::SaveSystem
