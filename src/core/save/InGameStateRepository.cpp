#include "core/save/InGameStateRepository.h"

#include "save/records/ESaveStateType.h"
#include "save/records/MOXInGameStateData.h"

namespace ZAV::Runtime::Core {

InGameStateRepository::InGameStateRepository(std::shared_ptr<SaveSystem::ISaveSystemService> saveSystemService)
    : _saveSystemService(std::move(saveSystemService)) {}

SaveSystem::MOXInGameStateData* InGameStateRepository::GetData() {
    return _saveSystemService ? _saveSystemService->MOXInGameStateSaveData().get() : nullptr;
}

bool InGameStateRepository::HasSavedGame() {
    auto* record = GetData();
    // Read the field itself: the getter of an unloaded record logs an error, and an unloaded record
    // answers no saved match anyway.
    return record && record->IsLoaded && record->SaveStateType > 0;
}

void InGameStateRepository::ClearSavedGameState() {
    if (auto* record = GetData()) record->SetSaveStateType(static_cast<int32_t>(SaveSystem::ESaveStateType::Default));
}

}  // namespace ZAV::Runtime::Core
