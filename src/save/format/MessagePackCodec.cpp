#include "save/format/MessagePackCodec.h"

namespace ZAV::SaveSystem {

namespace {
// Records nest at most three deep (record, list, claim); deeper values can only be skipped elements.
constexpr size_t MAX_DEPTH = 32;

uint64_t ReadBigEndian(std::span<const uint8_t> bytes, size_t offset, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = (value << 8) | bytes[offset + i];
    return value;
}

// The parser reserves room for a container's elements when it meets the header, before it reads them,
// and its limits bound each container alone, so nested headers could each claim the whole buffer and
// together reserve many times its size. Before parsing, walk the values and refuse a buffer whose
// containers claim more elements than it has bytes left (every element takes at least one byte). Other
// faults are left for the parser to report.
void CheckClaimsFitTheBuffer(std::span<const uint8_t> bytes) {
    const size_t n = bytes.size();
    uint64_t pending = 1;  // values still to be read
    size_t pos = 0;
    while (pending > 0 && pos < n) {
        --pending;
        const uint8_t code = bytes[pos++];
        uint64_t body = 0;        // bytes after the header
        size_t lengthBytes = 0;   // size of a big-endian length or count after the code
        uint64_t perElement = 0;  // values per counted element: 1 for arrays, 2 for maps, 0 for no container
        if (code >= 0x80 && code <= 0x8f) {
            pending += 2u * (code & 0x0fu);
        } else if (code >= 0x90 && code <= 0x9f) {
            pending += code & 0x0fu;
        } else if (code >= 0xa0 && code <= 0xbf) {
            body = code & 0x1fu;
        } else if (code >= 0xc4 && code <= 0xc6) {
            lengthBytes = size_t{1} << (code - 0xc4);  // bin
        } else if (code >= 0xc7 && code <= 0xc9) {
            lengthBytes = size_t{1} << (code - 0xc7);  // ext: the type byte follows the length
            body = 1;
        } else if (code == 0xca || code == 0xcb) {
            body = code == 0xca ? 4 : 8;
        } else if (code >= 0xcc && code <= 0xd3) {
            body = uint64_t{1} << ((code - 0xcc) % 4);  // unsigned and signed integers
        } else if (code >= 0xd4 && code <= 0xd8) {
            body = 1 + (uint64_t{1} << (code - 0xd4));  // fixext: type byte and data
        } else if (code >= 0xd9 && code <= 0xdb) {
            lengthBytes = size_t{1} << (code - 0xd9);  // str
        } else if (code >= 0xdc && code <= 0xdf) {
            lengthBytes = code % 2 == 0 ? 2 : 4;
            perElement = code <= 0xdd ? 1 : 2;
        } else if (code == 0xc1) {
            return;  // never used; the parser refuses it
        }
        if (lengthBytes > 0) {
            if (n - pos < lengthBytes) return;
            const uint64_t length = ReadBigEndian(bytes, pos, lengthBytes);
            pos += lengthBytes;
            if (perElement > 0) {
                pending += length * perElement;
            } else {
                body += length;
            }
        }
        if (pending > n - pos) {
            throw SaveFormatError("MessagePack containers claim more elements than the buffer holds");
        }
        if (body > n - pos) return;
        pos += static_cast<size_t>(body);
    }
}
}  // namespace

msgpack::object_handle MessagePackCodec::Unpack(std::span<const uint8_t> bytes) {
    if (bytes.empty()) throw SaveFormatError("empty MessagePack buffer");
    // Every element takes at least one byte, so no honest count exceeds the buffer's size.
    const size_t n = bytes.size();
    const msgpack::unpack_limit limit(n, n / 2, n, n, n, MAX_DEPTH);
    CheckClaimsFitTheBuffer(bytes);
    size_t offset = 0;
    msgpack::object_handle handle;
    try {
        handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), n, offset, nullptr, nullptr, limit);
    } catch (const msgpack::insufficient_bytes&) {
        throw SaveFormatError("MessagePack buffer ends inside a value");
    } catch (const msgpack::size_overflow&) {
        throw SaveFormatError("MessagePack value exceeds its limits");
    } catch (const msgpack::unpack_error& error) {
        throw SaveFormatError(std::string("malformed MessagePack: ") + error.what());
    }
    if (offset != n) throw SaveFormatError("trailing bytes after the MessagePack value");
    return handle;
}

void MessagePackCodec::UnpackField(const msgpack::object& o, bool& out) {
    if (o.type != msgpack::type::BOOLEAN) throw SaveFormatError("expected a boolean");
    out = o.via.boolean;
}

void MessagePackCodec::UnpackField(const msgpack::object& o, int32_t& out) {
    if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= static_cast<uint64_t>(INT32_MAX)) {
        out = static_cast<int32_t>(o.via.u64);
    } else if (o.type == msgpack::type::NEGATIVE_INTEGER && o.via.i64 >= INT32_MIN) {
        out = static_cast<int32_t>(o.via.i64);
    } else {
        throw SaveFormatError("expected a 32-bit integer");
    }
}

void MessagePackCodec::UnpackField(const msgpack::object& o, int64_t& out) {
    if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= static_cast<uint64_t>(INT64_MAX)) {
        out = static_cast<int64_t>(o.via.u64);
    } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        out = o.via.i64;
    } else {
        throw SaveFormatError("expected a 64-bit integer");
    }
}

void MessagePackCodec::UnpackField(const msgpack::object& o, SaveString& out) {
    if (o.type == msgpack::type::NIL) {
        out.reset();
    } else if (o.type == msgpack::type::STR) {
        out = std::string(o.via.str.ptr, o.via.str.size);
    } else {
        throw SaveFormatError("expected a string");
    }
}

}  // namespace ZAV::SaveSystem
