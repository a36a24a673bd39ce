#pragma once
// Timed move, rotate and scale tracks on every animated character of one or more labels, each character
// starting a fixed delay after the previous one. Every frame all running tracks are combined into one pose
// per character, always computed from the captured rest geometry so nothing accumulates frame to frame.

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/text/TextLayout.h"
#include "engine/tween/AnimationCurve.h"

#include <optional>
#include <vector>

namespace Engine {
class Text;
}

namespace ZAV::Runtime::Services::Animation {

class GlyphMeshAnimator : public Engine::Component {
public:
    enum class TrackType { Move = 0, Rotate = 1, Scale = 2, RotateToInitial = 3 };

    struct Track {
        TrackType Type = TrackType::Move;
        Engine::Vector3 Value;
        Engine::Vector3 FromValue;
        bool SnapFromAtStart = false;
        float Duration = 0.f;
        float Delay = 0.f;
        float PerCharDelay = 0.f;
        std::optional<Engine::AnimationCurve> Curve;
        float Elapsed = 0.f;

        bool IsDone() const { return Elapsed >= Delay + Duration; }
        // Eased progress without the per-character part.
        float Eval01() const;
    };

    struct TargetState {
        Engine::Ref<Engine::Text> Text;
        std::vector<std::vector<Engine::Vertex>> OriginalVerts;
        bool Cached = false;
    };

    // Fields set by the template.
    std::vector<Engine::Ref<Engine::Text>> _texts;
    bool _restoreOnComplete = false;
    bool _skipWhitespaceInPerCharDelay = true;

    void MoveBy(Engine::Vector3 offset, float duration, std::optional<Engine::AnimationCurve> curve = {},
                float delay = 0.f, float perCharDelay = 0.f, std::optional<Engine::Vector3> from = {},
                bool snapFromAtStart = false);
    void RotateBy(Engine::Vector3 eulerDegrees, float duration, std::optional<Engine::AnimationCurve> curve = {},
                  float delay = 0.f, float perCharDelay = 0.f, std::optional<Engine::Vector3> from = {},
                  bool snapFromAtStart = false);
    void ScaleBy(Engine::Vector3 scaleMultiplier, float duration, std::optional<Engine::AnimationCurve> curve = {},
                 float delay = 0.f, float perCharDelay = 0.f, std::optional<Engine::Vector3> from = {},
                 bool snapFromAtStart = false);
    void RotateFrom(Engine::Vector3 fromEuler, Engine::Vector3 toEuler, float duration,
                    std::optional<Engine::AnimationCurve> curve = {}, float delay = 0.f, float perCharDelay = 0.f,
                    bool snapFromAtStart = true);
    void RotateFromToInitial(Engine::Vector3 fromEuler, float duration,
                             std::optional<Engine::AnimationCurve> curve = {}, float delay = 0.f,
                             float perCharDelay = 0.f, bool snapFromAtStart = true);
    void AddTrack(TrackType type, Engine::Vector3 value, float duration, std::optional<Engine::AnimationCurve> curve,
                  float delay, float perCharDelay, std::optional<Engine::Vector3> from, bool snapFromAtStart);

    // Captures the rest geometry of every label again.
    void RefreshOriginals();
    // Rebuilds every label and returns the largest number of animated characters (0 without labels).
    int GetMaxVisibleCharacterCount();

    // One step of every track by `deltaTime` and the combined pose; the runner calls it every frame.
    void Tick(float deltaTime);

    const std::vector<Track>& Tracks() const { return _tracks; }
    bool IsRunning() const { return _runnerActive; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureTargets();
    void Capture(TargetState& target);
    int AnimatedCount(Engine::Text& text) const;
    bool IsAnimated(const Engine::TextCharacterInfo& character) const;
    void ApplyCombinedPerCharacter();
    void RestoreAll();
    Engine::Task<> RunAsync(Engine::CancellationToken token);

    std::vector<TargetState> _targets;
    std::vector<Track> _tracks;
    Engine::RoutineHandle _runner;
    bool _runnerActive = false;
};

bool IsGlyphWhitespace(char32_t c);

}  // namespace ZAV::Runtime::Services::Animation
