/*
 * Plays one icon's flight as a single tween sequence that ends with the icon hidden and put back
 * for reuse. PlayAnimation stops the flight already held in _sequence, builds the new one and
 * stores its handle there. Reset and OnDisable go through the same StopSequence, so an icon holds
 * one flight at a time. Stages follow one another in append order, and the three callbacks sit
 * between them.
 */
#include "widgets/MoneyEarnAnimationObject.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace {
constexpr int BURST_RANGE = 150;
}  // namespace

MoneyEarnAnimationObject& MoneyEarnAnimationObject::SetImage(std::shared_ptr<Engine::Sprite> sprite) {
    if (auto* image = _image.Get()) image->SetSprite(std::move(sprite));
    return *this;
}

MoneyEarnAnimationObject& MoneyEarnAnimationObject::SetImgaeSize(float size) {
    if (auto* image = _image.Get()) {
        if (auto* rect = image->GetRectTransform()) rect->SetSizeDelta({size, size});
    }
    return *this;
}

MoneyEarnAnimationObject& MoneyEarnAnimationObject::SetScale(float scale) {
    GetTransform().SetLocalScale({scale, scale, scale});
    return *this;
}

void MoneyEarnAnimationObject::Reset() {
    StopSequence();
    GetGameObject().SetActive(false);
    GetTransform().SetLocalPosition({0, 0, 0});
}

void MoneyEarnAnimationObject::OnDisable() {
    StopSequence();
}

void MoneyEarnAnimationObject::StopSequence() {
    if (_sequence.IsAlive()) _sequence.Kill(false);
    _sequence = Engine::Sequence{};
}

void MoneyEarnAnimationObject::PlayAnimation(Engine::Vector3 targetPos, float moveTime, float splashTime, int index,
                                             Callback onTargetReached, Callback onSplashAnimCompleted,
                                             Callback onAllAnimCompleted) {
    // Without a tween manager nothing is touched and none of the three callbacks run, so a caller
    // can't count on them to finish its own work.
    auto* tweens = Engine::TweenManager::Current();
    if (!tweens) return;
    const float randX = static_cast<float>(tweens->GetRandom().Range(-BURST_RANGE, BURST_RANGE));
    const float randY = static_cast<float>(tweens->GetRandom().Range(-BURST_RANGE, BURST_RANGE));
    // Stopped before the position is read below, so p0 is where the old flight left the icon; call
    // Reset first to start from local zero.
    StopSequence();

    GetGameObject().SetActive(true);
    Engine::Ref<Engine::Transform> self(&GetTransform());
    const Engine::Vector3 p0 = GetTransform().LocalPosition();
    GetTransform().SetLocalScale({0, 0, 0});
    // The index staggers the icons. With index 5, splashTime 0.3 and moveTime 0.5, the target is
    // reached at 0.1 + 0.05 + 0.3 + 0.3 + 0.5 = 1.25 s and the shrink ends at 1.75 s.
    const float i = static_cast<float>(index);

    Engine::Sequence sequence = tweens->NewSequence();
    sequence.Append(Engine::TransformTweens::Scale(self, 1.f, 0.1f).SetEase(Engine::Ease::OutBack));
    sequence.AppendInterval(i * 0.01f);
    sequence.Append(Engine::TransformTweens::LocalMove(self, {p0.x + randX, p0.y + randY, p0.z}, splashTime)
                        .SetEase(Engine::Ease::OutBack));
    sequence.AppendCallback([onSplashAnimCompleted] {
        if (onSplashAnimCompleted) onSplashAnimCompleted();
    });
    sequence.AppendInterval(i * 0.06f);
    sequence.Append(Engine::TransformTweens::Move(self, targetPos, moveTime).SetEase(Engine::Ease::InBack));
    sequence.AppendCallback([onTargetReached] {
        if (onTargetReached) onTargetReached();
    });
    sequence.Append(Engine::TransformTweens::Scale(self, 0.f, 0.5f).SetEase(Engine::Ease::InBack));
    Engine::Ref<MoneyEarnAnimationObject> icon(this);
    // The callback runs first and may destroy the icon, so the handle is tested before use. Scale
    // returns to 1 because the shrink left it at 0.
    sequence.AppendCallback([icon, onAllAnimCompleted] {
        if (onAllAnimCompleted) onAllAnimCompleted();
        if (!icon) return;
        icon->GetGameObject().SetActive(false);
        icon->GetTransform().SetLocalScale({1, 1, 1});
        icon->GetTransform().SetLocalPosition({0, 0, 0});
    });
    sequence.SetTarget(icon);
    _sequence = sequence;
}
