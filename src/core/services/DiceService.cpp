/*
 * Answers which dice faces are free, owned, selected or affordable, and buys and equips them. The
 * library passed to SetLibrary gives prices by index, while ownership and selection live in the
 * player record, which is asked on each query rather than cached here. A purchase goes from the
 * balance to the owned list and then to Equip, which announces the new selection on the event bus.
 * Until SetLibrary has stored a library no face counts as free, and buying is refused.
 */
#include "core/services/DiceService.h"

#include "config/DiceLibrarySO.h"
#include "core/services/IBalanceService.h"
#include "engine/core/Log.h"
#include "events/EventBus.h"
#include "save/records/IMOXPlayerDataData.h"

#include <algorithm>
#include <string>

namespace ZAV::Runtime::Services {

namespace {
// A record that has no list yet counts as an empty one.
bool Contains(const SaveSystem::SaveIntList& list, int32_t index) {
    return list && std::find(list->begin(), list->end(), index) != list->end();
}
}  // namespace

DiceService::DiceService(std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                         std::shared_ptr<IBalanceService> balanceService, std::shared_ptr<Core::EventBus> eventBus)
    : _playerData(std::move(playerData)), _balanceService(std::move(balanceService)), _eventBus(std::move(eventBus)) {}

bool DiceService::HasPlayerData(std::string_view cannot) const {
    if (_playerData) return true;
    Engine::Log::Warning("[DiceService] PlayerData is not resolved; " + std::string(cannot) + ".");
    return false;
}

void DiceService::SetLibrary(std::shared_ptr<const Core::DiceLibrarySO> library, bool recordFreeDice) {
    _library = std::move(library);
    if (!_library || !recordFreeDice || !HasPlayerData("cannot record the free dice as owned")) return;
    // The list is edited locally and written back only if something was added. With prices 0, 50,
    // 0 and owned {1}, the result is {1, 0, 2}; a repeat finds both free faces listed and writes
    // nothing.
    auto owned = _playerData->GetPurchasedDiceIndices();
    if (!owned) owned.emplace();
    bool appended = false;
    for (int32_t index = 0; index < _library->Count(); ++index) {
        const auto* dice = _library->GetDice(index);
        if (dice != nullptr && dice->Price <= 0 && !Contains(owned, index)) {
            owned->push_back(index);
            appended = true;
        }
    }
    if (appended) _playerData->SetPurchasedDiceIndices(std::move(owned));
}

int32_t DiceService::SelectedDiceIndex() const {
    if (!HasPlayerData("returning dice 0 as selected")) return 0;
    return _playerData->GetSelectedDiceIndex();
}

const std::vector<Core::DiceInfo>& DiceService::AllDice() const {
    // Static, so the returned reference stays valid when there is no library.
    static const std::vector<Core::DiceInfo> none;
    return _library ? _library->Dice() : none;
}

bool DiceService::IsFree(int32_t index) const {
    if (!_library) return false;
    const auto* dice = _library->GetDice(index);
    return dice != nullptr && dice->Price <= 0;
}

bool DiceService::IsPurchased(int32_t index) const {
    // Asked first so that free faces count as owned even without a player record.
    if (IsFree(index)) return true;
    if (!HasPlayerData("cannot tell purchased dice")) return false;
    return Contains(_playerData->GetPurchasedDiceIndices(), index);
}

bool DiceService::IsSelected(int32_t index) const {
    // Without the record even face 0 is not selected here, though SelectedDiceIndex falls back to
    // 0.
    if (!HasPlayerData("cannot tell the selected dice")) return false;
    return index == _playerData->GetSelectedDiceIndex();
}

bool DiceService::CanAfford(int32_t index) const {
    if (!_library) return false;
    const auto* dice = _library->GetDice(index);
    if (dice == nullptr) return false;
    if (!_balanceService) {
        Engine::Log::Warning("[DiceService] BalanceService is not resolved; cannot afford dice.");
        return false;
    }
    return _balanceService->GetBalance() >= dice->Price;
}

bool DiceService::TryPurchaseAndEquip(int32_t index) {
    if (index < 0 || !_library || index >= _library->Count()) return false;
    // Checked before spending: gold must never leave without the face being recorded.
    if (!HasPlayerData("cannot purchase or equip dice")) return false;
    if (!IsPurchased(index)) {
        const auto* dice = _library->GetDice(index);
        if (dice == nullptr) return false;
        if (!_balanceService) {
            Engine::Log::Warning("[DiceService] BalanceService is not resolved; cannot purchase dice.");
            return false;
        }
        if (!_balanceService->TrySpend(dice->Price, "dice_skin")) return false;
        auto owned = _playerData->GetPurchasedDiceIndices();
        if (!owned) owned.emplace();
        // Must be recorded before Equip, which checks ownership again and refuses an unlisted paid
        // face.
        owned->push_back(index);
        _playerData->SetPurchasedDiceIndices(std::move(owned));
    }
    Equip(index);
    return true;
}

void DiceService::Equip(int32_t index) {
    if (!HasPlayerData("cannot equip dice")) return;
    if (!IsPurchased(index)) {
        Engine::Log::Warning("[DiceService] Cannot equip dice " + std::to_string(index) + ": not purchased.");
        return;
    }
    _playerData->SetSelectedDiceIndex(index);
    // Sent after the record is written, and also when the face was already selected.
    if (_eventBus) _eventBus->NotifyDiceSelectionChanged(index);
}

}  // namespace ZAV::Runtime::Services
