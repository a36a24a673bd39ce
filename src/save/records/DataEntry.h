#pragma once

#include "save/records/EDataType.h"

#include <cstdint>
#include <string>

namespace ZAV::SaveSystem {

// Editor-side description of one save field, kept in the save configuration. The game never reads it.
struct DataEntry {
    std::string Key;
    EDataType ValueType = EDataType::INT;
    int32_t DefaultValueInt = 0;
    std::string DefaultValueString;
    float DefaultValueFloat = 0.f;
    bool DefaultValueBool = false;
    double DefaultValueDouble = 0.0;
    int64_t DefaultValueLong = 0;
    EDataType ListValueType = EDataType::INT;
    std::string CustomClassName;

    bool ShouldShowCustomClassName() const {
        return ValueType == EDataType::CUSTOM || (ValueType == EDataType::LIST && ListValueType == EDataType::CUSTOM);
    }
};

}  // namespace ZAV::SaveSystem
