/*
 * Widens a selected button and shifts its contents, and brings both back on deselection.
 * Initialize records the resting width, height and content y; targets are computed from these and
 * not from the current size, so repeated selections don't add up. SetSelected replaces a running
 * animation and either jumps to the end state or starts AnimateAsync.
 */
#include "ui/tabs/TabButtonAnimator.h"

#include "engine/async/Delay.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZAV::Runtime::Services {

namespace {
bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000. The tiny floor lets 0 match 0,
    // which the strict comparison would otherwise reject.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.f);
}
}  // namespace

void TabButtonAnimator::Initialize(const TabButtonAnimationSettings& settings) {
    _settings = settings;
    if (!_rectToResize) {
        Engine::Log::Error("TabButtonAnimator: the rectangle to resize is missing; the animator is disabled.");
        SetEnabled(false);
        _initialized = false;
        return;
    }
    // Call this at rest: at a width already scaled to 230, it would take 230 as the resting width
    // and widen to 264.5.
    _initialWidth = _rectToResize->SizeDelta().x;
    _initialHeight = _rectToResize->SizeDelta().y;
    if (_buttonContents) _baseContentY = _buttonContents->AnchoredPosition().y;
    _initialized = true;
}

void TabButtonAnimator::SetSelected(bool selected, bool instant) {
    // A call made too early or while inactive is dropped, and _isSelected keeps its old value.
    if (!_initialized || !IsActiveAndEnabled()) return;
    // A valid handle is not proof enough, since the early returns of AnimateAsync leave it set.
    const bool running = _running.IsValid() && IsRoutineRunning(_running);
    // Repeating the current state does nothing when idle, but an instant call still forces the end
    // state.
    if (selected == _isSelected && !running && !instant) return;
    if (running) StopRoutine(_running);
    _running = {};
    _isSelected = selected;
    // This also keeps a zero duration away from the division in AnimateAsync.
    if (instant || _settings.Duration() <= 0.f) {
        ApplyEndState();
        return;
    }
    _running = StartRoutine([this](Engine::CancellationToken) { return AnimateAsync(); });
}

void TabButtonAnimator::ApplyEndState() {
    if (auto* rect = _rectToResize.Get()) {
        rect->SetSizeDelta({_initialWidth * (_isSelected ? _settings.SelectedWidthScale() : 1.f), _initialHeight});
    }
    if (auto* contents = _buttonContents.Get()) {
        const float y = _baseContentY + (_isSelected ? _settings.SelectedContentYOffset() : 0.f);
        contents->SetAnchoredPosition({contents->AnchoredPosition().x, y});
    }
}

Engine::Task<> TabButtonAnimator::AnimateAsync() {
    Engine::RectTransform* rect = _rectToResize.Get();
    if (!rect) co_return;
    // Starts from the present size, so a reversal at 215 runs from 215 back to 200 without a jump.
    const float startWidth = rect->SizeDelta().x;
    const float targetWidth = _initialWidth * (_isSelected ? _settings.SelectedWidthScale() : 1.f);
    Engine::RectTransform* contents = _buttonContents.Get();
    const float startY = contents ? contents->AnchoredPosition().y : 0.f;
    const float targetY = contents ? _baseContentY + (_isSelected ? _settings.SelectedContentYOffset() : 0.f) : 0.f;
    if (Approximately(startWidth, targetWidth) && Approximately(startY, targetY)) co_return;
    float elapsed = 0.f;
    const float duration = _settings.Duration();
    while (true) {
        Engine::Application* app = Engine::Application::Current();
        // Unscaled time keeps the animation going when game time is slowed or paused. Without an
        // application the full duration is added, which finishes in one pass.
        elapsed += app ? app->GetTime().UnscaledDeltaTime() : duration;
        const float t = std::clamp(elapsed / duration, 0.f, 1.f);
        const float p = std::clamp(_settings.Ease().Evaluate(t), 0.f, 1.f);
        rect->SetSizeDelta({startWidth + (targetWidth - startWidth) * p, _initialHeight});
        if (contents) contents->SetAnchoredPosition({contents->AnchoredPosition().x, startY + p * (targetY - startY)});
        if (elapsed >= duration) break;
        co_await Engine::NextFrame();
    }
    // Sets the exact targets, as the curve need not end at 1.
    rect->SetSizeDelta({targetWidth, _initialHeight});
    if (contents) contents->SetAnchoredPosition({contents->AnchoredPosition().x, targetY});
    _running = {};
}

}  // namespace ZAV::Runtime::Services
