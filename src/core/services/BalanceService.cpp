/*
 * Handles each change of gold in one order: check the amount, check the record, write the new
 * balance, then notify. A call to TrySpend or Add that is refused along the way leaves the record
 * untouched and sends no event. The publish methods only announce a figure and change nothing. The
 * balance lives in the player record alone; no copy is held here.
 */
#include "core/services/BalanceService.h"

#include "engine/core/Log.h"
#include "events/EventBus.h"
#include "save/records/IMOXPlayerDataData.h"

#include <algorithm>
#include <limits>

namespace ZAV::Runtime::Services {

namespace {
constexpr const char* CURRENCY = "gold";

// The spend and earn events carry 32-bit amounts; a larger amount is reported as the largest one rather
// than wrapping into a negative or unrelated figure.
int32_t ClampToInt32(int64_t amount) {
    // 3,000,000,000 is reported as 2,147,483,647; the balance itself still changes by the full
    // amount.
    return static_cast<int32_t>(
        std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

BalanceService::BalanceService(std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                               std::shared_ptr<Core::EventBus> eventBus)
    : _playerData(std::move(playerData)), _eventBus(std::move(eventBus)) {}

int64_t BalanceService::GetBalance() const {
    if (!_playerData) {
        Engine::Log::Warning("[BalanceService] PlayerData is not resolved; returning zero balance.");
        return 0;
    }
    return _playerData->GetGold();
}

bool BalanceService::TrySpend(int64_t amount, const std::string& itemName) {
    if (amount <= 0) {
        Engine::Log::Warning("[BalanceService] TrySpend called with non-positive amount (" + std::to_string(amount) +
                             ").");
        return false;
    }
    if (!_playerData) {
        Engine::Log::Warning("[BalanceService] PlayerData is not resolved; cannot spend.");
        return false;
    }
    const int64_t gold = _playerData->GetGold();
    // Too little gold is an ordinary answer, so it is not logged. With 100 gold, spending 100
    // succeeds and leaves 0, while 101 is refused.
    if (gold < amount) return false;
    const int64_t remaining = gold - amount;
    // Written before the events go out, so that a listener asking for the balance reads the new
    // one.
    _playerData->SetGold(remaining);
    if (_eventBus) {
        _eventBus->NotifyBalanceUpdated(remaining);
        _eventBus->NotifySpendVirtualCurrency(itemName, CURRENCY, ClampToInt32(amount));
    }
    return true;
}

void BalanceService::Add(int64_t amount, const std::string& itemName) {
    if (amount < 0) {
        Engine::Log::Warning("[BalanceService] Add called with negative amount (" + std::to_string(amount) +
                             "); call TrySpend instead.");
        return;
    }
    if (amount == 0) return;
    if (!_playerData) {
        Engine::Log::Warning("[BalanceService] PlayerData is not resolved; cannot add balance.");
        return;
    }
    const int64_t gold = _playerData->GetGold();
    // Compares by subtraction because gold + amount could itself overflow, which is undefined for
    // signed integers. With amount positive here the subtraction cannot: at 5 below the maximum,
    // adding 5 passes and adding 6 is refused.
    if (gold > std::numeric_limits<int64_t>::max() - amount) {
        Engine::Log::Warning("[BalanceService] Add of " + std::to_string(amount) + " to balance " +
                             std::to_string(gold) + " would overflow; balance left unchanged.");
        return;
    }
    const int64_t total = gold + amount;
    _playerData->SetGold(total);
    if (_eventBus) {
        _eventBus->NotifyBalanceUpdated(total);
        _eventBus->NotifyEarnVirtualCurrency(itemName, CURRENCY, ClampToInt32(amount));
    }
}

void BalanceService::PublishBalanceUpdated() {
    if (!_eventBus) return;
    // A missing record is announced as 0, without the warning that GetBalance gives.
    _eventBus->NotifyBalanceUpdated(_playerData ? _playerData->GetGold() : 0);
}

void BalanceService::PublishBalanceUpdated(int64_t balance) {
    if (_eventBus) _eventBus->NotifyBalanceUpdated(balance);
}

}  // namespace ZAV::Runtime::Services
