#pragma once
// Generic operations over the field tables of the records and of PromoItemData.

#include "save/records/MOXAppSettingsData.h"
#include "save/records/MOXInGameStateData.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/MOXStatisticsData.h"
#include "save/records/SessionDataData.h"
#include "save/records/ShopData.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

namespace ZAV::SaveSystem {

template <typename T>
concept StoredValue = requires {
    T::Fields();
};

template <typename T>
concept StoredRecord = StoredValue<T> && std::is_base_of_v<BaseSaveData, T>;

template <typename T>
inline constexpr bool IsStoredList = false;
template <typename E>
inline constexpr bool IsStoredList<std::optional<std::vector<E>>> = true;

template <StoredValue T>
constexpr size_t FieldCount() {
    return std::tuple_size_v<decltype(T::Fields())>;
}

// Calls `visit(field)` for every row of T's table, in key order.
template <StoredValue T, typename Visit>
constexpr void ForEachField(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, T::Fields());
}

// A record may keep fields beyond the shared layout: listed apart in `ExtensionFields()`, keyed after its
// fields, and stored only when one of them differs from its default (a record without them keeps the
// shared layout byte for byte, and a reader of that layout skips them as extra elements).
template <typename T>
concept HasExtensionFields = requires {
    T::ExtensionFields();
};

template <StoredValue T>
constexpr size_t ExtensionFieldCount() {
    if constexpr (HasExtensionFields<T>) {
        return std::tuple_size_v<decltype(T::ExtensionFields())>;
    } else {
        return 0;
    }
}

template <StoredValue T, typename Visit>
constexpr void ForEachExtensionField(Visit&& visit) {
    if constexpr (HasExtensionFields<T>) {
        std::apply([&](const auto&... field) { (visit(field), ...); }, T::ExtensionFields());
    }
}

// Whether every extension field of `value` holds its default, so that none needs storing.
template <StoredValue T>
bool ExtensionFieldsAtDefault(const T& value) {
    if constexpr (!HasExtensionFields<T>) {
        return true;
    } else {
        static const T defaults{};
        bool same = true;
        ForEachExtensionField<T>(
            [&](const auto& field) { same = same && value.*field.Member == defaults.*field.Member; });
        return same;
    }
}

namespace Detail {
template <StoredValue T>
constexpr bool KeysRunFromZero() {
    int32_t expected = 0;
    bool ok = true;
    ForEachField<T>([&](const auto& field) { ok = ok && field.Key == expected++; });
    ForEachExtensionField<T>([&](const auto& field) { ok = ok && field.Key == expected++; });
    return ok;
}
}  // namespace Detail

static_assert(Detail::KeysRunFromZero<PromoItemData>());
static_assert(Detail::KeysRunFromZero<ShopData>());
static_assert(Detail::KeysRunFromZero<SessionDataData>());
static_assert(Detail::KeysRunFromZero<MOXAppSettingsData>());
static_assert(Detail::KeysRunFromZero<MOXInGameStateData>());
static_assert(Detail::KeysRunFromZero<MOXPlayerDataData>());
static_assert(Detail::KeysRunFromZero<MOXStatisticsData>());

// The stored fields of two values are equal (the flags and version are not compared).
template <StoredValue T>
bool StoredFieldsEqual(const T& a, const T& b) {
    bool equal = true;
    ForEachField<T>([&](const auto& field) { equal = equal && a.*field.Member == b.*field.Member; });
    ForEachExtensionField<T>([&](const auto& field) { equal = equal && a.*field.Member == b.*field.Member; });
    return equal;
}

// What a load does with a record read from its file: every stored field is copied into the live
// record, a list read as none becomes an empty list, and the live record takes over the read record's
// dirty flag and version and counts as loaded. Raises no change notification.
template <StoredRecord T>
void CopyLoadedRecord(const T& read, T& live) {
    auto copy = [&](const auto& field) {
        using V = typename std::decay_t<decltype(field)>::Type;
        live.*field.Member = read.*field.Member;
        if constexpr (IsStoredList<V>) {
            if (!(live.*field.Member)) (live.*field.Member).emplace();
        }
    };
    ForEachField<T>(copy);
    ForEachExtensionField<T>(copy);
    live.IsDirty = read.IsDirty;
    live.Version = read.Version;
    live.IsLoaded = true;
}

// The records in the order in which the save service lists, creates, loads and saves them.
using AllSaveRecords =
    std::tuple<SessionDataData, ShopData, MOXAppSettingsData, MOXInGameStateData, MOXPlayerDataData, MOXStatisticsData>;

}  // namespace ZAV::SaveSystem
