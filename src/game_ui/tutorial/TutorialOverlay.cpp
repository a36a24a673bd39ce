/*
 * Drives a scripted tutorial from a table of steps and keeps the caller of RunSequenceAsync
 * waiting until it ends. ShowStep turns a table row into one setter chain on the coach mark. A tap
 * on a text step shows the next row at once, while a tap on an action step goes through
 * AdvanceFromActionStepAsync, which hides, awaits the configured action and shows again. The
 * script halts after step 12 until ShowRerollTutorialStepAsync brings up step 13. Completing,
 * leaving and failing to show a step all end in FinishSequence, which releases the waiting caller.
 */
#include "game_ui/tutorial/TutorialOverlay.h"

#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "events/EventBus.h"
#include "game_ui/tutorial/Tutorial.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"

#include <exception>
#include <vector>

namespace ZAV::Runtime::Core {

using Engine::Task;
using Coach = Services::Tutorial::Tutorial;

namespace {

// One row of the script. Rows are linked by number, not by position, so a step can be skipped or
// be reachable only from outside the chain.
struct StepScript {
    int step;
    const char* text;
    Coach::PopupPos popup;
    // Also the spot the hand points at on action steps, so a row with isAction set needs it.
    std::optional<TutorialOverlay::Target> highlight;
    std::optional<TutorialOverlay::Target> secondHighlight;
    bool isAction;
    // PopUp, Hand, Bg rather than PopUp, Bg, Hand; it looks the same.
    bool handBeforeBg;
    int next;  // 0: none
};

using T = TutorialOverlay::Target;
using P = Coach::PopupPos;

// Built once on first use and never changed, so the row pointers Find hands out stay valid. Step 5
// links to 7 because there is no row 6, and 12 links to 0 because 13 is started separately.
const std::vector<StepScript>& Script() {
    static const std::vector<StepScript> script = {
        {1, TutorialOverlay::StepOneText, P::Top, std::nullopt, std::nullopt, false, false, 2},
        {2, TutorialOverlay::StepTwoText, P::Bottom, T::Board, std::nullopt, false, false, 3},
        {3, TutorialOverlay::StepThreeText, P::Top, T::Action, std::nullopt, true, false, 4},
        {4, TutorialOverlay::StepFourText, P::Top, T::Board, std::nullopt, false, false, 5},
        {5, TutorialOverlay::StepFiveText, P::Top, T::PostRoll, std::nullopt, true, true, 7},
        {7, TutorialOverlay::StepSevenText, P::Top, T::Action, std::nullopt, true, false, 8},
        {8, TutorialOverlay::StepEightText, P::Top, T::LateGameFirstTile, std::nullopt, true, true, 9},
        {9, TutorialOverlay::StepNineText, P::Top, T::LateGameSecondTile, std::nullopt, true, true, 10},
        {10, TutorialOverlay::StepTenText, P::Top, T::Action, std::nullopt, true, false, 11},
        {11, TutorialOverlay::StepElevenText, P::Top, T::Board, std::nullopt, false, false, 12},
        {12, TutorialOverlay::StepTwelveText, P::Top, T::StepTwelve, std::nullopt, true, false, 0},
        {13, TutorialOverlay::StepThirteenText, P::Top, T::Reroll, T::Board, true, false, 0},
    };
    return script;
}

// Null for a number without a row. Callers rely on this for 0, the value of _shownStep when no
// step is up.
const StepScript* Find(int step) {
    for (const auto& s : Script())
        if (s.step == step) return &s;
    return nullptr;
}

std::shared_ptr<Engine::Sprite> SpriteOf(Engine::RectTransform* target) {
    if (!target) return nullptr;
    auto* image = target->GetGameObject().GetComponent<Engine::Image>();
    return image ? image->GetSprite() : nullptr;
}

// The step's text in the current language; the built-in English text where the tables have none.
std::string StepText(const StepScript& script) {
    // Step 5 looks up "ui_tutorial_step_5". An empty result or the key itself coming back both
    // count as a missing entry.
    const std::string key = "ui_tutorial_step_" + std::to_string(script.step);
    std::string text = Localization::LocalizationManager::GetLocalizedText(key);
    return text.empty() || text == key ? std::string(script.text) : text;
}

}  // namespace

// Each service is optional here: the code below checks for null before using one.
void TutorialOverlay::Construct(Engine::Resolver& resolver) {
    BaseOverlay::Construct(resolver);
    _eventBus = resolver.TryResolve<EventBus>();
    _playerData = resolver.TryResolve<SaveSystem::IMOXPlayerDataData>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
}

Task<> TutorialOverlay::InitializeAsync(std::string id) {
    co_await BaseOverlay::InitializeAsync(std::move(id));
    // The step on show is read again in the new language.
    _languageChanged = Localization::LocalizationManager::OnLanguageChanged().Subscribe([this] {
        // Between steps _shownStep is 0, Find gives null and nothing is touched. Otherwise only
        // the text is replaced, so the step's highlights and callback stay as they were.
        const StepScript* script = Find(_shownStep);
        if (auto* tutorial = _tutorial.Get(); script && tutorial) tutorial->SetExplanation(StepText(*script));
    });
}

void TutorialOverlay::OnDestroy() {
    // The handler captures this, so the subscription is dropped before the base class tears down.
    _languageChanged.Reset();
    BaseOverlay::OnDestroy();
}

Task<> TutorialOverlay::RunSequenceAsync() {
    // A second call while the tutorial runs joins it: it waits for the same end and does not
    // restart at step 1.
    if (_isSequenceRunning) {
        if (_completionSource) {
            auto running = _completionSource->Task();
            co_await running;
        }
        co_return;
    }
    _completionSource.emplace();
    // The task is taken before the first step is shown because FinishSequence empties
    // _completionSource.
    auto done = _completionSource->Task();
    _didComplete = false;
    _isSequenceRunning = true;
    _isCompleting = false;
    if (_eventBus) _eventBus->NotifyTutorialStarted();
    ShowStep(1);
    co_await done;
}

Task<> TutorialOverlay::ShowRerollTutorialStepAsync() {
    // Step 13 belongs to a running sequence; without one, or once the tutorial has been completed,
    // the request is ignored.
    if (!_isSequenceRunning || _didComplete) co_return;
    std::exception_ptr failure;
    try {
        co_await BaseOverlay::ShowAsync(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Engine::Log::Error("[TutorialOverlay] The reroll step could not be shown: " + Engine::Log::Describe(failure));
        LeaveAfterFailure();
        co_return;
    }
    ShowStep(13);
}

Task<> TutorialOverlay::HideAsync(bool playAnimation) {
    co_await BaseOverlay::HideAsync(playAnimation);
    // Checked after the base hide has finished. The overlay's own hides call
    // BaseOverlay::HideAsync directly, so they never arrive here and are not taken for the player
    // leaving.
    if (_isSequenceRunning && !_didComplete && !_isTransitioningBetweenSteps) {
        _shownStep = 0;
        if (_eventBus) _eventBus->NotifyTutorialLeft();
        FinishSequence();
    }
}

bool TutorialOverlay::OnBackPressed() {
    if (!_isSequenceRunning || _didComplete) return false;
    if (_eventBus) _eventBus->NotifyBackRequested();
    return true;
}

Engine::RectTransform* TutorialOverlay::ResolveTarget(Target target) {
    const auto index = static_cast<size_t>(target);
    // A target set directly or found earlier wins over the path. The board, for example, is looked
    // up for step 2 and reused by steps 4, 11 and 13 while the reference holds.
    if (auto* rect = _targets[index].Get()) return rect;
    const std::string& path = _targetPaths[index];
    if (path.empty() || !_uiSystem || !_uiSystem->Root()) return nullptr;
    Engine::GameObject* screen = nullptr;
    for (auto* element : _uiSystem->Root()->GetGameObject().GetComponentsInChildren<Services::BaseElement>(true)) {
        if (element->Id() == Services::UIConfigIds::InGame) screen = &element->GetGameObject();
    }
    auto* found = screen ? screen->Find(path) : nullptr;
    auto* rect = found ? found->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) {
        Engine::Log::Warning("[TutorialOverlay] Highlight target '" + path + "' is not on the in-game screen.");
        return nullptr;
    }
    // Only a successful lookup is remembered, so a missing target is searched for again by the
    // next step that needs it.
    _targets[index] = rect;
    return rect;
}

void TutorialOverlay::ShowStep(int step) {
    const StepScript* script = Find(step);
    auto* tutorial = _tutorial.Get();
    if (!script || !tutorial) return;
    _shownStep = step;
    using State = Coach::ClickableState;
    using Option = Coach::ObjectActivationOptions;

    // Init comes first and StartTutorial last; everything between describes this one step.
    tutorial->Init().SetPopupPosition(script->popup).SetExplanation(StepText(*script));
    Engine::RectTransform* main = script->highlight ? ResolveTarget(*script->highlight) : nullptr;
    if (script->highlight) tutorial->Highlight(SpriteOf(main), main, 1.f);
    if (script->secondHighlight) {
        auto* second = ResolveTarget(*script->secondHighlight);
        tutorial->Highlight2(SpriteOf(second), second, 1.f);
    }
    if (script->isAction) {
        tutorial->PointTo(main, Coach::PointDirection::Down)
            .SetClickableState({State::HighlightArea})
            .SetClickCallback([this, step] { HandleActionStepClick(step); })
            .SetObjectActivation(script->handBeforeBg ? std::vector{Option::PopUp, Option::Hand, Option::Bg}
                                                      : std::vector{Option::PopUp, Option::Bg, Option::Hand});
    } else {
        const int next = script->next;
        tutorial->SetClickableState({State::All})
            .SetClickCallback([this, next] {
                // A tap whose report arrives after the tutorial was left shows nothing.
                if (_isSequenceRunning && !_isCompleting) ShowStep(next);
            })
            .SetObjectActivation({Option::PopUp, Option::Button, Option::Bg});
    }
    tutorial->StartTutorial();
}

void TutorialOverlay::HandleActionStepClick(int step) {
    // The tap is reported one scheduled call late, so the sequence may have ended in the meantime.
    if (_isCompleting || !_isSequenceRunning) return;
    AdvanceFromActionStepAsync(step).Forget();
}

Task<> TutorialOverlay::AdvanceFromActionStepAsync(int step) {
    // Held until the next step is up, so that a HideAsync from outside during the gameplay action
    // does not count as leaving.
    _isTransitioningBetweenSteps = true;
    _shownStep = 0;
    if (auto* tutorial = _tutorial.Get()) tutorial->FinishTutorial();

    std::exception_ptr failure;
    try {
        co_await BaseOverlay::HideAsync(true);
        // A step with no configured action simply moves on. After step 3, for instance, the action
        // stored under 3 is awaited and then step 4 is shown, even if that action failed.
        if (auto it = _actions.find(step); it != _actions.end() && it->second) co_await it->second();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        Engine::Log::Error("[TutorialOverlay] Step " + std::to_string(step) +
                           " failed: " + Engine::Log::Describe(failure));

    // The sequence stays running with the overlay hidden, and its caller keeps waiting, until step
    // 13 is requested or the tutorial is left.
    if (step == 12) {
        _isTransitioningBetweenSteps = false;
        co_return;
    }
    if (step == 13) {
        _isTransitioningBetweenSteps = false;
        if (failure) {
            LeaveAfterFailure();
        } else {
            CompleteTutorial();
        }
        co_return;
    }
    const StepScript* script = Find(step);
    // Cleared because an action failure has already been logged and must not be mistaken for a
    // failed show.
    failure = nullptr;
    if (!_didComplete && script && script->next != 0) {
        try {
            co_await BaseOverlay::ShowAsync(true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Engine::Log::Error("[TutorialOverlay] Step " + std::to_string(script->next) +
                               " could not be shown: " + Engine::Log::Describe(failure));
            _isTransitioningBetweenSteps = false;
            LeaveAfterFailure();
            co_return;
        }
        ShowStep(script->next);
    }
    _isTransitioningBetweenSteps = false;
}

void TutorialOverlay::CompleteTutorial() {
    if (_isCompleting) return;
    CompleteTutorialAsync().Forget();
}

Task<> TutorialOverlay::CompleteTutorialAsync() {
    // Both flags are set before anything is notified or awaited, so a late tap, a second
    // completion or an outside hide cannot end the tutorial a second time or report it as left.
    _isCompleting = true;
    _didComplete = true;
    _shownStep = 0;
    // Recorded before the hide, so a hide that throws does not lose it.
    if (_playerData) _playerData->SetTutorialSeen(true);
    if (_eventBus) _eventBus->NotifyTutorialCompleted();
    if (auto* tutorial = _tutorial.Get()) tutorial->FinishTutorial();
    std::exception_ptr failure;
    try {
        co_await BaseOverlay::HideAsync(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Engine::Log::Error("[TutorialOverlay] The final hide failed: " + Engine::Log::Describe(failure));
    FinishSequence();
}

void TutorialOverlay::LeaveAfterFailure() {
    // Does nothing once the tutorial has ended or completed, so leaving is not reported twice.
    if (!_isSequenceRunning || _didComplete) return;
    _shownStep = 0;
    if (auto* tutorial = _tutorial.Get()) tutorial->FinishTutorial();
    if (_eventBus) _eventBus->NotifyTutorialLeft();
    FinishSequence();
}

void TutorialOverlay::FinishSequence() {
    _isSequenceRunning = false;
    _isCompleting = false;
    if (_completionSource) {
        // The source is moved out and the member emptied before the result is set, so a waiter
        // that resumes and starts a new sequence finds clean state. _didComplete is left alone;
        // the next RunSequenceAsync resets it.
        auto source = std::move(*_completionSource);
        _completionSource.reset();
        source.TrySetResult();
    }
}

}  // namespace ZAV::Runtime::Core
