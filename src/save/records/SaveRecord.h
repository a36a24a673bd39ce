#pragma once

#include "engine/core/Log.h"
#include "save/records/BaseSaveData.h"
#include "save/records/ESaveDataFields.h"
#include "save/records/ESaveDataTypes.h"
#include "save/records/SaveField.h"
#include "save/records/SaveSystemEvents.h"

#include <string>
#include <string_view>
#include <utility>

namespace ZAV::SaveSystem {

// Common accessor behaviour of the six records.
template <ESaveDataTypes K>
class SaveRecord : public BaseSaveData {
public:
    static constexpr ESaveDataTypes Kind = K;

protected:
    // Before the load a getter logs the early read and answers the zero of its type (false, 0, none),
    // not the record's default.
    template <typename T>
    T ReadStored(const T& field, std::string_view name) const {
        if (!IsLoaded) {
            Engine::Log::Error(std::string(name) + " is not loaded yet! Returning default value.");
            return T{};
        }
        return field;
    }

    template <typename T>
    void WriteStored(T& field, T value, ESaveDataFields id) {
        field = std::move(value);
        IsDirty = true;
        OnSaveValueChanged.Invoke(K, id);
    }
};

}  // namespace ZAV::SaveSystem
