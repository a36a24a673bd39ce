/*
 * Plays the pop as one staggering coroutine that launches an independent coroutine for each
 * visible character. StaggerAsync rebuilds the label, copies its rest vertices into
 * _originalVerts, collapses the visible quads to their centres, then starts the characters one
 * after another. Each PopCharacterAsync grows and turns its quad, then squishes it, and draws
 * through Pose, which works from the shared rest copy. The copy therefore has to be taken before
 * the collapse.
 */
#include "feedback/text/GlyphPerCharacterPop.h"

#include "engine/async/Delay.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Quaternion.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZAV::Runtime::Services::Animation {

using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Zero without a current application, so the pose loops then hold their time.
float FrameStep() {
    auto* app = Engine::Application::Current();
    return app ? app->GetTime().DeltaTime() : 0.f;
}

}  // namespace

void GlyphPerCharacterPop::Awake() {
    if (!_text.IsAlive()) _text = GetGameObject().GetComponent<Engine::Text>();
}

// Durations must be above zero to be taken, while delay, stagger and squish amount also accept
// zero, so a negative number means "keep mine". An empty ease keeps the current curve. The two
// rotations have no such marker and are copied as they come.
void GlyphPerCharacterPop::ApplySettings(const Settings& s) {
    if (s.Duration > 0.f) _duration = s.Duration;
    if (s.StartDelay >= 0.f) _startDelay = s.StartDelay;
    if (s.Stagger >= 0.f) _stagger = s.Stagger;
    if (s.Ease) _ease = s.Ease;
    _startEuler = s.StartEuler;
    _targetEulerOffset = s.TargetEulerOffset;
    if (s.SquishAmount >= 0.f) _squishAmount = s.SquishAmount;
    if (s.SquishDuration > 0.f) _squishDuration = s.SquishDuration;
}

GlyphPerCharacterPop::Settings GlyphPerCharacterPop::CaptureSettings() const {
    return {_duration, _startDelay, _stagger, _ease, _startEuler, _targetEulerOffset, _squishAmount, _squishDuration};
}

void GlyphPerCharacterPop::Play() {
    if (!IsActiveAndEnabled()) return;
    if (_isStaggering) StopRoutine(_running);
    // Set before the start, so a coroutine that ends at once can leave it false.
    _isStaggering = true;
    _running = StartRoutine([this](Engine::CancellationToken token) { return StaggerAsync(token); });
}

Engine::Task<> GlyphPerCharacterPop::StaggerAsync(Engine::CancellationToken token) {
    Engine::Text* text = _text.Get();
    if (!text) {
        _isStaggering = false;
        co_return;
    }
    if (_startDelay > 0.f) co_await Engine::Delay(_startDelay, token);
    // The label may have been destroyed during the delay, so it is fetched again.
    text = _text.Get();
    if (!text) {
        _isStaggering = false;
        co_return;
    }

    // Rebuilds the mesh first, so the copy holds the laid-out quads and not a pose left by an
    // earlier play.
    text->ForceMeshUpdate(true);
    auto& info = text->GetTextInfo();
    _originalVerts.clear();
    for (const auto& mesh : info.meshInfo) _originalVerts.push_back(mesh.vertices);

    for (const auto& c : info.characterInfo) {
        if (!c.isVisible) continue;
        auto& v = info.meshInfo[static_cast<size_t>(c.materialReferenceIndex)].vertices;
        const auto first = static_cast<size_t>(c.vertexIndex);
        float cx = 0, cy = 0;
        // The centre is the mean of the four corners: x values 10, 10, 20, 20 sum to 60, and a
        // quarter of that is 15. With all corners there, the quad has no area and draws nothing.
        for (size_t j = 0; j < 4; ++j) {
            cx += v[first + j].x;
            cy += v[first + j].y;
        }
        for (size_t j = 0; j < 4; ++j) {
            v[first + j].x = cx * 0.25f;
            v[first + j].y = cy * 0.25f;
        }
    }
    for (size_t m = 0; m < info.meshInfo.size(); ++m) text->UpdateGeometry(static_cast<int>(m));
    text->UpdateVertexData();

    const int count = info.CharacterCount();
    for (int i = 0; i < count; ++i) {
        // Skipped characters cost no stagger: with 0.04 s and a hidden character between two
        // visible ones, the second visible one starts about 0.04 s after the first, not 0.08.
        if (!text->GetTextInfo().characterInfo[static_cast<size_t>(i)].isVisible) continue;
        StartRoutine([this, i](Engine::CancellationToken t) { return PopCharacterAsync(i, t); });
        if (_stagger > 0.f) co_await Engine::Delay(_stagger, token);
        if (!_text.IsAlive()) break;
    }
    _isStaggering = false;
}

