#pragma once

#include "engine/core/Event.h"
#include "save/records/ESaveDataFields.h"
#include "save/records/ESaveDataTypes.h"

namespace ZAV::SaveSystem {

// Raised by every record setter, on the setter's thread (the main thread), after the value is stored.
// Loading a record raises nothing.
inline Engine::Event<ESaveDataTypes, ESaveDataFields> OnSaveValueChanged;

}  // namespace ZAV::SaveSystem
