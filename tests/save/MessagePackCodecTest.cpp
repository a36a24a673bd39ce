/*
 * Tests the MessagePack encoding of save records, in which a record is an array of its fields in a
 * fixed order. Known byte strings pin the layout and the shortest form of each value, and round
 * trips go through the stored form, compressed where large. Decoding is lenient about the number
 * of elements, so shorter and longer arrays still load, but strict about kinds and ranges: a
 * mismatch throws SaveFormatError instead of giving a partial record. Headers that claim more
 * elements than the buffer can hold are refused before parsing.
 */
#include "save/format/JsonFileManager.h"
#include "save/format/Lz4BlockCompression.h"
#include "save/format/MessagePackCodec.h"

#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace ZAV::SaveSystem {
namespace {

using Testing::FromHex;
using Bytes = std::vector<uint8_t>;

// 0x99 opens an array of nine. Then come the name as a six-letter string, the level 1, four zeros
// with Gold as the third, false, another zero and an empty list. The base data is an empty array,
// which any record type reads as its defaults.
TEST(MessagePackCodec, DefaultPlayerRecordIsTheSixteenKnownBytes) {
    EXPECT_EQ(MessagePackCodec::Encode(MOXPlayerDataData{}),
              FromHex("99 a6 50 6c 61 79 65 72 01 00 00 00 00 c2 00 90"));
    EXPECT_EQ(MessagePackCodec::EncodeBaseSaveData(), Bytes{0x90});
}

// The granted store orders follow the shared fields only while there are any, so every other record
// keeps the shared layout above, and a record of that layout loads with none.
TEST(MessagePackCodec, GrantedOrderIdsFollowTheSharedFieldsOnlyWhileThereAreAny) {
    MOXPlayerDataData player;
    player.GrantedOrderIds = std::vector<SaveString>{"local-1"};
    const Bytes encoding = MessagePackCodec::Encode(player);
    // The first byte grows from 0x99 to 0x9a, for ten elements, and the list of one string comes
    // last; the bytes between are those of the default record.
    EXPECT_EQ(encoding, FromHex("9a a6 50 6c 61 79 65 72 01 00 00 00 00 c2 00 90 91 a7 6c 6f 63 61 6c 2d 31"));
    auto decoded = MessagePackCodec::Decode<MOXPlayerDataData>(encoding);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GrantedOrderIds, player.GrantedOrderIds);
    EXPECT_TRUE(StoredFieldsEqual(*decoded, player));

    // An empty list is left out altogether, so the encoding goes back to nine elements.
    player.GrantedOrderIds->clear();
    EXPECT_EQ(MessagePackCodec::Encode(player), MessagePackCodec::Encode(MOXPlayerDataData{}));
    MOXPlayerDataData live;
    live.GrantedOrderIds = std::vector<SaveString>{"stale"};
    // The loaded record has no order element, and copying it must clear the stale entry in the
    // live record, not keep it.
    CopyLoadedRecord(*MessagePackCodec::Decode<MOXPlayerDataData>(MessagePackCodec::Encode(MOXPlayerDataData{})), live);
    EXPECT_EQ(live.GetGrantedOrderIds(), SaveStringList{std::in_place});
}

// The player record's Gold (int64) starts at byte 11 and its name at byte 1: shortest forms of both.
TEST(MessagePackCodec, IntegersAndStringsTakeTheirShortestForms) {
    // Zero and above use the unsigned forms, so 255 still fits in one byte after its code. Below
    // zero the signed forms apply: -32 is the last value held in a single byte, and -33 needs a
    // code and a byte. The other values sit where the next wider form begins.
    const std::vector<std::pair<int64_t, std::string>> golds = {
        {0, "00"},
        {127, "7f"},
        {128, "cc 80"},
        {255, "cc ff"},
        {256, "cd 01 00"},
        {65536, "ce 00 01 00 00"},
        {4294967296, "cf 00 00 00 01 00 00 00 00"},
        {-1, "ff"},
        {-32, "e0"},
        {-33, "d0 df"},
        {-129, "d1 ff 7f"},
        {-32769, "d2 ff ff 7f ff"},
        {INT64_MIN, "d3 80 00 00 00 00 00 00 00"},
    };
    for (const auto& [gold, hex] : golds) {
        SCOPED_TRACE(gold);
        MOXPlayerDataData record;
        record.Gold = gold;
        const Bytes encoding = MessagePackCodec::Encode(record);
        const Bytes expected = FromHex(hex);
        // Guards the slice below, which would otherwise run past the end of a short encoding.
        ASSERT_GE(encoding.size(), 11 + expected.size());
        EXPECT_EQ(Bytes(encoding.begin() + 11, encoding.begin() + 11 + static_cast<long>(expected.size())), expected);
    }
    // Only the string header is compared, as the text follows it. Length 31 is the last that fits
    // into the header byte itself.
    const std::vector<std::pair<size_t, std::string>> names = {
        {0, "a0"}, {31, "bf"}, {32, "d9 20"}, {255, "d9 ff"}, {256, "da 01 00"}, {65536, "db 00 01 00 00"}};
    for (const auto& [length, hex] : names) {
        SCOPED_TRACE(length);
        MOXPlayerDataData record;
        record.PlayerName = std::string(length, 'x');
        const Bytes encoding = MessagePackCodec::Encode(record);
        const Bytes expected = FromHex(hex);
        EXPECT_EQ(Bytes(encoding.begin() + 1, encoding.begin() + 1 + static_cast<long>(expected.size())), expected);
    }
    MOXPlayerDataData none;
    none.PlayerName.reset();
    none.PurchasedDiceIndices.reset();
    // A missing name or list is written as nil (c0), distinct from the empty string a0 and the
    // empty list 90.
    EXPECT_EQ(MessagePackCodec::Encode(none), FromHex("99 c0 01 00 00 00 00 c2 00 c0"));
}

