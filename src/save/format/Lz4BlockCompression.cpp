/*
 * Packs larger record encodings into a MessagePack extension value around an LZ4 block and unpacks
 * them again. CompressIfLarge puts the uncompressed length in front of the block, because the LZ4
 * block format does not record it, and ExtensionHeader describes the two together. On the way back
 * IsCompressed tells packed from plain bytes by the header alone, and Decompress checks both
 * stated lengths before it allocates.
 */
#include "save/format/Lz4BlockCompression.h"

#include "save/format/SaveFormatError.h"

#include <lz4.h>

#include <limits>
#include <optional>
#include <string>

namespace ZAV::SaveSystem {

namespace {

constexpr uint8_t TYPE_BYTE = static_cast<uint8_t>(Lz4BlockCompression::EXTENSION_TYPE);

// The caller has to check that offset + size lies inside the buffer. At most four bytes fit: 01 2c
// gives 300, while a fifth would push the first out of the result.
uint32_t ReadBigEndian(std::span<const uint8_t> bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value = (value << 8) | bytes[offset + i];
    return value;
}

// Describes what the header claims, not what the buffer holds: headerSize can exceed it. A header
// cut short gets type 0xff, which is not 99, so both callers treat it as no compressed payload.
struct ExtensionView {
    size_t headerSize;
    uint32_t dataLength;
    uint8_t type;
};

// Reads an extension header at the start of `bytes`; none when the first byte starts no extension.
std::optional<ExtensionView> ReadExtensionHeader(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    auto fixed = [&](uint32_t length) -> std::optional<ExtensionView> {
        if (bytes.size() < 2) return ExtensionView{2, length, 0xff};
        return ExtensionView{2, length, bytes[1]};
    };
    // The layout is code, big-endian length, type, so 0xc8 with two length bytes has a four-byte
    // header and its type at index 3.
    auto sized = [&](size_t lengthBytes) -> std::optional<ExtensionView> {
        const size_t header = 1 + lengthBytes + 1;
        if (bytes.size() < header) return ExtensionView{header, 0, 0xff};
        return ExtensionView{header, ReadBigEndian(bytes, 1, lengthBytes), bytes[header - 1]};
    };
    switch (bytes[0]) {
        case 0xd4:
            return fixed(1);
        case 0xd5:
            return fixed(2);
        case 0xd6:
            return fixed(4);
        case 0xd7:
            return fixed(8);
        case 0xd8:
            return fixed(16);
        case 0xc7:
            return sized(1);
        case 0xc8:
            return sized(2);
        case 0xc9:
            return sized(4);
        default:
            return std::nullopt;
    }
}

// Reads the MessagePack integer at the start of `data`; sets `size` to its length in bytes.
int64_t ReadInteger(std::span<const uint8_t> data, size_t& size) {
    if (data.empty()) throw SaveFormatError("compressed payload has no length");
    const uint8_t code = data[0];
    auto need = [&](size_t n) {
        if (data.size() < 1 + n) throw SaveFormatError("compressed payload length is cut short");
        size = 1 + n;
    };
    if (code <= 0x7f) {
        size = 1;
        return code;
    }
    // The code byte is the value itself here, as 0xff for -1. Decompress then refuses anything
    // that is not positive.
    if (code >= 0xe0) {
        size = 1;
        return static_cast<int8_t>(code);
    }
    switch (code) {
        case 0xcc:
            need(1);
            return data[1];
        case 0xcd:
            need(2);
            return ReadBigEndian(data, 1, 2);
        case 0xce:
            need(4);
            // Reaches up to 4294967295, which is why the result is 64 bits wide.
            return ReadBigEndian(data, 1, 4);
        case 0xd0:
            need(1);
            return static_cast<int8_t>(data[1]);
        case 0xd1:
            need(2);
            return static_cast<int16_t>(ReadBigEndian(data, 1, 2));
        case 0xd2:
            need(4);
            return static_cast<int32_t>(ReadBigEndian(data, 1, 4));
        default:
            throw SaveFormatError("compressed payload length is not a 32-bit integer");
    }
}

}  // namespace

std::vector<uint8_t> Lz4BlockCompression::ExtensionHeader(uint32_t dataLength) {
    switch (dataLength) {
        case 1:
            return {0xd4, TYPE_BYTE};
        case 2:
            return {0xd5, TYPE_BYTE};
        case 4:
            return {0xd6, TYPE_BYTE};
        case 8:
            return {0xd7, TYPE_BYTE};
        case 16:
            return {0xd8, TYPE_BYTE};
        default:
            break;
    }
    // Lengths without a fixed form, zero included, need an explicit length field in the narrowest
    // width that holds them: 300 gives c8 01 2c 63.
    if (dataLength <= 0xff) return {0xc7, static_cast<uint8_t>(dataLength), TYPE_BYTE};
    if (dataLength <= 0xffff) {
        return {0xc8, static_cast<uint8_t>(dataLength >> 8), static_cast<uint8_t>(dataLength), TYPE_BYTE};
    }
    return {0xc9,
            static_cast<uint8_t>(dataLength >> 24),
            static_cast<uint8_t>(dataLength >> 16),
            static_cast<uint8_t>(dataLength >> 8),
            static_cast<uint8_t>(dataLength),
            TYPE_BYTE};
}

std::vector<uint8_t> Lz4BlockCompression::CompressIfLarge(std::vector<uint8_t> encoding) {
    if (encoding.size() < COMPRESSION_THRESHOLD) return encoding;
    // Both limits are checked before the size is narrowed to the int that LZ4 takes.
    if (encoding.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        encoding.size() > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) {
        throw SaveFormatError("record encoding too large to compress");
    }
    const int sourceSize = static_cast<int>(encoding.size());
    std::vector<uint8_t> block(static_cast<size_t>(LZ4_compressBound(sourceSize)));
    const int blockSize =
        LZ4_compress_default(reinterpret_cast<const char*>(encoding.data()), reinterpret_cast<char*>(block.data()),
                             sourceSize, static_cast<int>(block.size()));
    if (blockSize <= 0) throw SaveFormatError("LZ4 compression failed");

    // The five extra bytes are the 0xd2 integer holding the uncompressed length. A 1000-byte
    // encoding packed into 200 bytes gives the header c7 cd 63, then d2 00 00 03 e8, then the
    // block: 208 bytes.
    std::vector<uint8_t> out = ExtensionHeader(static_cast<uint32_t>(blockSize) + 5);
    out.reserve(out.size() + 5 + static_cast<size_t>(blockSize));
    const auto length = static_cast<uint32_t>(sourceSize);
    out.insert(out.end(), {0xd2, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                           static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    out.insert(out.end(), block.begin(), block.begin() + blockSize);
    return out;
}

bool Lz4BlockCompression::IsCompressed(std::span<const uint8_t> bytes) {
    auto header = ReadExtensionHeader(bytes);
    return header && header->type == TYPE_BYTE;
}

std::vector<uint8_t> Lz4BlockCompression::Decompress(std::span<const uint8_t> bytes) {
    auto header = ReadExtensionHeader(bytes);
    if (!header || header->type != TYPE_BYTE) throw SaveFormatError("not a compressed payload");
    // The subtraction is unsigned, so the buffer has to be at least as long as the header before
    // it is done. Equality refuses trailing bytes as well as missing ones.
    if (bytes.size() < header->headerSize ||
        bytes.size() - header->headerSize != static_cast<size_t>(header->dataLength)) {
        throw SaveFormatError("compressed payload does not fill its buffer exactly");
    }
    std::span<const uint8_t> data = bytes.subspan(header->headerSize);
    size_t lengthSize = 0;
    const int64_t stated = ReadInteger(data, lengthSize);
    // With a 10-byte block the checks below allow a stated length of at most 10 * 255 + 16 = 2566.
    std::span<const uint8_t> block = data.subspan(lengthSize);
    // An LZ4 block expands at most about 255-fold, so a larger stated length cannot be honest.
    if (stated <= 0 || static_cast<uint64_t>(stated) > MAX_UNCOMPRESSED_LENGTH ||
        static_cast<uint64_t>(stated) > static_cast<uint64_t>(block.size()) * 255 + 16) {
        throw SaveFormatError("compressed payload states an implausible length " + std::to_string(stated));
    }
    std::vector<uint8_t> out(static_cast<size_t>(stated));
    const int produced =
        LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                            static_cast<int>(block.size()), static_cast<int>(out.size()));
    // LZ4_decompress_safe stays within the given capacity and returns a negative number for a
    // malformed block, so this one comparison catches both damage and a block that unpacks to too
    // little.
    if (produced != static_cast<int>(out.size())) {
        throw SaveFormatError("LZ4 block does not unpack to its stated length");
    }
    return out;
}

// Both paths return a fresh vector, so the result does not depend on how long the input buffer
// lives.
std::vector<uint8_t> Lz4BlockCompression::DecompressIfCompressed(std::span<const uint8_t> bytes) {
    if (IsCompressed(bytes)) return Decompress(bytes);
    return {bytes.begin(), bytes.end()};
}

}  // namespace ZAV::SaveSystem
