/*
 * Bends a label by rebuilding its mesh and then shifting each vertex up or down according to its
 * horizontal place in the label. ApplyCurve bends at once and may queue one more pass for the next
 * frame, while ApplyNow does the bending alone. The handler, the queued pass and ApplyNow share
 * flags that keep them from triggering one another.
 */
#include "feedback/text/CurvedRichText.h"

#include "engine/async/Delay.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ZAV::Runtime::Services::Animation {

void CurvedRichText::TakeOwnLabel() {
    if (!_text.IsAlive()) _text = GetGameObject().GetComponent<Engine::Text>();
}

void CurvedRichText::Awake() {
    TakeOwnLabel();
    ApplyCurve();
}

void CurvedRichText::OnEnable() {
    TakeOwnLabel();
    ApplyCurve();
    if (!_subscribed) {
        // The event is raised for labels in general, so the handler picks out its own, and it
        // skips changes raised by ApplyNow's own rebuild, which would otherwise recurse.
        _subscription = Engine::Text::TextChanged().Subscribe([this](Engine::Text* changed) {
            if (changed == _text.Get() && !_isApplying) ApplyCurve();
        });
        _subscribed = true;
    }
}

void CurvedRichText::OnDisable() {
    _subscription = {};
    _subscribed = false;
    CancelPendingApply();
}

void CurvedRichText::CancelPendingApply() {
    if (_hasPendingApply) StopRoutine(_applyRoutine);
    _hasPendingApply = false;
}

void CurvedRichText::ApplyCurve() {
    ApplyNow();
    if (IsActiveAndEnabled() && _deferApplyToEndOfFrame) {
        // A newer request replaces the waiting one, so several changes in a frame leave a single
        // queued pass.
        CancelPendingApply();
        _hasPendingApply = true;
        _applyRoutine = StartRoutine([this](Engine::CancellationToken token) { return ReapplyNextFrameAsync(token); });
    }
}

Engine::Task<> CurvedRichText::ReapplyNextFrameAsync(Engine::CancellationToken token) {
    co_await Engine::NextFrame(token);
    _hasPendingApply = false;
    // Calls ApplyNow, not ApplyCurve, since the latter would queue another pass every frame.
    ApplyNow();
}

void CurvedRichText::ApplyNow() {
    Engine::Text* text = _text.Get();
    if (!text || _isApplying || _curve.Length() == 0) return;
    _isApplying = true;
    // The bend is added to the current y, so it has to start from a fresh layout or it would pile
    // up with each call.
    text->ForceMeshUpdate(true);
    auto& info = text->GetTextInfo();

    float minX = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    for (const auto& mesh : info.meshInfo)
        for (const auto& v : mesh.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
    // The floor avoids a division by zero when all vertices share one x.
    const float width = std::max(maxX - minX, 0.0001f);

    bool changed = false;
    for (size_t m = 0; m < info.meshInfo.size(); ++m) {
        auto& vertices = info.meshInfo[m].vertices;
        if (vertices.empty()) continue;
        for (auto& v : vertices) {
            // With minX -100 and width 200, a vertex at x 0 gets t 0.5. In sine mode with no
            // offset that is a shift of 0, while the left edge goes down by _arcHeight and the
            // right edge up by it.
            float t = (v.x - minX) / width + _curveOffset;
            if (_mode == DeformMode::Curve)
                v.y += _curve.Evaluate(t) * _curveScale;
            else
                v.y += std::sin((t - 0.5f) * std::numbers::pi_v<float>) * _arcHeight;
        }
        text->UpdateGeometry(static_cast<int>(m));
        changed = true;
    }
    if (changed) text->UpdateVertexData();
    _isApplying = false;
}

}  // namespace ZAV::Runtime::Services::Animation
