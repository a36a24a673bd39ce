/*
 * Animates the glyphs of one or more labels by moving, rotating and scaling their quads. Rest
 * geometry is captured per label, and each tick builds the pose afresh from that copy and the
 * tracks still in the list, so errors do not build up between frames. AddTrack queues a track and
 * starts a per-frame routine if none runs; the routine ends when the list is empty. Tracks combine
 * rather than replace one another, and characters start one after another by each track's
 * per-character delay.
 */
#include "feedback/text/GlyphMeshAnimator.h"

#include "engine/async/Delay.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Quaternion.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace ZAV::Runtime::Services::Animation {

using Engine::Vector3;

// Includes the no-break spaces. The range ends at U+200A, so the zero-width space U+200B is not
// matched.
bool IsGlyphWhitespace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

float GlyphMeshAnimator::Track::Eval01() const {
    float u = Duration <= 0.f ? 1.f : std::clamp((Elapsed - Delay) / Duration, 0.f, 1.f);
    return Curve ? Curve->Evaluate(u) : u;
}

void GlyphMeshAnimator::Awake() {
    EnsureTargets();
}

void GlyphMeshAnimator::OnEnable() {
    // Only marks the copies as stale; the next AddTrack or Tick captures the geometry again.
    for (auto& target : _targets) target.Cached = false;
}

void GlyphMeshAnimator::OnDisable() {
    // The routine ends with the component; tracks stay and resume with the next added track.
    if (_runnerActive) StopRoutine(_runner);
    // A stopped routine does not reach its own reset, and a flag left set would keep AddTrack from
    // starting a new one.
    _runnerActive = false;
}

// Builds the list once. While it holds entries, later changes to _texts have no effect.
void GlyphMeshAnimator::EnsureTargets() {
    if (!_targets.empty()) return;
    if (_texts.empty())
        for (auto* text : GetGameObject().GetComponentsInChildren<Engine::Text>(true)) _texts.emplace_back(text);
    for (const auto& text : _texts)
        if (text.IsAlive()) _targets.push_back({text, {}, false});
}

void GlyphMeshAnimator::Capture(TargetState& target) {
    Engine::Text* text = target.Text.Get();
    if (!text) return;
    // Rebuilds first, so that the copy holds the label's layout and not the pose of a running
    // animation.
    text->ForceMeshUpdate(true);
    const auto& info = text->GetTextInfo();
    target.OriginalVerts.clear();
    for (const auto& mesh : info.meshInfo) target.OriginalVerts.push_back(mesh.vertices);
    target.Cached = true;
}

// Used both for counting characters and for numbering them in the stagger; the two must agree, or
// a track's end time would not fit its last character.
bool GlyphMeshAnimator::IsAnimated(const Engine::TextCharacterInfo& character) const {
    if (!character.isVisible) return false;
    return !(_skipWhitespaceInPerCharDelay && IsGlyphWhitespace(character.character));
}

int GlyphMeshAnimator::AnimatedCount(Engine::Text& text) const {
    int count = 0;
    for (const auto& c : text.GetTextInfo().characterInfo)
        if (IsAnimated(c)) ++count;
    return count;
}

// Captures again even where a copy exists. Tracks already running carry on from the new rest
// positions.
void GlyphMeshAnimator::RefreshOriginals() {
    EnsureTargets();
    for (auto& target : _targets) Capture(target);
}

int GlyphMeshAnimator::GetMaxVisibleCharacterCount() {
    EnsureTargets();
    int most = 0;
    for (auto& target : _targets) {
        Engine::Text* text = target.Text.Get();
        if (!text) continue;
        // Brings the character data up to date with the current text before counting.
        text->ForceMeshUpdate(true);
        most = std::max(most, AnimatedCount(*text));
    }
    return most;
}

void GlyphMeshAnimator::MoveBy(Vector3 offset, float duration, std::optional<Engine::AnimationCurve> curve, float delay,
                               float perCharDelay, std::optional<Vector3> from, bool snapFromAtStart) {
    AddTrack(TrackType::Move, offset, duration, std::move(curve), delay, perCharDelay, from, snapFromAtStart);
}

void GlyphMeshAnimator::RotateBy(Vector3 eulerDegrees, float duration, std::optional<Engine::AnimationCurve> curve,
                                 float delay, float perCharDelay, std::optional<Vector3> from, bool snapFromAtStart) {
    AddTrack(TrackType::Rotate, eulerDegrees, duration, std::move(curve), delay, perCharDelay, from, snapFromAtStart);
}