template <typename T>
void ExpectStoredRoundTrip(const T& record) {
    // EncodeStored compresses large encodings only, so the bytes pass through
    // DecompressIfCompressed before decoding, which covers both cases with one helper.
    const Bytes stored = JsonFileManager::EncodeStored(record);
    const auto decoded = MessagePackCodec::Decode<T>(Lz4BlockCompression::DecompressIfCompressed(stored));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(StoredFieldsEqual(*decoded, record));
}

TEST(MessagePackCodec, EveryRecordRoundTripsWithNullsEmptiesExtremesAndLongLists) {
    // 70000 elements need the array header with a four-byte count, as 65535 is the most the
    // two-byte one can state. The values run from -35000 to 34999 and so pass through integer
    // forms of several widths on both sides of zero.
    std::vector<int32_t> longList(70000);
    std::iota(longList.begin(), longList.end(), -35000);

    ShopData shop;
    // A missing string, an empty one and the smallest int32 stand together in one item, so mixing
    // up null and empty would be noticed.
    shop.PromoItems =
        std::vector<PromoItemData>{{std::nullopt, "", INT32_MIN}, {"daily", "2026-12-27T11:00:00.0000000Z", 7}};
    ExpectStoredRoundTrip(shop);
    shop.PromoItems.reset();
    ExpectStoredRoundTrip(shop);
    shop.PromoItems = std::vector<PromoItemData>(5000, PromoItemData{"weekly", std::nullopt, INT32_MAX});
    ExpectStoredRoundTrip(shop);

    SessionDataData session;
    session.WonLastSession = true;
    session.LastSessionScore = INT32_MAX;
    session.LastSessionOpponentScore = INT32_MIN;
    ExpectStoredRoundTrip(session);

    MOXAppSettingsData settings;
    settings.Music = false;
    ExpectStoredRoundTrip(settings);

    MOXInGameStateData inGame;
    inGame.LastDiceRoll.reset();
    inGame.PlayerOpenTiles = std::vector<int32_t>{};
    inGame.OpponentOpenTiles = longList;
    inGame.PlayerName = std::string(300, 'p');
    inGame.OpponentName.reset();
    inGame.RemainingDiceValue = -1;
    ExpectStoredRoundTrip(inGame);

    MOXPlayerDataData player;
    player.Gold = INT64_MAX;
    player.PlayerName = "";
    player.PurchasedDiceIndices = longList;
    ExpectStoredRoundTrip(player);

    MOXStatisticsData statistics;
    statistics.Highscore = 1;
    statistics.TotalZenrunCount = -70000;
    ExpectStoredRoundTrip(statistics);
}

