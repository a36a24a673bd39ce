#pragma once
// Adds and spends the player's gold in the player record and announces every change on the event bus:
// first the new balance, then what was spent or earned.

#include "core/services/IBalanceService.h"
#include "engine/di/Deps.h"

#include <memory>

namespace ZAV::SaveSystem {
class IMOXPlayerDataData;
}
namespace ZAV::Runtime::Core {
class EventBus;
}

namespace ZAV::Runtime::Services {

class BalanceService : public IBalanceService {
public:
    using Inject = Engine::Deps<Engine::Optional<SaveSystem::IMOXPlayerDataData>, Core::EventBus>;

    // Either may be null: a missing record is warned about at each use, a missing bus only silences events.
    BalanceService(std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                   std::shared_ptr<Core::EventBus> eventBus);

    int64_t GetBalance() const override;
    bool TrySpend(int64_t amount, const std::string& itemName = "unknown") override;
    // An addition that would carry the balance past the 64-bit range is refused with a warning.
    void Add(int64_t amount, const std::string& itemName = "unknown") override;
    void PublishBalanceUpdated() override;
    void PublishBalanceUpdated(int64_t balance);

private:
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;
    std::shared_ptr<Core::EventBus> _eventBus;
};

}  // namespace ZAV::Runtime::Services
