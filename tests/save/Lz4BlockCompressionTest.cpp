/*
 * Tests the compressed form of encoded records: a MessagePack extension of type 99 whose data is
 * the uncompressed length, as a five-byte integer, followed by an LZ4 block. Encodings below 64
 * bytes stay as they are, and larger ones must come back exactly. Small helpers build such
 * extensions by hand, the block first, then the length, then the header, so that any one part can
 * be made wrong. The reader has to take every valid header form but throw SaveFormatError when
 * lengths and content disagree or the stated size is too large.
 */
#include "save/format/Lz4BlockCompression.h"
#include "save/format/MessagePackCodec.h"
#include "save/format/SaveFormatError.h"

#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <lz4.h>

namespace ZAV::SaveSystem {
namespace {

using Bytes = std::vector<uint8_t>;

// A player record whose name makes its encoding exactly `size` bytes (names of 32..255 bytes take str8).
Bytes PlayerEncodingOfSize(size_t size) {
    // The default encoding is 16 bytes, 7 of them for the name. A str8 name has a 2-byte header,
    // so the total is 1 + 2 + n + 8, or n + 11. Size 64 thus needs 53 letters. The sum holds only
    // for sizes from 43 to 266, where the name has 32 to 255 letters.
    MOXPlayerDataData record;
    record.PlayerName = std::string(size - 11, 'n');
    return MessagePackCodec::Encode(record);
}

TEST(Lz4BlockCompression, EncodingsFrom64BytesAreStoredAsExtension99AndComeBackExactly) {
    // 63 is the largest size left alone, 64 the smallest that is compressed.
    const Bytes small = PlayerEncodingOfSize(63);
    ASSERT_EQ(small.size(), 63u);
    EXPECT_EQ(Lz4BlockCompression::CompressIfLarge(small), small);

    const Bytes large = PlayerEncodingOfSize(64);
    ASSERT_EQ(large.size(), 64u);
    const Bytes stored = Lz4BlockCompression::CompressIfLarge(large);
    ASSERT_GE(stored.size(), 8u);
    EXPECT_EQ(stored[0], 0xc7);  // ext 8: the block is no fixext size
    // The length byte counts what follows the three header bytes: the length integer and the
    // block.
    EXPECT_EQ(stored[1], stored.size() - 3);
    EXPECT_EQ(stored[2], 99);
    // The code 0xd2 marks a big-endian int32, used here although 64 would fit in one byte.
    EXPECT_EQ(Bytes(stored.begin() + 3, stored.begin() + 8), (Bytes{0xd2, 0, 0, 0, 64}));
    EXPECT_TRUE(Lz4BlockCompression::IsCompressed(stored));
    EXPECT_EQ(Lz4BlockCompression::Decompress(stored), large);
}

TEST(Lz4BlockCompression, ExtensionHeaderTakesTheSmallestFormForEachLength) {
    // Lengths 1, 2, 4, 8 and 16 have codes of their own and need no length field. Others use one,
    // two or four length bytes, high byte first, placed before the type. The pairs 255 and 256,
    // and 65535 and 65536, sit on either side of each change.
    const std::vector<std::pair<uint32_t, Bytes>> cases = {
        {1, {0xd4, 99}},
        {2, {0xd5, 99}},
        {4, {0xd6, 99}},
        {8, {0xd7, 99}},
        {16, {0xd8, 99}},
        {3, {0xc7, 3, 99}},
        {17, {0xc7, 17, 99}},
        {255, {0xc7, 0xff, 99}},
        {256, {0xc8, 0x01, 0x00, 99}},
        {65535, {0xc8, 0xff, 0xff, 99}},
        {65536, {0xc9, 0x00, 0x01, 0x00, 0x00, 99}},
    };
    for (const auto& [length, header] : cases) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Lz4BlockCompression::ExtensionHeader(length), header);
    }
    // Longer blocks: a list long enough for ext 16 and one for ext 32.
    for (const auto& [count, code] : std::vector<std::pair<size_t, uint8_t>>{{8000, 0xc8}, {200000, 0xc9}}) {
        MOXPlayerDataData record;
        record.PurchasedDiceIndices.emplace();
        // Steps of 7919 give values that compress poorly, which keeps the blocks long enough for
        // the wider headers. From the ninth step on a value takes 5 bytes, so 200000 of them stay
        // just under the 1048576 bytes a reader accepts.
        for (size_t i = 0; i < count; ++i) record.PurchasedDiceIndices->push_back(static_cast<int32_t>(i * 7919));
        const Bytes encoding = MessagePackCodec::Encode(record);
        const Bytes stored = Lz4BlockCompression::CompressIfLarge(encoding);
        EXPECT_EQ(stored[0], code);
        EXPECT_EQ(Lz4BlockCompression::Decompress(stored), encoding);
    }
}

