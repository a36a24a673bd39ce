#pragma once
// "money-earn-overlay": gold being earned. A burst of coins springs out around a start point, the coins
// fly one after another to the balance display, each arrival reports its share of the amount (so the
// caller can count its display up), and a "+{0}" label can rise and fade. A second pool flies copies of
// a product picture instead. The caller shows it, starts a flight from the show's configure callback and
// hides it when the flight is done.
//
// Every flight ends with its all-done callback, once, so no caller waits for ever: a flight with nothing to
// fly reports done at once, a flight that supersedes an unfinished one of the same pool first reports the
// old one done, and hiding or switching off the overlay ends the flights still in the air (their coins
// are gone from sight) and reports them done.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Text.h"
#include "ui/elements/BaseOverlay.h"
#include "widgets/MoneyEarnAnimationObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MoneyEarnAnimation : public ZAV::Runtime::Services::BaseOverlay {
public:
    using ValueCallback = std::function<void(float)>;
    using Callback = std::function<void()>;

    static constexpr float DEFAULT_MOVE_TIME = 0.5f;
    static constexpr float DEFAULT_TEXT_MOVE_TIME = 1.0f;

    // Template references.
    void SetGoldParent(Engine::Transform* parent) { _goldParent = parent; }
    void SetProductParent(Engine::Transform* parent) { _productParent = parent; }
    void AddMoneyObject(MoneyEarnAnimationObject* icon) { _moneyObjects.emplace_back(icon); }
    void AddProductObject(MoneyEarnAnimationObject* icon) { _productObjects.emplace_back(icon); }
    void SetMoneyIncreaseText(Engine::Text* text) { _moneyIncreaseText = text; }

    void PlayGoldAnimation(Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                           ValueCallback onProductValueIncreased = {}, Callback onSplashAnimCompleted = {},
                           Callback onAnimCompleted = {}, int objectCount = 10, float splashTime = 0.35f,
                           float moveTime = DEFAULT_MOVE_TIME, int64_t totalProductValueIncrease = 0);
    void PlayProductAnim(Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                         std::shared_ptr<Engine::Sprite> productSprite, float imageSize, int objectCount = 10,
                         float scale = 1.f, ValueCallback onProductValueIncreased = {},
                         Callback onSplashAnimCompleted = {}, Callback onAnimCompleted = {}, float splashTime = 0.35f,
                         float moveTime = DEFAULT_MOVE_TIME, int64_t totalProductValueIncrease = 0);
    void PlayProductAnim(Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                         std::shared_ptr<Engine::Sprite> productSprite, int objectCount = 10, float scale = 1.f,
                         ValueCallback onProductValueIncreased = {}, Callback onSplashAnimCompleted = {},
                         Callback onAnimCompleted = {}, float splashTime = 0.35f, float moveTime = DEFAULT_MOVE_TIME,
                         int64_t totalProductValueIncrease = 0);
    void PlayMoneyTextAnimation(Engine::Vector3 startPosition, Engine::Vector3 endPosition, float scale = 1.f,
                                float fontSize = 40.f, float moveTime = DEFAULT_TEXT_MOVE_TIME,
                                int64_t totalProductValueIncrease = 0, Callback onAnimCompleted = {});

    Engine::Task<> HideAsync(bool playAnimation = false) override;

    Engine::Transform* GoldParent() const { return _goldParent.Get(); }
    Engine::Transform* ProductParent() const { return _productParent.Get(); }
    Engine::Text* MoneyIncreaseText() const { return _moneyIncreaseText.Get(); }
    const std::vector<Engine::Ref<MoneyEarnAnimationObject>>& MoneyObjects() const { return _moneyObjects; }
    const std::vector<Engine::Ref<MoneyEarnAnimationObject>>& ProductObjects() const { return _productObjects; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // What one pool's running flight owes its caller.
    struct Flight {
        uint64_t generation = 0;
        int arrived = 0;
        Callback pendingDone;
    };

    void PlayAnimation(Engine::Vector3 startPosition, Engine::Vector3 endPosition, Engine::Transform* parent,
                       const std::vector<Engine::Ref<MoneyEarnAnimationObject>>& objects, Flight& flight,
                       float splashTime, float moveTime, ValueCallback onProductValueIncreased,
                       Callback onSplashAnimCompleted, Callback onAnimCompleted, int objectCount,
                       int64_t totalProductValueIncrease);
    void HideParentLater(Engine::Transform* parent, double seconds);
    static Engine::Task<> HideAfter(Engine::Ref<Engine::Transform> parent, double seconds,
                                    Engine::CancellationToken token);
    static int Capped(int objectCount, size_t poolSize);
    // Ends the flights still in the air: their coins are taken down and each reports done at the next frame.
    void EndFlights();
    void StopTextSequence();

    Engine::Ref<Engine::Transform> _goldParent;
    Engine::Ref<Engine::Transform> _productParent;
    std::vector<Engine::Ref<MoneyEarnAnimationObject>> _moneyObjects;
    std::vector<Engine::Ref<MoneyEarnAnimationObject>> _productObjects;
    Engine::Ref<Engine::Text> _moneyIncreaseText;
    Engine::Sequence _moneyTextSequence;
    Flight _goldFlight;
    Flight _productFlight;
};
