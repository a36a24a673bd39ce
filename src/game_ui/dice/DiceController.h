#pragma once
// The two dice of the in-game scene: draws a roll, plays it (sound, the up and down states of each die's
// animator with the face turned in between, a vibration), shows given values with or without animation,
// pops the dice in and out, and dresses both in the player's selected face style. One per scene, shared
// by the table and the matchmaking overlay. Only Roll reports, on the bus, once the dice have landed.

#include "engine/async/Task.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "events/handlers/IDiceSelectionChangedHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Animator;
class Random;
class Renderer;
class Sprite;
class Transform;
}  // namespace Engine
namespace ZAV::Runtime::Core {
struct AudioConfigSO;
class EventBus;
}  // namespace ZAV::Runtime::Core
namespace ZAV::Runtime::Services {
class IAudioManager;
class IDiceService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::GameUI {

// One die as its template lays it out.
struct DiceVisual {
    // Plays the up and down states; may be absent.
    Engine::Ref<Engine::Animator> Animator;
    // The body turned to show a face.
    Engine::Ref<Engine::Transform> MeshTransform;
    // What pops in and out; absent: the body.
    Engine::Ref<Engine::Transform> VisibilityTransform;
    // What takes the face style; empty: every renderer under the body, inactive ones included.
    std::vector<Engine::Ref<Engine::Renderer>> Renderers;
    Engine::Vector3 ClearLocalEulerAngles{};
    // Entry i shows value i + 1.
    std::vector<Engine::Vector3> FaceLocalEulerAngles;
};

struct DiceVisibilityState {
    Engine::Ref<Engine::Transform> Target;
    Engine::Vector3 BaseScale{1.f, 1.f, 1.f};
};

class DiceController : public Engine::Component, public Core::IDiceSelectionChangedHandler {
public:
    static constexpr int MIN_VALUE = 1;
    static constexpr int MAX_VALUE = 6;

    using TextureCallback = std::function<void(std::shared_ptr<Engine::Sprite>)>;
    // Hands the face-style texture of a key (null when it cannot be had) to the callback, now or later.
    using TextureLoader = std::function<void(const std::string& key, TextureCallback done)>;

    // Template tuning, with the defaults a template that sets nothing gets.
    struct Tuning {
        std::string upStateName = "Dice_Up";
        std::string downStateName = "Dice_Down";
        float animatorStateTimeout = 2.f;
        int previewDice1 = 1;
        int previewDice2 = 2;
        float revealGrowDuration = 0.18f;
        float revealSettleDuration = 0.12f;
        float revealOvershootScaleMultiplier = 1.1f;
        Engine::Ease revealGrowEase = Engine::Ease::OutBack;
        Engine::Ease revealSettleEase = Engine::Ease::OutSine;
        float hideShrinkDuration = 0.16f;
        Engine::Ease hideShrinkEase = Engine::Ease::InBack;
    };

    DiceController();
    ~DiceController() override;

    // Template data; set before the object wakes.
    void SetDice(DiceVisual first, DiceVisual second);
    void SetTuning(const Tuning& tuning);
    const Tuning& GetTuning() const { return _tuning; }
    void SetTextureLoader(TextureLoader loader) { _textureLoader = std::move(loader); }
    // Null: the application's generator.
    void SetRandom(Engine::Random* random) { _random = random; }

    // Services; in place before the object wakes (a later call subscribes and dresses the dice then).
    void SetServices(std::shared_ptr<Core::EventBus> eventBus, std::shared_ptr<Services::IDiceService> diceService,
                     std::shared_ptr<Services::IAudioManager> audioManager,
                     std::shared_ptr<Core::AudioConfigSO> audioConfig);
    void Construct(Engine::Resolver& resolver) override;

    int LastDice1() const { return _lastDice1; }
    int LastDice2() const { return _lastDice2; }
    int LastTotal() const { return _lastDice1 + _lastDice2; }
    bool IsVisible() const;

    void Roll();
    Engine::Task<> RollAndWaitAsync();
    void RollInstant();
    void SetRandomValues();
    void Clear();
    void ShowValues(int dice1, int dice2);
    void ShowValuesInstant(int dice1, int dice2, bool ensureVisible = true);
    Engine::Task<> AnimateValuesAsync(int dice1, int dice2, bool showInstantly = true);
    Engine::Task<> EnsureVisibleAsync(bool animate);
    Engine::Task<> RevealWithBounceAsync();
    Engine::Task<> HideWithShrinkAsync();
    void ShowInstant();
    void HideInstant();

    void OnDiceSelectionChanged(int32_t selectedIndex) override;

    void PreviewRollAnimation();
    void PreviewRevealAnimation();
    void PreviewHideAnimation();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Initialize();
    int Draw();
    void DrawBoth();
    Engine::Task<> RollAndNotifyAsync();
    Engine::Task<> PlayRollAnimationAsync();
    Engine::Task<> PlayDiceAnimationAsync(const DiceVisual& dice, int value);
    Engine::Task<> WaitForStateCompletionAsync(Engine::Ref<Engine::Animator> animator, int stateHash);
    void ApplyRotationForValue(const DiceVisual& dice, int value);
    void EnsureVisibilityCache();
    void StopVisibilityAnimation();
    void RestoreBaseScales();
    void SetActive(bool active);
    void ApplySelectedDiceTexture();
    void ApplyTexture(const DiceVisual& dice, const std::shared_ptr<Engine::Sprite>& texture);
    void LoadTexture(const std::string& key, TextureCallback done);

    static int MainTexId();
    static int BaseMapId();

    std::shared_ptr<Core::EventBus> _eventBus;
    std::shared_ptr<Services::IDiceService> _diceService;
    std::shared_ptr<Services::IAudioManager> _audioManager;
    std::shared_ptr<Core::AudioConfigSO> _audioConfig;

    DiceVisual _firstDice;
    DiceVisual _secondDice;
    Tuning _tuning;

    int _lastDice1 = 0;
    int _lastDice2 = 0;
    std::optional<Engine::MaterialPropertyBlock> _propertyBlock;
    bool _isSubscribed = false;
    bool _awoken = false;
    Engine::Sequence _visibilitySequence;
    DiceVisibilityState _firstVisibilityState;
    DiceVisibilityState _secondVisibilityState;
    bool _visibilityCacheInitialized = false;

    TextureLoader _textureLoader;
    uint64_t _textureRequest = 0;
    Engine::Random* _random = nullptr;
};

}  // namespace ZAV::Runtime::GameUI
