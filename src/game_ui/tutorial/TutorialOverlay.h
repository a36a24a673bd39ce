#pragma once
// "tutorial-overlay": the scripted coach of the first match, twelve steps (1 to 5 and 7 to 13) drawn by
// the coach mark. Text steps advance on any tap; action steps take a tap on the lit copy only, then the
// overlay hides, awaits the gameplay action the match driver handed in, and shows the next step. It owns
// no match logic. A hide from outside while a step is shown counts as leaving the tutorial.
//
// A failing action or re-show never strands the player under a hidden overlay: the failure is logged,
// the step transition ends, and the next step is shown (or, with none to show, the tutorial ends as left).

#include "core/table/ITutorialOverlay.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Event.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "game_ui/tutorial/Tutorial.h"
#include "ui/elements/BaseOverlay.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ZAV::SaveSystem {
class IMOXPlayerDataData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Services {
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {

class EventBus;

class TutorialOverlay : public Services::BaseOverlay, public ITutorialOverlay {
public:
    // The steps read their texts from the string tables ("ui_tutorial_step_" and the step's number) and
    // follow a change of language; these are what a table without the key falls back to.
    static constexpr const char* StepOneText = "Hi, I am Zorez! Let's go over the basics.";
    static constexpr const char* StepTwoText =
        "Roll the dice, earn points by shutting tiles, and try to outscore your opponent!";
    static constexpr const char* StepThreeText = "Let's begin!";
    static constexpr const char* StepFourText =
        "You rolled 9 (5+4). You can select any combination of open tiles that add up to 9 to shut them.";
    static constexpr const char* StepFiveText = "Let's shut tile 9 for now.";
    static constexpr const char* StepSevenText = "Let's roll again!";
    static constexpr const char* StepEightText =
        "You rolled 9 (6+3) again. Since tile 9 is already shut, you need to choose a different combination. Try "
        "6 and 3!";
    static constexpr const char* StepNineText = "Now shut 3.";
    static constexpr const char* StepTenText = "Roll one more time!";
    static constexpr const char* StepElevenText =
        "You rolled 4 (3+1). Since tile 3 is shut, only option is to shut tile 4.";
    static constexpr const char* StepTwelveText = "Go ahead and select tile 4.";
    static constexpr const char* StepThirteenText =
        "There no tiles to shut! But don't worry, you can reroll for free this time!";

    // The screen parts the steps light, in the order of the script's first use.
    enum class Target : int { Board = 0, Action, PostRoll, LateGameFirstTile, LateGameSecondTile, StepTwelve, Reroll };
    static constexpr size_t TARGET_COUNT = 7;

    void Construct(Engine::Resolver& resolver) override;
    void SetServices(std::shared_ptr<EventBus> bus, std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                     std::shared_ptr<Services::IUISystem> uiSystem) {
        _eventBus = std::move(bus);
        _playerData = std::move(playerData);
        _uiSystem = std::move(uiSystem);
    }
    void SetCoachMark(Services::Tutorial::Tutorial* tutorial) { _tutorial = tutorial; }
    void SetHighlightTarget(Target target, Engine::RectTransform* rect) {
        _targets[static_cast<size_t>(target)] = rect;
    }
    // Where a target not set directly is found: a path under the in-game screen's root, looked up when
    // a step needs it (the screen is made after this overlay's template).
    void SetHighlightTargetPath(Target target, std::string path) {
        _targetPaths[static_cast<size_t>(target)] = std::move(path);
    }

    Engine::Task<> InitializeAsync(std::string id) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    // While the tutorial runs, Back asks the match's question of the table's back arrow instead of leaving
    // at once; the step stays up, waiting for its tap, whatever the answer.
    bool OnBackPressed() override;

    void ConfigureStepThreeGameplayAction(GameplayAction action) override { _actions[3] = std::move(action); }
    void ConfigureStepFiveGameplayAction(GameplayAction action) override { _actions[5] = std::move(action); }
    void ConfigureStepSevenGameplayAction(GameplayAction action) override { _actions[7] = std::move(action); }
    void ConfigureStepEightGameplayAction(GameplayAction action) override { _actions[8] = std::move(action); }
    void ConfigureStepNineGameplayAction(GameplayAction action) override { _actions[9] = std::move(action); }
    void ConfigureStepTenGameplayAction(GameplayAction action) override { _actions[10] = std::move(action); }
    void ConfigureStepTwelveGameplayAction(GameplayAction action) override { _actions[12] = std::move(action); }
    void ConfigureStepThirteenGameplayAction(GameplayAction action) override { _actions[13] = std::move(action); }

    Engine::Task<> RunSequenceAsync() override;
    Engine::Task<> ShowRerollTutorialStepAsync() override;

    // The step on show; 0 between steps and when no sequence runs.
    int ShownStep() const { return _shownStep; }
    bool IsSequenceRunning() const { return _isSequenceRunning; }
    bool IsTransitioningBetweenSteps() const { return _isTransitioningBetweenSteps; }

protected:
    void OnDestroy() override;

private:
    void ShowStep(int step);
    void HandleActionStepClick(int step);
    Engine::Task<> AdvanceFromActionStepAsync(int step);
    void CompleteTutorial();
    Engine::Task<> CompleteTutorialAsync();
    void FinishSequence();
    void LeaveAfterFailure();
    Engine::RectTransform* ResolveTarget(Target target);

    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    Engine::Ref<Services::Tutorial::Tutorial> _tutorial;
    std::array<Engine::Ref<Engine::RectTransform>, TARGET_COUNT> _targets;
    std::array<std::string, TARGET_COUNT> _targetPaths;
    std::map<int, GameplayAction> _actions;
    Engine::Subscription _languageChanged;

    std::optional<Engine::TaskCompletionSource<>> _completionSource;
    bool _isSequenceRunning = false;
    bool _isCompleting = false;
    bool _didComplete = false;
    bool _isTransitioningBetweenSteps = false;
    int _shownStep = 0;
};

}  // namespace ZAV::Runtime::Core