void GlyphMeshAnimator::ScaleBy(Vector3 scaleMultiplier, float duration, std::optional<Engine::AnimationCurve> curve,
                                float delay, float perCharDelay, std::optional<Vector3> from, bool snapFromAtStart) {
    AddTrack(TrackType::Scale, scaleMultiplier, duration, std::move(curve), delay, perCharDelay, from, snapFromAtStart);
}

void GlyphMeshAnimator::RotateFrom(Vector3 fromEuler, Vector3 toEuler, float duration,
                                   std::optional<Engine::AnimationCurve> curve, float delay, float perCharDelay,
                                   bool snapFromAtStart) {
    AddTrack(TrackType::Rotate, toEuler, duration, std::move(curve), delay, perCharDelay, fromEuler, snapFromAtStart);
}

void GlyphMeshAnimator::RotateFromToInitial(Vector3 fromEuler, float duration,
                                            std::optional<Engine::AnimationCurve> curve, float delay,
                                            float perCharDelay, bool snapFromAtStart) {
    // The end value is zero rotation, which is the glyph's rest orientation.
    AddTrack(TrackType::RotateToInitial, Vector3{}, duration, std::move(curve), delay, perCharDelay, fromEuler,
             snapFromAtStart);
}

// Adds to the tracks already running and clamps negative times to zero. While the component is
// disabled or no application exists, the track is applied once and then waits without advancing.
void GlyphMeshAnimator::AddTrack(TrackType type, Vector3 value, float duration,
                                 std::optional<Engine::AnimationCurve> curve, float delay, float perCharDelay,
                                 std::optional<Vector3> from, bool snapFromAtStart) {
    EnsureTargets();
    if (_targets.empty()) return;
    for (auto& target : _targets)
        if (!target.Cached) Capture(target);

    Track track;
    track.Type = type;
    track.Value = value;
    // One is the neutral start for a scale, as zero is for an offset or an angle.
    track.FromValue = from ? *from : (type == TrackType::Scale ? Vector3{1, 1, 1} : Vector3{});
    track.SnapFromAtStart = snapFromAtStart;
    track.Duration = std::max(0.f, duration);
    track.Delay = std::max(0.f, delay);
    track.PerCharDelay = std::max(0.f, perCharDelay);
    track.Curve = std::move(curve);
    _tracks.push_back(std::move(track));

    if (!_runnerActive && Engine::Application::Current() && IsActiveAndEnabled()) {
        // Set before the start because RunAsync clears it at its end; set afterwards, it could
        // stay true for a routine that had already finished.
        _runnerActive = true;
        _runner = StartRoutine([this](Engine::CancellationToken token) { return RunAsync(token); });
        if (!IsRoutineRunning(_runner)) _runnerActive = false;
    }
    // Shows the starting pose at once without advancing time. A track with no delay, duration or
    // stagger also completes here.
    Tick(0.f);
}

Engine::Task<> GlyphMeshAnimator::RunAsync(Engine::CancellationToken token) {
    // AddTrack starts this routine only when an application exists, so the pointer is not checked
    // again.
    auto& time = Engine::Application::Current()->GetTime();
    while (!_tracks.empty()) {
        Tick(time.DeltaTime());
        // Leaves in the same frame as the last track, so a track added after that starts a new
        // routine.
        if (_tracks.empty()) break;
        co_await Engine::NextFrame(token);
    }
    _runnerActive = false;
}

void GlyphMeshAnimator::Tick(float deltaTime) {
    if (_targets.empty() || _tracks.empty()) return;
    for (auto& target : _targets)
        if (!target.Cached) Capture(target);

    // The longest label decides when a track ends, so shorter ones hold their final pose until
    // then.
    int n = 0;
    for (auto& target : _targets)
        if (Engine::Text* text = target.Text.Get()) n = std::max(n, AnimatedCount(*text));

    std::vector<bool> finished(_tracks.size(), false);
    for (size_t i = _tracks.size(); i-- > 0;) {
        auto& track = _tracks[i];
        track.Elapsed += deltaTime;
        // Delay 0.1, Duration 0.3, a stagger of 0.05 and 11 characters end at 0.1 + 0.3 + 0.5 =
        // 0.9. The lower bound of zero covers labels without animated characters.
        finished[i] = track.Elapsed >= track.Delay + track.Duration + track.PerCharDelay * std::max(0, n - 1);
    }

    // Runs before finished tracks are removed, so each is drawn once more at its end value.
    ApplyCombinedPerCharacter();

    // Going backwards keeps the lower indices in step with the finished flags while entries are
    // erased.
    for (size_t i = _tracks.size(); i-- > 0;)
        if (finished[i]) _tracks.erase(_tracks.begin() + static_cast<std::ptrdiff_t>(i));
    // Without the restore option, the last drawn pose stays on the mesh.
    if (_tracks.empty() && _restoreOnComplete) RestoreAll();
}