void GlyphPerCharacterPop::Pose(int mesh, int first, Vector3 centre, const Quaternion& rotation, Vector3 scale) {
    Engine::Text* text = _text.Get();
    if (!text) return;
    auto& info = text->GetTextInfo();
    const auto m = static_cast<size_t>(mesh);
    const auto f = static_cast<size_t>(first);
    // The label may have been rebuilt with fewer meshes or vertices since the copy was taken; such
    // a quad is skipped.
    if (m >= info.meshInfo.size() || m >= _originalVerts.size() || f + 4 > info.meshInfo[m].vertices.size() ||
        f + 4 > _originalVerts[m].size())
        return;
    auto& live = info.meshInfo[m].vertices;
    for (size_t j = 0; j < 4; ++j) {
        Vector3 rest{_originalVerts[m][f + j].x, _originalVerts[m][f + j].y, 0.f};
        // Scale applies first, then rotation, both about the centre: a corner 4 units away at
        // scale 0.5 ends 2 units away, turned. Starting from the rest corner keeps frames from
        // adding up.
        Vector3 placed = centre + rotation * Vector3::Scale(scale, rest - centre);
        live[f + j].x = placed.x;
        live[f + j].y = placed.y;
    }
    text->UpdateGeometry(mesh);
}

Engine::Task<> GlyphPerCharacterPop::PopCharacterAsync(int characterIndex, Engine::CancellationToken token) {
    Engine::Text* text = _text.Get();
    if (!text) co_return;
    const auto& c = text->GetTextInfo().characterInfo[static_cast<size_t>(characterIndex)];
    // Indices are copied out before the first wait, because a later rebuild could invalidate the
    // reference to the character.
    const int mesh = c.materialReferenceIndex;
    const int first = c.vertexIndex;
    const auto& collapsed = text->GetTextInfo().meshInfo[static_cast<size_t>(mesh)].vertices;
    Vector3 centre;
    for (size_t j = 0; j < 4; ++j)
        centre +=
            Vector3{collapsed[static_cast<size_t>(first) + j].x, collapsed[static_cast<size_t>(first) + j].y, 0.f};
    centre = centre * 0.25f;
    const Quaternion start = Quaternion::Euler(_startEuler);
    const Quaternion end = Quaternion::Euler(_targetEulerOffset);

    for (float t = 0.f; t < _duration;) {
        float u = std::clamp(t / _duration, 0.f, 1.f);
        if (_ease) u = _ease->Evaluate(u);
        // Clamped again after easing, so a curve that overshoots cannot push the quad past full
        // size. Halfway through without a curve, it has half its size and half its turn.
        const float grown = std::clamp(u, 0.f, 1.f);
        Pose(mesh, first, centre, Quaternion::Slerp(start, end, grown), {grown, grown, grown});
        t += FrameStep();
        co_await Engine::NextFrame(token);
    }
    // The loop ends before progress 1 is drawn, so the full pose is set here.
    Pose(mesh, first, centre, end, {1, 1, 1});

    for (float s = 0.f; s < _squishDuration;) {
        // Half a sine wave, 0 at both ends and 1 in the middle: an amount of 0.12 lowers the
        // height to 0.88 halfway and brings it back.
        const float a = std::sin(std::numbers::pi_v<float> * std::clamp(s / _squishDuration, 0.f, 1.f));
        Pose(mesh, first, centre, end, {1.f, 1.f - a * _squishAmount, 1.f});
        s += FrameStep();
        co_await Engine::NextFrame(token);
    }
    Pose(mesh, first, centre, end, {1, 1, 1});
}

}  // namespace ZAV::Runtime::Services::Animation
