#pragma once

#include "save/records/ESaveDataFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace ZAV::SaveSystem {

// Stored strings and lists tell "none" (nil in the file) from empty.
using SaveString = std::optional<std::string>;
using SaveIntList = std::optional<std::vector<int32_t>>;
using SaveStringList = std::optional<std::vector<SaveString>>;

// One row of a field table: the stored key (its position in the stored array), the name used in log
// lines and the member that holds the value. The tables drive the accessors, the codec and the copy
// of a loaded record, so each field is described in exactly one place.
template <typename Owner, typename T>
struct SaveField {
    using Type = T;
    int32_t Key;
    std::string_view Name;
    T Owner::*Member;
};

// A field of a record also has the id its setter announces.
template <typename Owner, typename T>
struct RecordField : SaveField<Owner, T> {
    ESaveDataFields Id;
};

}  // namespace ZAV::SaveSystem

// A record's fields are listed once, as X(kind, key, name, type, default) rows; these expand a list into
// the interface's accessors, the record's members and accessors, and the record's field table.
#define ZAV_SAVE_INTERFACE_ENTRY(kind, key, name, type, def) \
    virtual type Get##name() const = 0;                      \
    virtual void Set##name(type value) = 0;

#define ZAV_SAVE_MEMBER_ENTRY(kind, key, name, type, def) type name = def;

#define ZAV_SAVE_ACCESSOR_ENTRY(kind, key, name, type, def)                                                    \
    type Get##name() const override {                                                                          \
        return ReadStored(name, #name);                                                                        \
    }                                                                                                          \
    void Set##name(type value) override {                                                                      \
        WriteStored(name, std::move(value), ESaveDataFields::kind##_##name);                                   \
    }                                                                                                          \
    static_assert(                                                                                             \
        static_cast<int32_t>(ESaveDataFields::kind##_##name) == FirstFieldValue(ESaveDataTypes::kind) + (key), \
        "field id must be the record's first value plus the key");

#define ZAV_SAVE_TABLE_ENTRY(kind, key, name, type, def) \
    ::ZAV::SaveSystem::RecordField<Self, type>{{key, #name, &Self::name}, ESaveDataFields::kind##_##name},

#define ZAV_SAVE_ITEM_MEMBER_ENTRY(key, name, type, def) type name = def;
#define ZAV_SAVE_ITEM_TABLE_ENTRY(key, name, type, def) \
    ::ZAV::SaveSystem::SaveField<Self, type>{key, #name, &Self::name},

// The body of a record class: members, accessors and the field table.
#define ZAV_SAVE_RECORD_BODY(FIELDS)                     \
public:                                                  \
    FIELDS(ZAV_SAVE_MEMBER_ENTRY)                        \
    FIELDS(ZAV_SAVE_ACCESSOR_ENTRY)                      \
    static constexpr auto Fields() {                     \
        return std::tuple{FIELDS(ZAV_SAVE_TABLE_ENTRY)}; \
    }