void GlyphMeshAnimator::ApplyCombinedPerCharacter() {
    for (auto& target : _targets) {
        Engine::Text* text = target.Text.Get();
        if (!text || !target.Cached) continue;
        auto& info = text->GetTextInfo();
        // Restarts for each label, so labels animate side by side and not one after another.
        int k = 0;
        for (const auto& character : info.characterInfo) {
            if (!IsAnimated(character)) continue;
            const auto mesh = static_cast<size_t>(character.materialReferenceIndex);
            const auto first = static_cast<size_t>(character.vertexIndex);
            // A layout that changed since the capture has no rest geometry for this character.
            if (mesh >= target.OriginalVerts.size() || mesh >= info.meshInfo.size() ||
                first + 4 > target.OriginalVerts[mesh].size() || first + 4 > info.meshInfo[mesh].vertices.size())
                continue;

            Vector3 offset;
            Engine::Quaternion rotation = Engine::Quaternion::Identity();
            Vector3 scale{1, 1, 1};
            for (const auto& track : _tracks) {
                // Time since this character's own start. Elapsed 0.6, Delay 0.2, a stagger of 0.1
                // and k 2 leave 0.2, which is 0.4 of a 0.5 duration.
                float c = track.Elapsed - track.Delay - track.PerCharDelay * static_cast<float>(k);
                // A character whose turn has not come ignores the track, unless the track snaps,
                // in which case it is already held at the start of its progress.
                if (c < 0.f && !track.SnapFromAtStart) continue;
                float u = track.Duration <= 0.f ? 1.f : std::clamp(std::max(c, 0.f) / track.Duration, 0.f, 1.f);
                // A curve may go beyond 0 to 1, which lets moves and scales overshoot; rotations
                // are clamped below.
                if (track.Curve) u = track.Curve->Evaluate(u);
                Vector3 v = track.FromValue + (track.Value - track.FromValue) * u;
                switch (track.Type) {
                    case TrackType::Move:
                        offset += v;
                        break;
                    case TrackType::Rotate:
                    case TrackType::RotateToInitial:
                        // Blends between the two orientations instead of using v. Several
                        // rotations multiply in the order the tracks were added.
                        rotation = rotation * Engine::Quaternion::Slerp(Engine::Quaternion::Euler(track.FromValue),
                                                                        Engine::Quaternion::Euler(track.Value),
                                                                        std::clamp(u, 0.f, 1.f));
                        break;
                    case TrackType::Scale:
                        scale = Vector3::Scale(scale, v);
                        break;
                }
            }

            const auto& rest = target.OriginalVerts[mesh];
            auto& live = info.meshInfo[mesh].vertices;
            Vector3 centre;
            for (size_t j = 0; j < 4; ++j) centre += Vector3{rest[first + j].x, rest[first + j].y, 0.f};
            // The mean of the four rest corners is the pivot, so a glyph turns and scales about
            // its own middle: corners at x 10, 10, 14 and 14 give 12.
            centre = centre * 0.25f;
            for (size_t j = 0; j < 4; ++j) {
                Vector3 local = Vector3{rest[first + j].x, rest[first + j].y, 0.f} - centre;
                // Scale comes first, then rotation, then the move. A corner 2 right of a centre at
                // x 12, scaled by 1.5, turned 180 degrees about z and moved by 1, lands at 12 + 1
                // - 3 = 10.
                Vector3 placed = centre + offset + rotation * Vector3::Scale(scale, local);
                // Only x and y are written, so a turn about the x or y axis shows as a flattened
                // glyph without depth.
                live[first + j].x = placed.x;
                live[first + j].y = placed.y;
            }
            ++k;
        }
        for (size_t m = 0; m < info.meshInfo.size(); ++m) text->UpdateGeometry(static_cast<int>(m));
        text->UpdateVertexData();
    }
}

void GlyphMeshAnimator::RestoreAll() {
    for (auto& target : _targets) {
        Engine::Text* text = target.Text.Get();
        if (!text || !target.Cached) continue;
        auto& info = text->GetTextInfo();
        // Bounded by both the live and the captured sizes, as the layout may have changed since
        // the capture.
        for (size_t m = 0; m < info.meshInfo.size() && m < target.OriginalVerts.size(); ++m) {
            auto& live = info.meshInfo[m].vertices;
            const auto& rest = target.OriginalVerts[m];
            for (size_t j = 0; j < live.size() && j < rest.size(); ++j) {
                live[j].x = rest[j].x;
                live[j].y = rest[j].y;
            }
            text->UpdateGeometry(static_cast<int>(m));
        }
        text->UpdateVertexData();
    }
}

}  // namespace ZAV::Runtime::Services::Animation
