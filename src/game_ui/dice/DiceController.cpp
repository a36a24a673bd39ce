/*
 * Draws two dice values, turns each die's body to the matching face and runs the pops that bring
 * the pair in and out. Values are stored in two fields before any animation starts, and the
 * animated rolls then read them from there. The pops share one sequence slot and a record of each
 * die's resting scale, so starting, replacing or stopping a pop goes through that slot. The face
 * texture takes a separate path, from the dice service through a loader to per-renderer property
 * blocks. Much of this runs as coroutines, so object liveness is checked again after waits.
 */
#include "game_ui/dice/DiceController.h"

#include "config/AudioConfigSO.h"
#include "core/services/IDiceService.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/async/Delay.h"
#include "engine/async/When.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/di/Resolver.h"
#include "engine/mesh/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "events/EventBus.h"
#include "feedback/IAudioManager.h"
#include "feedback/haptics/HapticService.h"

#include <utility>

namespace ZAV::Runtime::GameUI {

using Services::HapticService::EHapticType;
using Services::HapticService::HapticService;

namespace {

// The factor is not clamped, so an ease that leaves the range 0 to 1 carries the scale past its
// ends: from 0 to 1.1 with t = 1.05 gives 1.155.
Engine::Vector3 Lerp(Engine::Vector3 a, Engine::Vector3 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The id is looked up on the first call and kept. ApplyTexture tries this name and the one below,
// since a material may have either.
int DiceController::MainTexId() {
    static const int id = Engine::Shader::PropertyToID("_MainTex");
    return id;
}

int DiceController::BaseMapId() {
    static const int id = Engine::Shader::PropertyToID("_BaseMap");
    return id;
}

DiceController::DiceController() = default;

DiceController::~DiceController() = default;

void DiceController::SetDice(DiceVisual first, DiceVisual second) {
    _firstDice = std::move(first);
    _secondDice = std::move(second);
}

// Negative durations become 0, which the pops read as "skip this step". An overshoot below 1 is
// raised to 1, so 0.8 would mean no overshoot instead of a dip. A timeout of 0 makes the animator
// waits end at once.
void DiceController::SetTuning(const Tuning& tuning) {
    _tuning = tuning;
    if (_tuning.animatorStateTimeout < 0.f) _tuning.animatorStateTimeout = 0.f;
    if (_tuning.revealGrowDuration < 0.f) _tuning.revealGrowDuration = 0.f;
    if (_tuning.revealSettleDuration < 0.f) _tuning.revealSettleDuration = 0.f;
    if (_tuning.hideShrinkDuration < 0.f) _tuning.hideShrinkDuration = 0.f;
    if (_tuning.revealOvershootScaleMultiplier < 1.f) _tuning.revealOvershootScaleMultiplier = 1.f;
}

void DiceController::SetServices(std::shared_ptr<Core::EventBus> eventBus,
                                 std::shared_ptr<Services::IDiceService> diceService,
                                 std::shared_ptr<Services::IAudioManager> audioManager,
                                 std::shared_ptr<Core::AudioConfigSO> audioConfig) {
    _eventBus = std::move(eventBus);
    _diceService = std::move(diceService);
    _audioManager = std::move(audioManager);
    _audioConfig = std::move(audioConfig);
    // Before Awake the services are only stored. Afterwards nothing else would start the
    // subscription and the first texture, so it is done here.
    if (_awoken) Initialize();
}

void DiceController::Construct(Engine::Resolver& resolver) {
    SetServices(resolver.TryResolve<Core::EventBus>(), resolver.TryResolve<Services::IDiceService>(),
                resolver.TryResolve<Services::IAudioManager>(), resolver.TryResolve<Core::AudioConfigSO>());
}

void DiceController::Awake() {
    _awoken = true;
    // The resting scales have to be read before any pop changes them.
    EnsureVisibilityCache();
    Initialize();
}

// Reached from Awake and from a late SetServices. The flag prevents a second subscription, while
// the texture is requested on each call.
void DiceController::Initialize() {
    if (_eventBus && !_isSubscribed) {
        _eventBus->Subscribe<Core::IDiceSelectionChangedHandler>(this, 0);
        _isSubscribed = true;
    }
    ApplySelectedDiceTexture();
}

void DiceController::OnDestroy() {
    if (_isSubscribed && _eventBus) _eventBus->Unsubscribe<Core::IDiceSelectionChangedHandler>(this);
    _isSubscribed = false;
    StopVisibilityAnimation();
}

bool DiceController::IsVisible() const {
    // Looks at the object's own flag, not its parents', so dice under an inactive parent still
    // count as visible here.
    return GetGameObject().ActiveSelf();
}

// --- values -------------------------------------------------------------------------------------------

int DiceController::Draw() {
    // The generator that was set comes first, then the application's, then a static one that all
    // controllers share.
    Engine::Random* random = _random;
    if (!random) {
        Engine::Application* app = Engine::Application::Current();
        static Engine::Random fallback;
        random = app ? &app->GetRandom() : &fallback;
    }
    // The upper bound is passed as 7 so that 6 can still be drawn.
    return random->Range(MIN_VALUE, MAX_VALUE + 1);
}

void DiceController::DrawBoth() {
    _lastDice1 = Draw();
    _lastDice2 = Draw();
}

// The values are fixed before the animation starts, so LastDice1 and LastDice2 already hold the
// result when this returns. The animation runs on its own and its end is reported on the bus.
void DiceController::Roll() {
    DrawBoth();
    RollAndNotifyAsync().Forget();
}

Engine::Task<> DiceController::RollAndNotifyAsync() {
    // Taken before the first wait, because after it the controller may be gone and its members
    // must not be read without this check.
    const Engine::CancellationToken destroyed = DestroyCancellationToken();
    // A roll that fails half-way must still be reported: the match waits for it and has no other way out.
    bool failed = false;
    try {
        co_await PlayRollAnimationAsync();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error);
        failed = true;
    } catch (...) {
        Engine::Log::Error("[DiceController] The roll animation failed.");
        failed = true;
    }
    if (destroyed.IsCancellationRequested()) co_return;
    // The failure may have come before the faces were turned, so they are set directly to match
    // the values about to be reported.
    if (failed) {
        ApplyRotationForValue(_firstDice, _lastDice1);
        ApplyRotationForValue(_secondDice, _lastDice2);
    }
    if (_eventBus) _eventBus->NotifyDiceRollCompleted(_lastDice1, _lastDice2);
}

// An exception from the animation goes to the awaiting caller instead of being logged as in Roll.
// The caller reads the result from LastDice1 and LastDice2.
Engine::Task<> DiceController::RollAndWaitAsync() {
    DrawBoth();
    co_await PlayRollAnimationAsync();
}

void DiceController::RollInstant() {
    DrawBoth();
    ApplyRotationForValue(_firstDice, _lastDice1);
    ApplyRotationForValue(_secondDice, _lastDice2);
}

// Changes the stored numbers only; the faces keep showing what they did.
void DiceController::SetRandomValues() {
    DrawBoth();
}

// Zero lies outside the range of face values and stands for "no roll", so LastTotal is 0 too.
void DiceController::Clear() {
    _lastDice1 = 0;
    _lastDice2 = 0;
    for (const DiceVisual* dice : {&_firstDice, &_secondDice}) {
        if (auto* mesh = dice->MeshTransform.Get()) mesh->SetLocalEulerAngles(dice->ClearLocalEulerAngles);
    }
}

// Values are stored without a range check; one outside 1 to 6 is kept as given and shows the clear
// pose.
void DiceController::ShowValues(int dice1, int dice2) {
    _lastDice1 = dice1;
    _lastDice2 = dice2;
    ApplyRotationForValue(_firstDice, dice1);
    ApplyRotationForValue(_secondDice, dice2);
}

void DiceController::ShowValuesInstant(int dice1, int dice2, bool ensureVisible) {
    if (ensureVisible) ShowInstant();
    ShowValues(dice1, dice2);
}

Engine::Task<> DiceController::AnimateValuesAsync(int dice1, int dice2, bool showInstantly) {
    if (showInstantly) ShowInstant();
    // Stored first, since PlayRollAnimationAsync takes its values from these fields.
    _lastDice1 = dice1;
    _lastDice2 = dice2;
    co_await PlayRollAnimationAsync();
}

// --- roll animation -------------------------------------------------------------------------------------

Engine::Task<> DiceController::PlayRollAnimationAsync() {
    const Engine::CancellationToken destroyed = DestroyCancellationToken();
    if (_audioManager) _audioManager->PlaySFX(_audioConfig ? _audioConfig->MOXDiceRollSound : std::string());
    // Both dice start together and the wait ends with the slower one, so there is one vibration
    // per roll. The values are copied into the two calls here, so a later change of the fields
    // does not alter the faces of this roll.
    co_await Engine::WhenAll(PlayDiceAnimationAsync(_firstDice, _lastDice1),
                             PlayDiceAnimationAsync(_secondDice, _lastDice2));
    if (destroyed.IsCancellationRequested()) co_return;
    HapticService::PlayHaptic(EHapticType::MEDIUM);
}

Engine::Task<> DiceController::PlayDiceAnimationAsync(const DiceVisual& dice, int value) {
    const Engine::CancellationToken destroyed = DestroyCancellationToken();
    Engine::Ref<Engine::Animator> animator = dice.Animator;
    // A die without an animator is turned at once and does not hold up the other.
    if (!animator) {
        ApplyRotationForValue(dice, value);
        co_return;
    }
    const int upHash = Engine::Animator::StringToHash(_tuning.upStateName);
    const int downHash = Engine::Animator::StringToHash(_tuning.downStateName);
    // Starting at time 0 replays the state from its beginning even if it was already the current
    // one.
    animator->Play(upHash, 0, 0.f);
    co_await WaitForStateCompletionAsync(animator, upHash);
    if (destroyed.IsCancellationRequested()) co_return;
    // The turn waits for the up state to end, so the new face is in place before the down state
    // plays.
    ApplyRotationForValue(dice, value);
    if (auto* a = animator.Get()) a->Play(downHash, 0, 0.f);
    co_await WaitForStateCompletionAsync(animator, downHash);
}

// Waits in two phases: first until the animator reports the state, then until that state is over.
// Each phase has its own timeout, so with the default of 2 seconds one call can last about 4.
// Running out of time is a normal return, so a misnamed state delays the roll but does not fail
// it.
Engine::Task<> DiceController::WaitForStateCompletionAsync(Engine::Ref<Engine::Animator> animator, int stateHash) {
    if (!animator) co_return;
    const Engine::CancellationToken destroyed = DestroyCancellationToken();
    const float timeout = _tuning.animatorStateTimeout;
    auto delta = [] {
        Engine::Application* app = Engine::Application::Current();
        return app ? app->GetTime().DeltaTime() : 0.f;
    };
    float elapsed = 0.f;
    while (elapsed < timeout) {
        auto* a = animator.Get();
        if (!a || destroyed.IsCancellationRequested()) co_return;
        Engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        // Either hash is accepted, so the tuning may give a plain state name or its full path.
        if (info.shortNameHash == stateHash || info.fullPathHash == stateHash) break;
        co_await Engine::NextFrame();
        elapsed += delta();
    }
    elapsed = 0.f;
    while (elapsed < timeout) {
        auto* a = animator.Get();
        if (!a || destroyed.IsCancellationRequested()) co_return;
        Engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        // Having left the state counts as finished. This also ends the call promptly when the
        // first phase timed out without seeing the state.
        if (info.shortNameHash != stateHash && info.fullPathHash != stateHash) co_return;
        // A time of 1 is one full pass, so a looping state ends the wait after its first round.
        // During a transition the wait goes on until the transition ends or another state is
        // current.
        if (info.normalizedTime >= 1.f && !a->IsInTransition(0)) co_return;
        co_await Engine::NextFrame();
        elapsed += delta();
    }
}

void DiceController::ApplyRotationForValue(const DiceVisual& dice, int value) {
    auto* mesh = dice.MeshTransform.Get();
    if (!mesh) return;
    // Values such as 0 or 7 have no face and give the clear pose.
    if (value < MIN_VALUE || value > MAX_VALUE) {
        mesh->SetLocalEulerAngles(dice.ClearLocalEulerAngles);
        return;
    }
    // With too few faces laid out, say 5 for a value of 6, the body keeps its current rotation.
    // Otherwise value 6 reads entry 5.
    if (dice.FaceLocalEulerAngles.size() < static_cast<size_t>(value)) return;
    mesh->SetLocalEulerAngles(dice.FaceLocalEulerAngles[static_cast<size_t>(value - 1)]);
}

// --- visibility -------------------------------------------------------------------------------------------

void DiceController::EnsureVisibilityCache() {
    // Built once only: a second reading during a pop could take a half-grown scale, or 0, for the
    // resting one.
    if (_visibilityCacheInitialized) return;
    _visibilityCacheInitialized = true;
    auto build = [](const DiceVisual& dice) {
        DiceVisibilityState state;
        state.Target = dice.VisibilityTransform ? dice.VisibilityTransform : dice.MeshTransform;
        if (auto* target = state.Target.Get()) state.BaseScale = target->LocalScale();
        return state;
    };
    _firstVisibilityState = build(_firstDice);
    _secondVisibilityState = build(_secondDice);
}

void DiceController::StopVisibilityAnimation() {
    // Let go of first: the kill lets the stopped pop's awaiter go, which may start the next pop at once.
    Engine::Sequence stopped = std::exchange(_visibilitySequence, {});
    // The kill does not complete the pop, so the dice keep the scale they had reached; callers set
    // or continue from that scale.
    if (stopped.IsAlive()) stopped.Kill(false);
}

// Call it once no pop is running, or the next tween step would overwrite the scales.
void DiceController::RestoreBaseScales() {
    for (const DiceVisibilityState* state : {&_firstVisibilityState, &_secondVisibilityState}) {
        if (auto* target = state->Target.Get()) target->SetLocalScale(state->BaseScale);
    }
}

void DiceController::SetActive(bool active) {
    GetGameObject().SetActive(active);
}

void DiceController::ShowInstant() {
    EnsureVisibilityCache();
    StopVisibilityAnimation();
    SetActive(true);
    RestoreBaseScales();
}

void DiceController::HideInstant() {
    EnsureVisibilityCache();
    StopVisibilityAnimation();
    // Restored while hiding, so that a later activation finds the dice at full size and not as an
    // interrupted pop left them.
    RestoreBaseScales();
    SetActive(false);
}

Engine::Task<> DiceController::EnsureVisibleAsync(bool animate) {
    // Returns at once for an active object, even if a pop is still running; it does not wait for
    // that pop.
    if (IsVisible()) co_return;
    if (animate) {
        co_await RevealWithBounceAsync();
    } else {
        ShowInstant();
    }
}

Engine::Task<> DiceController::RevealWithBounceAsync() {
    EnsureVisibilityCache();
    StopVisibilityAnimation();
    SetActive(true);
    std::vector<DiceVisibilityState> targets;
    for (const DiceVisibilityState* state : {&_firstVisibilityState, &_secondVisibilityState}) {
        if (state->Target) targets.push_back(*state);
    }
    if (targets.empty()) co_return;
    // With no step to play the dice go straight to their resting scale. The same happens below
    // when there is no tween manager.
    if (_tuning.revealGrowDuration <= 0.f && _tuning.revealSettleDuration <= 0.f) {
        RestoreBaseScales();
        co_return;
    }
    Engine::TweenManager* tweens = Engine::TweenManager::Current();
    if (!tweens) {
        RestoreBaseScales();
        co_return;
    }
    // Set now, not by the first tween step, so the dice just activated are not seen at full size
    // before they grow.
    for (const auto& t : targets) t.Target->SetLocalScale(Engine::Vector3{0.f, 0.f, 0.f});
    const float multiplier = _tuning.revealOvershootScaleMultiplier;
    Engine::Sequence sequence = tweens->NewSequence();
    bool first = true;
    for (const auto& t : targets) {
        Engine::Ref<Engine::Transform> target = t.Target;
        Engine::Vector3 base = t.BaseScale;
        // A resting scale of 1 with the default multiplier gives a peak target of 1.1.
        Engine::Vector3 over = base * multiplier;
        Engine::Tween grow;
        if (_tuning.revealGrowDuration > 0.f) {
            grow = tweens->Value(0.f, 1.f, _tuning.revealGrowDuration, [target, over](float v) {
                if (auto* tr = target.Get()) tr->SetLocalScale(Lerp(Engine::Vector3{0.f, 0.f, 0.f}, over, v));
            });
            grow.SetEase(_tuning.revealGrowEase);
        } else {
            // With no grow time the die jumps to the peak, and an empty tween fills the step so
            // the sequence is put together the same way.
            target->SetLocalScale(over);
            grow = tweens->Value(0.f, 1.f, 0.f, [](float) {});
        }
        // The first die opens a step and the second joins it, so both move together; appending
        // both would play them one after the other.
        if (first) {
            sequence.Append(grow);
        } else {
            sequence.Join(grow);
        }
        first = false;
    }
    // Reset so that the first settle opens a new step after the growth. By default growth takes 0
    // to 0.18 seconds and settling 0.18 to 0.30.
    first = true;
    for (const auto& t : targets) {
        Engine::Ref<Engine::Transform> target = t.Target;
        Engine::Vector3 base = t.BaseScale;
        Engine::Vector3 over = base * multiplier;
        if (_tuning.revealSettleDuration > 0.f) {
            Engine::Tween settle = tweens->Value(0.f, 1.f, _tuning.revealSettleDuration, [target, over, base](float v) {
                if (auto* tr = target.Get()) tr->SetLocalScale(Lerp(over, base, v));
            });
            settle.SetEase(_tuning.revealSettleEase);
            if (first) {
                sequence.Append(settle);
            } else {
                sequence.Join(settle);
            }
            first = false;
        }
    }
    // Stored before the wait, so that StopVisibilityAnimation can reach this pop while it runs.
    _visibilitySequence = sequence;
    // On false the scales and the slot are left alone, because a newer pop may already own both.
    if (!co_await PlayTweenAsync(sequence)) co_return;
    // Ends on the exact resting scale, also when there was no settle step to bring the dice back
    // from the peak.
    RestoreBaseScales();
    _visibilitySequence = {};
}

Engine::Task<> DiceController::HideWithShrinkAsync() {
    EnsureVisibilityCache();
    // Needs the parents active as well, unlike IsVisible. Otherwise there is nothing to be seen
    // shrinking and nothing is changed.
    if (!GetGameObject().ActiveInHierarchy()) co_return;
    StopVisibilityAnimation();
    std::vector<DiceVisibilityState> targets;
    for (const DiceVisibilityState* state : {&_firstVisibilityState, &_secondVisibilityState}) {
        if (state->Target) targets.push_back(*state);
    }
    Engine::TweenManager* tweens = Engine::TweenManager::Current();
    if (targets.empty() || _tuning.hideShrinkDuration <= 0.f || !tweens) {
        HideInstant();
        co_return;
    }
    Engine::Sequence sequence = tweens->NewSequence();
    bool first = true;
    for (const auto& t : targets) {
        Engine::Ref<Engine::Transform> target = t.Target;
        // Read after the running pop was stopped, so a hide that interrupts a reveal at half size
        // shrinks from half size without a jump.
        Engine::Vector3 from = target->LocalScale();
        Engine::Tween shrink = tweens->Value(0.f, 1.f, _tuning.hideShrinkDuration, [target, from](float v) {
            if (auto* tr = target.Get()) tr->SetLocalScale(Lerp(from, Engine::Vector3{0.f, 0.f, 0.f}, v));
        });
        shrink.SetEase(_tuning.hideShrinkEase);
        if (first) {
            sequence.Append(shrink);
        } else {
            sequence.Join(shrink);
        }
        first = false;
    }
    _visibilitySequence = sequence;
    // A replaced hide must not go on to deactivate the object, since the pop that took over may be
    // a reveal.
    if (!co_await PlayTweenAsync(sequence)) co_return;
    // There is no wait between this and the deactivation, so the restored size is not shown before
    // the dice disappear.
    RestoreBaseScales();
    SetActive(false);
    _visibilitySequence = {};
}

// --- face style -------------------------------------------------------------------------------------------

void DiceController::OnDiceSelectionChanged(int32_t selectedIndex) {
    (void)selectedIndex;
    // The index passed in is not used; the service is asked for the current selection, the same
    // way as at start-up.
    ApplySelectedDiceTexture();
}

void DiceController::ApplySelectedDiceTexture() {
    if (!_diceService) return;
    const int index = _diceService->SelectedDiceIndex();
    const auto& all = _diceService->AllDice();
    // An index without an entry, like an empty key below, leaves the present texture on the dice.
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return;
    const std::string& key = all[static_cast<size_t>(index)].DiceTexture;
    if (key.empty()) return;
    // Numbers the loads. If load 1 finishes after load 2 was started, it finds 2 here and drops
    // its texture.
    const uint64_t request = ++_textureRequest;
    // The load may outlive the controller, so the callback tests this reference before it touches
    // any member.
    Engine::Ref<DiceController> self(this);
    LoadTexture(key, [this, self, request](std::shared_ptr<Engine::Sprite> texture) {
        // A newer selection may have arrived while this one loaded: the newest wins.
        if (!self || request != _textureRequest || !texture) return;
        ApplyTexture(_firstDice, texture);
        ApplyTexture(_secondDice, texture);
    });
}

void DiceController::ApplyTexture(const DiceVisual& dice, const std::shared_ptr<Engine::Sprite>& texture) {
    std::vector<Engine::Renderer*> renderers;
    for (const auto& r : dice.Renderers) {
        if (auto* renderer = r.Get()) renderers.push_back(renderer);
    }
    // The search under the body is for an empty list only. A list whose renderers are all gone
    // does not trigger it, and nothing is dressed.
    if (dice.Renderers.empty()) {
        if (auto* mesh = dice.MeshTransform.Get()) {
            renderers = mesh->GetGameObject().GetComponentsInChildren<Engine::Renderer>(true);
        }
    }
    if (renderers.empty()) return;
    if (!_propertyBlock) _propertyBlock.emplace();
    for (Engine::Renderer* renderer : renderers) {
        // The renderer's present overrides are read first, so writing the block back changes the
        // texture and keeps the rest.
        renderer->GetPropertyBlock(*_propertyBlock);
        // The shared material is only asked which properties it has. The texture goes into the
        // renderer's own block, so other users of that material keep their look.
        if (const auto& material = renderer->SharedMaterial()) {
            if (material->HasProperty(MainTexId())) _propertyBlock->SetTexture(MainTexId(), texture);
            if (material->HasProperty(BaseMapId())) _propertyBlock->SetTexture(BaseMapId(), texture);
        }
        renderer->SetPropertyBlock(*_propertyBlock);
    }
}

void DiceController::LoadTexture(const std::string& key, TextureCallback done) {
    // A loader that was set replaces the asset loader entirely, with no fallback from one to the
    // other.
    if (_textureLoader) {
        _textureLoader(key, std::move(done));
        return;
    }
    Engine::AssetLoader* loader = Engine::AssetLoader::Current();
    // Without an asset loader the callback is dropped uncalled, so the dice keep their texture,
    // just as they do after a failed load.
    if (!loader) return;
    auto handle = loader->LoadAssetAsync<Engine::Sprite>(key);
    handle.OnCompleted([done = std::move(done)](Engine::AssetHandle<Engine::Sprite> h) {
        // A failed load is passed on as null, which ApplySelectedDiceTexture ignores.
        done(h.Status() == Engine::AsyncOperationStatus::Succeeded ? h.Result() : nullptr);
    });
}

// --- previews ---------------------------------------------------------------------------------------------

void DiceController::PreviewRollAnimation() {
    // Overwrites the last rolled values with the preview ones; nothing is reported on the bus.
    _lastDice1 = _tuning.previewDice1;
    _lastDice2 = _tuning.previewDice2;
    PlayRollAnimationAsync().Forget();
}

void DiceController::PreviewRevealAnimation() {
    RevealWithBounceAsync().Forget();
}

void DiceController::PreviewHideAnimation() {
    // The shrink does nothing on an inactive object, so the dice are shown first. This also ends a
    // running pop and starts the shrink from full size.
    ShowInstant();
    HideWithShrinkAsync().Forget();
}

}  // namespace ZAV::Runtime::GameUI
