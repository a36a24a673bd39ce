#pragma once

#include "core/services/IInGameStateRepository.h"
#include "engine/di/Deps.h"
#include "save/service/ISaveSystemService.h"

#include <memory>

namespace ZAV::Runtime::Core {

class InGameStateRepository final : public IInGameStateRepository {
public:
    using Inject = Engine::Deps<Engine::Optional<SaveSystem::ISaveSystemService>>;

    // A null service means no record: no saved match, and clearing does nothing.
    explicit InGameStateRepository(std::shared_ptr<SaveSystem::ISaveSystemService> saveSystemService);

    SaveSystem::MOXInGameStateData* GetData() override;
    bool HasSavedGame() override;
    void ClearSavedGameState() override;

private:
    std::shared_ptr<SaveSystem::ISaveSystemService> _saveSystemService;
};

}  // namespace ZAV::Runtime::Core