// Wraps `data` (length integer and block) in a chosen extension header.
Bytes Wrap(Bytes header, const Bytes& data) {
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

// LZ4_compressBound gives the largest size a block can reach, so compression into this buffer has
// room for any source; the result is then cut to its real size.
Bytes Block(const Bytes& source) {
    Bytes block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(source.size()))));
    const int size =
        LZ4_compress_default(reinterpret_cast<const char*>(source.data()), reinterpret_cast<char*>(block.data()),
                             static_cast<int>(source.size()), static_cast<int>(block.size()));
    block.resize(static_cast<size_t>(size));
    return block;
}

Bytes LengthAndBlock(int32_t stated, const Bytes& block) {
    // The cast keeps the bits, so -1 is stored as ff ff ff ff and can be written like any other
    // length.
    const auto u = static_cast<uint32_t>(stated);
    Bytes data{0xd2, static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
               static_cast<uint8_t>(u)};
    data.insert(data.end(), block.begin(), block.end());
    return data;
}

TEST(Lz4BlockCompression, ReadersAcceptAnyHeaderFormAndRefuseLiesAboutLengths) {
    const Bytes source = PlayerEncodingOfSize(100);
    const Bytes block = Block(source);
    const Bytes data = LengthAndBlock(100, block);
    const auto n = static_cast<uint32_t>(data.size());
    // The writer would use the one-byte length for data this short. The same data under the
    // two-byte and four-byte forms must be read just as well.
    EXPECT_EQ(
        Lz4BlockCompression::Decompress(Wrap({0xc8, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 99}, data)),
        source);
    EXPECT_EQ(Lz4BlockCompression::Decompress(
                  Wrap({0xc9, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 99}, data)),
              source);

    // The length has to fit in one byte. It does here: a block of 100 bytes takes at most 116, and
    // the length integer adds 5.
    auto ext8 = [](const Bytes& d) { return Wrap({0xc7, static_cast<uint8_t>(d.size()), 99}, d); };
    Bytes corrupted = block;
    // The first byte of an LZ4 block holds the lengths of the first literal run and match, so 0xff
    // makes the block claim more than it contains.
    corrupted[0] = 0xff;
    Bytes trailing = ext8(data);
    trailing.push_back(0);
    // Lengths 99 and 101 surround the true 100, so the size must match exactly. The run of zeros
    // beyond the bound makes a tiny, correct block: the writer accepts it, and the reader must
    // refuse it for its stated length. The cut extension keeps 10 bytes: header, length and two
    // bytes of the block.
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"stated length one short", ext8(LengthAndBlock(99, block))},
        {"stated length one long", ext8(LengthAndBlock(101, block))},
        {"stated length of two gigabytes", ext8(LengthAndBlock(INT32_MAX, block))},
        {"honest block of an encoding beyond the bound",
         Lz4BlockCompression::CompressIfLarge(Bytes(Lz4BlockCompression::MAX_UNCOMPRESSED_LENGTH + 1, 0x00))},
        {"negative stated length", ext8(LengthAndBlock(-1, block))},
        {"corrupted block", ext8(LengthAndBlock(100, corrupted))},
        {"bytes after the extension", trailing},
        {"extension cut short", Bytes(trailing.begin(), trailing.begin() + 10)},
        {"no length at all", Bytes{0xd4, 99, 0x00}},
    };
    for (const auto& [what, bytes] : bad) {
        SCOPED_TRACE(what);
        EXPECT_THROW(Lz4BlockCompression::Decompress(bytes), SaveFormatError);
    }
}

}  // namespace
}  // namespace ZAV::SaveSystem
