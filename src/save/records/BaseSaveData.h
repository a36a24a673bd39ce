#pragma once

#include <cstdint>

namespace ZAV::SaveSystem {

// State every record carries beside its stored fields; none of it is written to the files.
class BaseSaveData {
public:
    BaseSaveData() = default;
    BaseSaveData(const BaseSaveData&) = default;
    BaseSaveData& operator=(const BaseSaveData&) = default;
    virtual ~BaseSaveData() = default;

    // The record holds the values read from its file; getters answer only then.
    bool IsLoaded = false;
    // The record changed since it was last read or written.
    bool IsDirty = false;
    int32_t Version = 0;
};

}  // namespace ZAV::SaveSystem
