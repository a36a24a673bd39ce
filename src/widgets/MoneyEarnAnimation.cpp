/*
 * Runs pooled icon flights and a rising amount label on an overlay. The public play methods cap
 * the icon count to the pool and pass on to PlayAnimation, which resets that pool, starts each
 * icon and counts arrivals in the pool's Flight record. A generation number in that record tells
 * current arrivals from those of an older flight, and pendingDone holds the callback still owed.
 * Hiding or disabling goes through EndFlights, which takes that callback out and posts it to the
 * scheduler. Delayed hides of the pool parents run as routines, which a new flight on either pool
 * cancels.
 */
#include "widgets/MoneyEarnAnimation.h"

#include "engine/async/Delay.h"
#include "engine/async/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {
// Short enough to hide unused parents almost at once, yet it leaves a caller time to start a
// flight right after the overlay is enabled.
constexpr double HIDE_PARENTS_ON_SHOW_SECONDS = 0.01;
// Counted from the last arrival, not from the start of the flight.
constexpr double HIDE_PARENT_AFTER_FLIGHT_SECONDS = 2.0;
}  // namespace

void MoneyEarnAnimation::Awake() {
    BaseOverlay::Awake();
    auto* canvas = GetGameObject().GetComponent<Engine::Canvas>();
    if (!canvas) return;
    if (!canvas->IsRootCanvas()) {
        // Drawn like the canvas it sits in, so the coins line up with the widgets they fly to.
        auto* parent = GetGameObject().Parent();
        // The search starts at the parent because this object has a canvas itself and would
        // otherwise be a candidate.
        auto* enclosing = parent ? parent->GetComponentInParent<Engine::Canvas>(true) : nullptr;
        if (enclosing) {
            canvas->SetWorldCamera(enclosing->WorldCamera());
            canvas->SetPlaneDistance(enclosing->PlaneDistance());
            canvas->SetSortingLayerName(enclosing->SortingLayerName());
        }
        // Only a nested canvas loses its scaler; a root canvas keeps its own.
        if (auto* scaler = GetGameObject().GetComponent<Engine::CanvasScaler>())
            Engine::GameObject::DestroyImmediate(scaler);
    }
    // Anchors at 0 and 1 with zero offsets stretch the overlay over its whole parent, for root and
    // nested canvases alike.
    if (auto* rect = GetRectTransform()) {
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
}

void MoneyEarnAnimation::OnEnable() {
    BaseOverlay::OnEnable();
    // Only the pool a flight uses stays visible: a flight started before these run cancels them.
    HideParentLater(_productParent.Get(), HIDE_PARENTS_ON_SHOW_SECONDS);
    HideParentLater(_goldParent.Get(), HIDE_PARENTS_ON_SHOW_SECONDS);
}

void MoneyEarnAnimation::OnDisable() {
    // Comes first, so unfinished flights are settled before their parents are switched off and the
    // routines stopped.
    EndFlights();
    for (auto* parent : {_goldParent.Get(), _productParent.Get()}) {
        if (parent) parent->GetGameObject().SetActive(false);
    }
    if (auto* text = _moneyIncreaseText.Get()) text->GetGameObject().SetActive(false);
    StopTextSequence();
    StopAllRoutines();
    BaseOverlay::OnDisable();
}

void MoneyEarnAnimation::PlayGoldAnimation(Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                           ValueCallback onProductValueIncreased, Callback onSplashAnimCompleted,
                                           Callback onAnimCompleted, int objectCount, float splashTime, float moveTime,
                                           int64_t totalProductValueIncrease) {
    // The cap also sets the divisor for the shares: ten coins asked of a pool of six send six, and
    // an amount of 60 reports 10 for each.
    PlayAnimation(startPosition, endPosition, _goldParent.Get(), _moneyObjects, _goldFlight, splashTime, moveTime,
                  std::move(onProductValueIncreased), std::move(onSplashAnimCompleted), std::move(onAnimCompleted),
                  Capped(objectCount, _moneyObjects.size()), totalProductValueIncrease);
}

void MoneyEarnAnimation::PlayProductAnim(Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                         std::shared_ptr<Engine::Sprite> productSprite, float imageSize,
                                         int objectCount, float scale, ValueCallback onProductValueIncreased,
                                         Callback onSplashAnimCompleted, Callback onAnimCompleted, float splashTime,
                                         float moveTime, int64_t totalProductValueIncrease) {
    const int count = Capped(objectCount, _productObjects.size());
    for (int i = 0; i < count; ++i) {
        // Only the first count icons are dressed, since PlayAnimation starts no others.
        if (auto* icon = _productObjects[static_cast<size_t>(i)].Get()) {
            icon->SetImage(productSprite).SetImgaeSize(imageSize).SetScale(scale);
        }
    }
    PlayAnimation(startPosition, endPosition, _productParent.Get(), _productObjects, _productFlight, splashTime,
                  moveTime, std::move(onProductValueIncreased), std::move(onSplashAnimCompleted),
                  std::move(onAnimCompleted), count, totalProductValueIncrease);
}

void MoneyEarnAnimation::PlayProductAnim(Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                         std::shared_ptr<Engine::Sprite> productSprite, int objectCount, float scale,
                                         ValueCallback onProductValueIncreased, Callback onSplashAnimCompleted,
                                         Callback onAnimCompleted, float splashTime, float moveTime,
                                         int64_t totalProductValueIncrease) {
    const int count = Capped(objectCount, _productObjects.size());
    for (int i = 0; i < count; ++i) {
        // This overload makes no size call, so it has no say in how large the picture is drawn.
        if (auto* icon = _productObjects[static_cast<size_t>(i)].Get()) icon->SetImage(productSprite).SetScale(scale);
    }
    PlayAnimation(startPosition, endPosition, _productParent.Get(), _productObjects, _productFlight, splashTime,
                  moveTime, std::move(onProductValueIncreased), std::move(onSplashAnimCompleted),
                  std::move(onAnimCompleted), count, totalProductValueIncrease);
}

// Flights are ended before the base hide begins, so their coins are reset even when the hide is
// animated.
Engine::Task<> MoneyEarnAnimation::HideAsync(bool playAnimation) {
    EndFlights();
    return BaseOverlay::HideAsync(playAnimation);
}

void MoneyEarnAnimation::EndFlights() {
    for (auto [flight, pool] : {std::pair{&_goldFlight, &_moneyObjects}, std::pair{&_productFlight, &_productObjects}}) {
        // Taking the callback out of the record makes the report happen once: when a hide is
        // followed by OnDisable, the second pass finds nothing pending.
        auto done = std::exchange(flight->pendingDone, nullptr);
        if (!done) continue;
        // The coins still on their way report nothing more: no share lands after the end was reported.
        ++flight->generation;
        for (const auto& icon : *pool) {
            if (icon) icon->Reset();
        }
        // Reported from the next frame, never from inside the hide or the switch-off: the owner of a
        // flight goes on to hide this overlay or save its rewards, which must not run inside this
        // overlay's own hide, nor while the scene is being torn down around it (the posts are dropped
        // once the scheduler has closed, and nobody is left waiting then).
        if (auto* scheduler = Engine::Scheduler::Current()) scheduler->Post(std::move(done));
    }
}

int MoneyEarnAnimation::Capped(int objectCount, size_t poolSize) {
    // Zero and negative counts pass through unchanged; PlayAnimation treats them as a flight with
    // nothing to fly.
    return std::min(objectCount, static_cast<int>(poolSize));
}

void MoneyEarnAnimation::PlayAnimation(Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                       Engine::Transform* parent,
                                       const std::vector<Engine::Ref<MoneyEarnAnimationObject>>& objects,
                                       Flight& flight, float splashTime, float moveTime,
                                       ValueCallback onProductValueIncreased, Callback onSplashAnimCompleted,
                                       Callback onAnimCompleted, int objectCount, int64_t totalProductValueIncrease) {
    // The caller of a flight this one cuts short is told it ended, so it does not wait for ever.
    if (auto superseded = std::exchange(flight.pendingDone, nullptr)) superseded();

    // Cancels delayed hides, including the one left by an earlier flight, which would otherwise
    // switch the parent off in the middle of this one.
    StopAllRoutines();
    if (parent) {
        parent->SetLocalScale({1, 1, 1});
        parent->GetGameObject().SetActive(true);
        parent->SetPosition(startPosition);
    }
    for (const auto& icon : objects) {
        if (icon) icon->Reset();
    }
    // Raised even when there is nothing to fly, so a leftover arrival of the previous flight no
    // longer matches: a callback that captured 3 is ignored once the record says 4.
    const uint64_t generation = ++flight.generation;
    flight.arrived = 0;
    const int count = objectCount;
    if (count <= 0) {
        if (onAnimCompleted) onAnimCompleted();
        return;
    }
    // A copy is kept because the arrival callbacks below need their own; this one serves a flight
    // that is cut short.
    flight.pendingDone = onAnimCompleted;

    // The share is worked out in floating point so that the shares of a capped flight add up to the amount.
    const float share = static_cast<float>(static_cast<double>(totalProductValueIncrease) / count);
    Engine::Ref<MoneyEarnAnimation> self(this);
    Engine::Ref<Engine::Transform> parentRef(parent);
    // The record is a member of this overlay, so the pointer is good only while the overlay
    // exists; the arrival callback therefore checks self before it reads through it.
    Flight* slot = &flight;
    for (int i = 0; i < count; ++i) {
        auto* icon = objects[static_cast<size_t>(i)].Get();
        if (!icon) continue;
        // The splash callback is tied to the icon with the highest index, so it is passed on once
        // and not for every coin; with five coins that is index 4.
        const bool last = i == count - 1;
        icon->PlayAnimation(
            endPosition, moveTime, splashTime, i,
            [onProductValueIncreased, share] {
                if (onProductValueIncreased) onProductValueIncreased(share);
            },
            [onSplashAnimCompleted, last] {
                if (last && onSplashAnimCompleted) onSplashAnimCompleted();
            },
            [self, parentRef, slot, generation, count, onAnimCompleted] {
                if (!self || slot->generation != generation) return;
                // Arrivals are counted instead of trusting the last index, so the order in which
                // icons land does not matter.
                if (++slot->arrived != count) return;
                // Cleared before the callback runs, because the callback may hide the overlay, and
                // EndFlights would then report the same flight again.
                slot->pendingDone = nullptr;
                // Scheduled ahead of the callback, so a new flight started from the callback
                // cancels this hide instead of being hidden by it.
                self->HideParentLater(parentRef.Get(), HIDE_PARENT_AFTER_FLIGHT_SECONDS);
                if (onAnimCompleted) onAnimCompleted();
            });
    }
}

void MoneyEarnAnimation::HideParentLater(Engine::Transform* parent, double seconds) {
    // An inactive overlay starts no routine; OnDisable switches both parents off itself.
    if (!parent || !IsActiveAndEnabled()) return;
    Engine::Ref<Engine::Transform> target(parent);
    // The lambda only forwards its captures. HideAfter takes them by value, so they live in the
    // coroutine's own frame during the wait.
    StartRoutine([target, seconds](Engine::CancellationToken token) { return HideAfter(target, seconds, token); });
}

Engine::Task<> MoneyEarnAnimation::HideAfter(Engine::Ref<Engine::Transform> parent, double seconds,
                                             Engine::CancellationToken token) {
    co_await Engine::Delay(seconds, token);
    // Checked again after the wait, since the parent may have been destroyed in the meantime.
    if (parent) parent->GetGameObject().SetActive(false);
}

void MoneyEarnAnimation::StopTextSequence() {
    if (_moneyTextSequence.IsAlive()) _moneyTextSequence.Kill(false);
    // The handle is replaced with an empty one so that later calls don't act on the killed
    // sequence.
    _moneyTextSequence = Engine::Sequence{};
}

void MoneyEarnAnimation::PlayMoneyTextAnimation(Engine::Vector3 startPosition, Engine::Vector3 endPosition, float scale,
                                                float fontSize, float moveTime, int64_t totalProductValueIncrease,
                                                Callback onAnimCompleted) {
    // Only one label animation runs at a time, because all of them share the same text object.
    StopTextSequence();
    auto* text = _moneyIncreaseText.Get();
    auto* tweens = Engine::TweenManager::Current();
    // Without a label or a tween manager nothing can play, so the caller is told at once and
    // doesn't wait.
    if (!text || !tweens) {
        if (onAnimCompleted) onAnimCompleted();
        return;
    }
    text->SetText("+" + std::to_string(totalProductValueIncrease));
    text->SetFontSize(fontSize);
    text->GetGameObject().SetActive(true);
    text->GetTransform().SetPosition(startPosition);
    text->GetTransform().SetLocalScale({scale, scale, scale});
    Engine::Color color = text->GetColor();
    // Starts fully transparent, so the label doesn't flash at the start point before the fade-in
    // begins.
    color.a = 0;
    text->SetColor(color);

    Engine::Ref<Engine::Text> label(text);
    Engine::Ref<Engine::Transform> where(&text->GetTransform());
    Engine::Sequence sequence = tweens->NewSequence();
    // Only the height is taken from the end position: from (10, 20, 0) towards (50, 80, 0) the
    // label rises to (10, 80, 0).
    sequence.Append(Engine::TransformTweens::Move(where, {startPosition.x, endPosition.y, startPosition.z}, moveTime)
                        .SetEase(Engine::Ease::OutQuad));
    // Joined to the move, so both start together. With a moveTime of 1 the label fades in until
    // 0.25, stays solid until 0.75 and is gone at 1, just as the move ends.
    sequence.Join(Engine::GraphicTweens::Fade(label, 1.f, moveTime * 0.25f).SetEase(Engine::Ease::OutQuad));
    sequence.Insert(moveTime * 0.75f,
                    Engine::GraphicTweens::Fade(label, 0.f, moveTime * 0.25f).SetEase(Engine::Ease::OutQuad));
    sequence.OnComplete([label, onAnimCompleted] {
        // The label may be destroyed before the sequence completes; the caller's callback runs
        // either way.
        if (label) label->GetGameObject().SetActive(false);
        if (onAnimCompleted) onAnimCompleted();
    });
    sequence.SetTarget(label);
    _moneyTextSequence = sequence;
}
