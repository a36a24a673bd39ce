#pragma once
// The stored form of the records: each record, and each promotion claim, is a MessagePack array with one
// element per field in key order. Integers and strings take their shortest forms, none is nil.

#include "save/format/SaveFormatError.h"
#include "save/records/SaveRecordTools.h"

#include <msgpack.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace ZAV::SaveSystem {

class MessagePackCodec {
public:
    // The encoding of a record.
    template <StoredValue T>
    static std::vector<uint8_t> Encode(const T& value) {
        std::vector<uint8_t> out;
        Sink sink{&out};
        msgpack::packer<Sink> packer(sink);
        PackValue(packer, value);
        return out;
    }

    // What a record's initial file holds whatever the record: the base record's encoding, an empty array.
    static std::vector<uint8_t> EncodeBaseSaveData() { return {0x90}; }

    // Decodes exactly one record from the whole buffer: none for nil, a record otherwise. Elements past the
    // record's fields are skipped and missing ones keep their defaults. Anything else (a malformed
    // buffer, a type or range mismatch, bytes left over) throws SaveFormatError.
    template <StoredValue T>
    static std::optional<T> Decode(std::span<const uint8_t> bytes) {
        msgpack::object_handle handle = Unpack(bytes);
        const msgpack::object& root = handle.get();
        if (root.type == msgpack::type::NIL) return std::nullopt;
        T value;
        UnpackValue(root, value);
        return value;
    }

    // Throws SaveFormatError unless the whole buffer is one nil or array value.
    static void CheckRecordShape(std::span<const uint8_t> bytes) {
        msgpack::object_handle handle = Unpack(bytes);
        const auto type = handle.get().type;
        if (type != msgpack::type::NIL && type != msgpack::type::ARRAY) throw SaveFormatError("not a record");
    }

private:
    struct Sink {
        std::vector<uint8_t>* out;
        void write(const char* data, size_t size) {
            out->insert(out->end(), reinterpret_cast<const uint8_t*>(data),
                        reinterpret_cast<const uint8_t*>(data) + size);
        }
    };
    using Packer = msgpack::packer<Sink>;

    // Parses one MessagePack value spanning the whole buffer, under limits that keep a hostile buffer
    // from asking for more memory than its own size justifies.
    static msgpack::object_handle Unpack(std::span<const uint8_t> bytes);

    template <StoredValue T>
    static void PackValue(Packer& packer, const T& value) {
        const bool extended = !ExtensionFieldsAtDefault(value);
        packer.pack_array(static_cast<uint32_t>(FieldCount<T>() + (extended ? ExtensionFieldCount<T>() : 0)));
        ForEachField<T>([&](const auto& field) { PackField(packer, value.*field.Member); });
        if (extended) ForEachExtensionField<T>([&](const auto& field) { PackField(packer, value.*field.Member); });
    }

    static void PackField(Packer& packer, bool value) { value ? packer.pack_true() : packer.pack_false(); }
    static void PackField(Packer& packer, int32_t value) { packer.pack_int32(value); }
    static void PackField(Packer& packer, int64_t value) { packer.pack_int64(value); }
    static void PackField(Packer& packer, const SaveString& value) {
        if (!value) {
            packer.pack_nil();
            return;
        }
        packer.pack_str(static_cast<uint32_t>(value->size()));
        packer.pack_str_body(value->data(), static_cast<uint32_t>(value->size()));
    }
    template <typename E>
    static void PackField(Packer& packer, const std::optional<std::vector<E>>& list) {
        if (!list) {
            packer.pack_nil();
            return;
        }
        packer.pack_array(static_cast<uint32_t>(list->size()));
        for (const E& element : *list) {
            if constexpr (StoredValue<E>) {
                PackValue(packer, element);
            } else {
                PackField(packer, element);
            }
        }
    }

    template <StoredValue T>
    static void UnpackValue(const msgpack::object& o, T& value) {
        if (o.type != msgpack::type::ARRAY) throw SaveFormatError("a record must be an array");
        const uint32_t count = o.via.array.size;
        auto read = [&](const auto& field) {
            if (static_cast<uint32_t>(field.Key) < count) UnpackField(o.via.array.ptr[field.Key], value.*field.Member);
        };
        ForEachField<T>(read);
        ForEachExtensionField<T>(read);
    }

    static void UnpackField(const msgpack::object& o, bool& out);
    static void UnpackField(const msgpack::object& o, int32_t& out);
    static void UnpackField(const msgpack::object& o, int64_t& out);
    static void UnpackField(const msgpack::object& o, SaveString& out);
    template <typename E>
    static void UnpackField(const msgpack::object& o, std::optional<std::vector<E>>& out) {
        if (o.type == msgpack::type::NIL) {
            out.reset();
            return;
        }
        if (o.type != msgpack::type::ARRAY) throw SaveFormatError("a list must be an array");
        std::vector<E> list;
        list.reserve(o.via.array.size);
        for (uint32_t i = 0; i < o.via.array.size; ++i) {
            const msgpack::object& element = o.via.array.ptr[i];
            if constexpr (StoredValue<E>) {
                // A claim stored as none carries no claim; keeping it out spares every reader a null test.
                if (element.type == msgpack::type::NIL) continue;
                E value;
                UnpackValue(element, value);
                list.push_back(std::move(value));
            } else {
                E value{};
                UnpackField(element, value);
                list.push_back(value);
            }
        }
        out = std::move(list);
    }
};

}  // namespace ZAV::SaveSystem
