#pragma once
// One side's panel on the table: the player card plus the total and the round score, which count to new
// values with a pulse, receive the shut tiles' values as flying labels and, at a commit, move the round
// score into the total.

#include "engine/async/Task.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Tween.h"
#include "widgets/ProfileWidget.h"

#include <vector>

namespace ZAV::Runtime::Core {

class MOXFlyingScore;

class InGameProfileWidget : public ProfileWidget {
public:
    struct Settings {
        float roundScoreTweenDuration = 0.35f;
        float roundScoreTweenScaleMultiplier = 1.15f;
        float roundToTotalTweenDuration = 0.35f;
        float roundToTotalTweenScaleDuration = 0.2f;
        float roundToTotalTweenScaleMultiplier = 1.15f;
    };

    void SetScoreTexts(Engine::Text* totalScoreText, Engine::Text* roundScoreText) {
        _totalScoreText = totalScoreText;
        _roundScoreText = roundScoreText;
        _total.text = totalScoreText;
        _round.text = roundScoreText;
    }
    void AddFlyingScore(MOXFlyingScore* label) { _flyingScorePool.emplace_back(label); }
    Settings& Tuning() { return _settings; }

    void UpdateTotalScore(int totalScore);
    void UpdateRoundScore(int roundScore);
    Engine::Task<> AnimateTileScoresAsync(std::vector<Engine::Vector3> sourcePositions, std::vector<int> values,
                                          int newRoundScore);
    Engine::Task<> AnimateRoundToTotalAsync(int roundScore, int newTotalScore);
    void StopScoreAnimations();

    // The value a counting number shows: the nearest integer, halves to the even neighbour.
    static int RoundHalfToEven(float value);
    // A score text as a number; one that is not a decimal integer counts as 0.
    static int ParseScore(const std::string& text);

protected:
    void OnDisable() override;

private:
    struct Number {
        Engine::Ref<Engine::Text> text;
        Engine::Tween count;
        Engine::Tween pulse;
        Engine::Vector3 baseScale = Engine::Vector3::One();
        bool baseScaleInitialized = false;
    };

    void Stop(Number& number);
    void CacheBaseScale(Number& number);
    int ReadAndRewrite(Number& number);
    void Pulse(Number& number, float multiplier, float duration);
    // Counts the number's text to target; the task ends at the count's end, at once when nothing runs,
    // and also when the count is stopped, so that no caller waits for ever.
    Engine::Task<> CountAsync(Number& number, int target, float duration, float pulseMultiplier, float pulseDuration);

    Engine::Ref<Engine::Text> _totalScoreText;
    Engine::Ref<Engine::Text> _roundScoreText;
    std::vector<Engine::Ref<MOXFlyingScore>> _flyingScorePool;
    Settings _settings;
    Number _round;
    Number _total;
};

}  // namespace ZAV::Runtime::Core
