// The record decoder: any bytes either fail cleanly or decode to a record that re-encodes to bytes which
// decode to the same record and re-encode identically. Byte 0 picks the record; the rest is a stored
// payload (plain or compressed).

#include "save/format/Lz4BlockCompression.h"
#include "save/format/MessagePackCodec.h"
#include "save/format/SaveFormatError.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using namespace ZAV::SaveSystem;

namespace {

template <typename T>
void RoundTrip(std::span<const uint8_t> bytes) {
    std::optional<T> first;
    try {
        first = MessagePackCodec::Decode<T>(Lz4BlockCompression::DecompressIfCompressed(bytes));
    } catch (const SaveFormatError&) {
        return;
    }
    if (!first) return;
    const std::vector<uint8_t> encoded = MessagePackCodec::Encode(*first);
    // Filled-in fields can make the re-encoding longer than the input (an empty claim array comes back
    // with its three fields); one beyond the bound is refused by the writer, so no stored form to check.
    if (encoded.size() > Lz4BlockCompression::MAX_UNCOMPRESSED_LENGTH) return;
    const std::vector<uint8_t> stored = Lz4BlockCompression::CompressIfLarge(encoded);
    const std::optional<T> second = MessagePackCodec::Decode<T>(Lz4BlockCompression::DecompressIfCompressed(stored));
    if (!second || !StoredFieldsEqual(*first, *second)) std::abort();
    if (MessagePackCodec::Encode(*second) != encoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 7) {
        case 0:
            RoundTrip<SessionDataData>(rest);
            break;
        case 1:
            RoundTrip<ShopData>(rest);
            break;
        case 2:
            RoundTrip<MOXAppSettingsData>(rest);
            break;
        case 3:
            RoundTrip<MOXInGameStateData>(rest);
            break;
        case 4:
            RoundTrip<MOXPlayerDataData>(rest);
            break;
        case 5:
            RoundTrip<MOXStatisticsData>(rest);
            break;
        default:
            RoundTrip<PromoItemData>(rest);
            break;
    }
    return 0;
}
