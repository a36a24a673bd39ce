#include "save/format/MessagePackCodec.h"

namespace ZAV::SaveSystem {

namespace {
// Records nest at most three deep (record, list, claim); deeper values can only be skipped elements.
constexpr size_t MAX_DEPTH = 32;
}  // namespace

msgpack::object_handle MessagePackCodec::Unpack(std::span<const uint8_t> bytes) {
    if (bytes.empty()) throw SaveFormatError("empty MessagePack buffer");
    // Every element takes at least one byte, so no honest count exceeds the buffer's size.
    const size_t n = bytes.size();
    const msgpack::unpack_limit limit(n, n / 2, n, n, n, MAX_DEPTH);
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
