#pragma once
// Owned and equipped dice faces, kept in the player record; purchases go through the balance service.

#include "core/services/IDiceService.h"
#include "engine/di/Deps.h"

#include <memory>
#include <string_view>

namespace ZAV::SaveSystem {
class IMOXPlayerDataData;
}
namespace ZAV::Runtime::Core {
class EventBus;
class DiceLibrarySO;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {

class IBalanceService;

class DiceService : public IDiceService {
public:
    using Inject = Engine::Deps<Engine::Optional<SaveSystem::IMOXPlayerDataData>, IBalanceService,
                                Engine::Optional<Core::EventBus>>;

    // Any of them may be null. Without the player record every operation warns and gives a neutral answer
    // (no face owned beyond the free ones, none selected, nothing bought or equipped).
    DiceService(std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                std::shared_ptr<IBalanceService> balanceService, std::shared_ptr<Core::EventBus> eventBus);

    // Stores the library and, unless told not to, records every free face as owned (which needs the player
    // record loaded).
    void SetLibrary(std::shared_ptr<const Core::DiceLibrarySO> library, bool recordFreeDice = true);

    int32_t SelectedDiceIndex() const override;
    const std::vector<Core::DiceInfo>& AllDice() const override;
    bool IsPurchased(int32_t index) const override;
    bool IsSelected(int32_t index) const override;
    bool IsFree(int32_t index) const override;
    bool CanAfford(int32_t index) const override;
    bool TryPurchaseAndEquip(int32_t index) override;
    void Equip(int32_t index) override;

private:
    bool HasPlayerData(std::string_view cannot) const;

    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;
    std::shared_ptr<IBalanceService> _balanceService;
    std::shared_ptr<Core::EventBus> _eventBus;
    std::shared_ptr<const Core::DiceLibrarySO> _library;
};

}  // namespace ZAV::Runtime::Services