TEST(MessagePackCodec, ExtraElementsAreSkippedMissingOnesKeepDefaultsAndNilMeansNone) {
    // Session record with two unknown trailing elements of other kinds: a map and a nested array.
    auto longer = MessagePackCodec::Decode<SessionDataData>(
        FromHex("95 c3 05 06 81 a1 6b c0 92 91 c0 cb 3f f0 00 00 00 00 00 00"));
    ASSERT_TRUE(longer);
    EXPECT_TRUE(longer->WonLastSession);
    EXPECT_EQ(longer->LastSessionOpponentScore, 6);

    // Two elements only: a nil name and level 7. The nil overrides the default name, while fields
    // after the level are absent and keep their defaults.
    auto shorter = MessagePackCodec::Decode<MOXPlayerDataData>(FromHex("92 c0 07"));
    ASSERT_TRUE(shorter);
    EXPECT_FALSE(shorter->PlayerName.has_value());
    EXPECT_EQ(shorter->Level, 7);
    EXPECT_TRUE(StoredFieldsEqual(*MessagePackCodec::Decode<MOXStatisticsData>(Bytes{0x90}), MOXStatisticsData{}));

    auto nilList = MessagePackCodec::Decode<MOXPlayerDataData>(FromHex("99 a0 01 00 00 00 00 c2 00 c0"));
    ASSERT_TRUE(nilList);
    EXPECT_FALSE(nilList->PurchasedDiceIndices.has_value());
    EXPECT_EQ(nilList->PlayerName, "");

    // A nil in place of the whole record is not an error: the result is simply empty, unlike the
    // malformed buffers below, which throw.
    EXPECT_FALSE(MessagePackCodec::Decode<ShopData>(Bytes{0xc0}).has_value());
}

TEST(MessagePackCodec, MalformedOrMismatchedBuffersFailTheWholeDecode) {
    // Elements before the faulty one are valid, so each case fails for the reason it names. The
    // range cases lie one step outside: 2147483648 and -2147483649 for int32, and 2 to the power
    // 63 for int64. The float is exactly 1.0 and is still refused, because no conversion between
    // kinds takes place.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not an array", "81 00 00"},
        {"string where an int32 belongs", "92 c0 a1 31"},
        {"int32 field beyond its range", "92 c0 ce 80 00 00 00"},
        {"int32 field below its range", "92 c0 d3 ff ff ff ff 7f ff ff ff"},
        {"int64 field beyond its range", "95 c0 01 00 00 cf 80 00 00 00 00 00 00 00"},
        {"float in an integer field", "92 c0 cb 3f f0 00 00 00 00 00 00"},
        {"integer in a bool field", "97 c0 01 00 00 00 00 00"},
        {"string in a list of integers", "99 c0 01 00 00 00 00 c2 00 91 a1 31"},
        {"binary in a string field", "91 c4 01 41"},
        {"trailing bytes after the record", "90 00"},
        {"buffer ends inside the record", "93 c0 01"},
        {"array header claiming four billion elements", "dd ff ff ff ff 00"},
        {"string header longer than the buffer", "91 db 7f ff ff ff 41"},
    };
    for (const auto& [what, hex] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(MessagePackCodec::Decode<MOXPlayerDataData>(FromHex(hex)), SaveFormatError);
    }
    // A complete MessagePack value, 200 arrays inside one another around a nil, must end in the
    // same exception type as the other cases.
    Bytes deep(200, 0x91);
    deep.push_back(0xc0);
    EXPECT_THROW(MessagePackCodec::Decode<MOXPlayerDataData>(deep), SaveFormatError);
}

// The parser makes room for a container's elements on its header. Each of these nested headers claims
// almost the whole buffer, so together they claim far more elements than there are bytes; such a buffer
// must be refused on its headers, before the parser reserves room for every claim (32 nested claims of
// a 16 MB decompressed payload would reserve gigabytes).
TEST(MessagePackCodec, NestedClaimsBeyondTheBufferAreRefusedBeforeParsing) {
    const size_t size = 1 << 16;
    Bytes nested;
    for (int level = 0; level < 8; ++level) {
        // Each claim is 65472 elements. Even after all eight headers, 40 bytes, 65496 bytes
        // remain, so no single claim is too large by itself; only their sum, 523776, exceeds the
        // buffer.
        const auto claim = static_cast<uint32_t>(size - 64);
        nested.insert(nested.end(), {0xdd, static_cast<uint8_t>(claim >> 24), static_cast<uint8_t>(claim >> 16),
                                     static_cast<uint8_t>(claim >> 8), static_cast<uint8_t>(claim)});
    }
    nested.resize(size, 0x00);
    try {
        MessagePackCodec::Decode<MOXPlayerDataData>(nested);
        ADD_FAILURE() << "decoded";
    } catch (const SaveFormatError& error) {
        // The text is compared because a plain kind mismatch throws the same type; this message
        // shows that the element count was the reason.
        EXPECT_EQ(std::string(error.what()), "MessagePack containers claim more elements than the buffer holds");
    }

    // Claims that the bytes can honour still decode: a list that fills the buffer to its last byte.
    Bytes full = FromHex("99 a0 01 00 00 00 00 c2 00 dd 00 00 ff f0");
    full.resize(full.size() + 0xfff0, 0x05);
    const auto record = MessagePackCodec::Decode<MOXPlayerDataData>(full);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->PurchasedDiceIndices->size(), 0xfff0u);
}

}  // namespace
}  // namespace ZAV::SaveSystem
