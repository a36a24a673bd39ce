#pragma once

#include "save/records/SaveField.h"

#include <cstdint>

namespace ZAV::SaveSystem {

// Stored fields of the last match's result: X(kind, key, name, type, default).
#define ZAV_SESSION_DATA_FIELDS(X)                  \
    X(SessionData, 0, WonLastSession, bool, false)  \
    X(SessionData, 1, LastSessionScore, int32_t, 0) \
    X(SessionData, 2, LastSessionOpponentScore, int32_t, 0)

// The result of the last finished match.
class ISessionDataData {
public:
    virtual ~ISessionDataData() = default;
    ZAV_SESSION_DATA_FIELDS(ZAV_SAVE_INTERFACE_ENTRY)
};

}  // namespace ZAV::SaveSystem
