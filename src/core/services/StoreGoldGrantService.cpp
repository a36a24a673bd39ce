/*
 * Turns a store order into gold through coroutines that suspend on the save service. FulfilAsync
 * joins a repeated order to the grant already running for it, or starts GrantAsync, which waits
 * for the records, checks the granted list, looks up the amount, tells listeners, adds the gold
 * and saves. ForgetOrdersAsync trims that same list when the pending orders are fetched. Each
 * coroutine takes a lifetime token before its first wait and touches no member afterwards once the
 * service is gone.
 */
#include "core/services/StoreGoldGrantService.h"

#include "core/services/IBalanceService.h"
#include "engine/core/Log.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"

#include <algorithm>

namespace ZAV::Runtime::Services {

using ThirdParty::EPurchaseFulfilment;

namespace {
// Returns a copy, so callers can edit it and write it back; an absent list reads as empty.
std::vector<SaveSystem::SaveString> GrantedList(const SaveSystem::IMOXPlayerDataData& player) {
    SaveSystem::SaveStringList list = player.GetGrantedOrderIds();
    return list ? *list : std::vector<SaveSystem::SaveString>{};
}
}  // namespace

StoreGoldGrantService::StoreGoldGrantService(std::shared_ptr<IBalanceService> balance,
                                             std::shared_ptr<SaveSystem::ISaveSystemService> save,
                                             std::shared_ptr<SaveSystem::IMOXPlayerDataData> player,
                                             GoldAmountLookup goldOf)
    : _balance(std::move(balance)), _save(std::move(save)), _player(std::move(player)), _goldOf(std::move(goldOf)) {}

StoreGoldGrantService::~StoreGoldGrantService() {
    // Grants may still be suspended here; when they resume, their tokens tell them not to touch
    // the members.
    _lifetime.End();
}

bool StoreGoldGrantService::IsGranted(const std::string& orderId) const {
    if (_player == nullptr) return false;
    const auto list = GrantedList(*_player);
    return std::find(list.begin(), list.end(), SaveSystem::SaveString(orderId)) != list.end();
}

Engine::Task<EPurchaseFulfilment> StoreGoldGrantService::FulfilAsync(const std::string& orderId,
                                                                     const std::string& productId) {
    const auto life = _lifetime.Token();
    // The parameters are references that the caller may drop while this waits, so the id is copied
    // before the first suspension.
    const std::string id = orderId;
    if (auto running = _inFlight.find(id); running != _inFlight.end()) {
        // The same order again while its first grant is being saved: it must not be confirmed before
        // that save is known to have succeeded.
        const Engine::Task<EPurchaseFulfilment> first = running->second;
        const EPurchaseFulfilment outcome = co_await first;
        // A waiter sees success as AlreadyGranted, since the first delivery did the granting.
        // GrantedNotKept becomes NotGranted, so the repeat is not confirmed on an unsaved grant.
        const bool kept = outcome == EPurchaseFulfilment::Granted || outcome == EPurchaseFulfilment::AlreadyGranted;
        co_return kept ? EPurchaseFulfilment::AlreadyGranted : EPurchaseFulfilment::NotGranted;
    }
    Engine::Task<EPurchaseFulfilment> grant = GrantAsync(id, productId);
    // A grant that finished without suspending has no save to wait for and is not listed; the
    // erase below then removes nothing.
    if (!grant.IsCompleted()) _inFlight.emplace(id, grant);
    const EPurchaseFulfilment outcome = co_await grant;
    if (life) _inFlight.erase(id);
    co_return outcome;
}

Engine::Task<EPurchaseFulfilment> StoreGoldGrantService::GrantAsync(std::string orderId, std::string productId) {
    const auto life = _lifetime.Token();
    if (_save == nullptr || _player == nullptr || _balance == nullptr || !_goldOf) {
        Engine::Log::Warning("[StoreGold] Order " + orderId +
                             " is left pending: without the save records and the shop catalogue its gold could "
                             "not be kept.");
        co_return EPurchaseFulfilment::NotGranted;
    }
    // An order from an earlier run can arrive before the records are read; granting into the defaults
    // would be overwritten by the load.
    co_await _save->WaitUntilAllDataLoaded();
    if (!life) co_return EPurchaseFulfilment::NotGranted;
    if (IsGranted(orderId)) {
        Engine::Log::Info("[StoreGold] Order " + orderId + " was granted before; it is only confirmed.");
        co_return EPurchaseFulfilment::AlreadyGranted;
    }

    const std::optional<int64_t> amount = _goldOf(productId);
    // An unknown product or an amount of 0 ends here with no listener call, balance change,
    // recorded id or save.
    if (!amount || *amount <= 0) {
        Engine::Log::Warning("[StoreGold] No gold pack is named " + productId + "; order " + orderId +
                             " grants no gold.");
        co_return EPurchaseFulfilment::Granted;
    }

    // A std::exception from a listener is logged and the grant goes on.
    try {
        _granting.Invoke(StoreGoldGrant{orderId, productId, *amount});
    } catch (const std::exception& e) {
        Engine::Log::Error("[StoreGold] A listener of the grant failed: " + std::string(e.what()));
    }
    // Nothing suspends between adding the gold and recording the id, so both are in place before
    // the one save starts.
    _balance->Add(*amount, productId);
    auto granted = GrantedList(*_player);
    granted.emplace_back(orderId);
    _player->SetGrantedOrderIds(std::move(granted));

    const bool saved = co_await _save->SaveAllData(false);
    if (!life) co_return EPurchaseFulfilment::NotGranted;
    if (!saved) {
        Engine::Log::Warning("[StoreGold] The save after granting order " + orderId +
                             " failed; the order stays pending until a later start.");
        co_return EPurchaseFulfilment::GrantedNotKept;
    }
    co_return EPurchaseFulfilment::Granted;
}

void StoreGoldGrantService::OnPendingOrdersFetched(const std::vector<std::string>& pendingOrderIds) {
    ForgetOrdersAsync(pendingOrderIds).Forget();
}

Engine::Task<> StoreGoldGrantService::ForgetOrdersAsync(std::vector<std::string> pendingOrderIds) {
    const auto life = _lifetime.Token();
    if (_save == nullptr || _player == nullptr) co_return;
    // Started before the grants of the fetched orders, so it resumes before them once the records are in.
    co_await _save->WaitUntilAllDataLoaded();
    if (!life) co_return;
    auto granted = GrantedList(*_player);
    // Drops null ids and those neither pending nor in flight. With granted {A, B, C}, pending {B}
    // and C in flight, only A goes.
    const auto forgotten = std::remove_if(granted.begin(), granted.end(), [&](const SaveSystem::SaveString& id) {
        return !id || (std::find(pendingOrderIds.begin(), pendingOrderIds.end(), *id) == pendingOrderIds.end() &&
                       _inFlight.find(*id) == _inFlight.end());
    });
    if (forgotten == granted.end()) co_return;
    granted.erase(forgotten, granted.end());
    // Only sets the list on the record; no save is requested here.
    _player->SetGrantedOrderIds(std::move(granted));
}

}  // namespace ZAV::Runtime::Services
