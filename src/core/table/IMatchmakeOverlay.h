#pragma once
// The matchmaking overlay ("matchmake"): the opponent search and the order roll.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "ui/elements/IOverlay.h"

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Core {

class IMatchmakeOverlay : public virtual Services::IOverlay {
public:
    virtual void ConfigurePlayerProfile(int32_t avatarIndex) = 0;
    virtual void ClearForcedOrderRoll() = 0;
    // Each value is clamped to 1 to 6.
    virtual void ConfigureForcedOrderRoll(int32_t playerTotal, int32_t opponentTotal) = 0;
    virtual Engine::Task<> RunMatchmakeSequenceAsync(std::string opponentName, int32_t opponentAvatarIndex,
                                                     Engine::CancellationToken cancellation) = 0;
    // 1 when the opponent's die is at least the player's, else 0.
    virtual int32_t ResultFirstPlayerIndex() const = 0;
};

}  // namespace ZAV::Runtime::Core
