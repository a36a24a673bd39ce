#pragma once
// The one owner of store gold. For each order the purchaser hands over it waits for the save records,
// adds the pack's gold to the balance and the order id to the player record's granted orders, saves all
// records, and lets the purchaser confirm the order only once that save succeeded: a failed save leaves
// the order pending for the next start. An order delivered again (by the purchase fetch as well as the
// pending handler, or after a crash between the save and the confirmation) is found among the granted
// orders and only confirmed. An id leaves the record at a later start, once the store's list of the
// orders it still holds shows that it has forgotten the order.
// Main thread.

#include "core/services/IStoreGoldGrants.h"
#include "engine/async/Lifetime.h"
#include "services/purchasing/IPurchaseFulfiller.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::SaveSystem {
class ISaveSystemService;
class IMOXPlayerDataData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Services {

class IBalanceService;

class StoreGoldGrantService final : public IStoreGoldGrants, public ThirdParty::IPurchaseFulfiller {
public:
    // The gold of a product as the shop catalogue gives it; none for a product it does not name.
    using GoldAmountLookup = std::function<std::optional<int64_t>(const std::string& productId)>;

    // Without a save service, a player record or a lookup nothing can be granted safely: every order is
    // left pending, with a warning.
    StoreGoldGrantService(std::shared_ptr<IBalanceService> balance,
                          std::shared_ptr<SaveSystem::ISaveSystemService> save,
                          std::shared_ptr<SaveSystem::IMOXPlayerDataData> player, GoldAmountLookup goldOf);
    ~StoreGoldGrantService() override;

    Engine::Event<const StoreGoldGrant&>& GoldGranting() override { return _granting; }

    Engine::Task<ThirdParty::EPurchaseFulfilment> FulfilAsync(const std::string& orderId,
                                                              const std::string& productId) override;
    void OnPendingOrdersFetched(const std::vector<std::string>& pendingOrderIds) override;

    bool IsGranted(const std::string& orderId) const;

private:
    Engine::Task<ThirdParty::EPurchaseFulfilment> GrantAsync(std::string orderId, std::string productId);
    Engine::Task<> ForgetOrdersAsync(std::vector<std::string> pendingOrderIds);

    std::shared_ptr<IBalanceService> _balance;
    std::shared_ptr<SaveSystem::ISaveSystemService> _save;
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _player;
    GoldAmountLookup _goldOf;
    Engine::Event<const StoreGoldGrant&> _granting;
    // Grants whose save is still running: a second delivery of the order waits for it.
    std::map<std::string, Engine::Task<ThirdParty::EPurchaseFulfilment>> _inFlight;
    Engine::Lifetime _lifetime;
};

}  // namespace ZAV::Runtime::Services
