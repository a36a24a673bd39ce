#pragma once
// The coach overlay of the first match ("tutorial-overlay"). After the player taps a step's highlight the
// overlay hides, awaits that step's gameplay action, then shows its next step unless the tutorial is over.

#include "engine/async/Task.h"
#include "ui/elements/IOverlay.h"

#include <functional>

namespace ZAV::Runtime::Core {

class ITutorialOverlay : public virtual Services::IOverlay {
public:
    using GameplayAction = std::function<Engine::Task<>()>;

    virtual void ConfigureStepThreeGameplayAction(GameplayAction action) = 0;
    virtual void ConfigureStepFiveGameplayAction(GameplayAction action) = 0;
    virtual void ConfigureStepSevenGameplayAction(GameplayAction action) = 0;
    virtual void ConfigureStepEightGameplayAction(GameplayAction action) = 0;
    virtual void ConfigureStepNineGameplayAction(GameplayAction action) = 0;
    virtual void ConfigureStepTenGameplayAction(GameplayAction action) = 0;
    // After this step's action the overlay stays hidden.
    virtual void ConfigureStepTwelveGameplayAction(GameplayAction action) = 0;
    // After this step's action the tutorial completes.
    virtual void ConfigureStepThirteenGameplayAction(GameplayAction action) = 0;

    // Starts the step sequence or joins the running one; completes when the tutorial is completed or left.
    virtual Engine::Task<> RunSequenceAsync() = 0;
    // While the sequence runs and is not completed: shows the overlay again at the reroll step.
    virtual Engine::Task<> ShowRerollTutorialStepAsync() = 0;
};

}  // namespace ZAV::Runtime::Core
