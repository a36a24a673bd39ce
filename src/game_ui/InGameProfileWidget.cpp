/*
 * Animates the two scores of a player's panel on the table. Counting goes through CountAsync,
 * which stops the number's earlier animation, reads its starting value from the text on screen,
 * then runs a count and a scale pulse together. The text is thus the only store of the displayed
 * value. Flying tile labels come from a pool and hold back the round count until the last has
 * landed; a commit counts the round score down while the total counts up.
 */
#include "game_ui/InGameProfileWidget.h"

#include "engine/async/TaskCompletionSource.h"
#include "engine/async/When.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game_ui/MOXFlyingScore.h"
#include "game_ui/TileMotion.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace ZAV::Runtime::Core {

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd,
// so it gives -2. The value must lie within int's range for the cast to be defined.
int InGameProfileWidget::RoundHalfToEven(float value) {
    const double v = value;
    const double floor = std::floor(v);
    const double fraction = v - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return static_cast<int>(rounded);
}

int InGameProfileWidget::ParseScore(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading plus, so it is skipped: "+12" reads as 12.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, error] = std::from_chars(begin, end, value);
    // The whole text must be consumed, so "12a" gives 0, as do an empty text and a number too
    // large for int.
    if (error != std::errc{} || ptr != end) return 0;
    return value;
}

// Read once, before a pulse has changed the scale. Reading it again during a pulse would take an
// enlarged size for the normal one, and the text would grow with each interruption.
void InGameProfileWidget::CacheBaseScale(Number& number) {
    if (number.baseScaleInitialized) return;
    number.baseScaleInitialized = true;
    number.baseScale = number.text ? number.text->GetTransform().LocalScale() : Engine::Vector3::One();
}

// Restores the scale but does not write the text, so a following count carries on from the number
// shown.
void InGameProfileWidget::Stop(Number& number) {
    TileMotion::Stop(number.count);
    TileMotion::Stop(number.pulse);
    CacheBaseScale(number);
    if (auto* text = number.text.Get()) text->GetTransform().SetLocalScale(number.baseScale);
}

// Also normalises the text: "+7" becomes "7", and anything unreadable becomes "0".
int InGameProfileWidget::ReadAndRewrite(Number& number) {
    auto* text = number.text.Get();
    if (!text) return 0;
    const int value = ParseScore(text->GetText());
    text->SetText(std::to_string(value));
    return value;
}

void InGameProfileWidget::Pulse(Number& number, float multiplier, float duration) {
    CacheBaseScale(number);
    auto* text = number.text.Get();
    if (!text) return;
    // Reset before the checks below, so that a pulse that is declined still leaves the normal
    // size.
    text->GetTransform().SetLocalScale(number.baseScale);
    auto* tweens = Engine::TweenManager::Current();
    if (multiplier <= 1.f || duration <= 0.f || !tweens) return;
    const Engine::Vector3 base = number.baseScale;
    const Engine::Vector3 peak = base * multiplier;
    Engine::Ref<Engine::Text> target = text;
    auto write = [target](Engine::Vector3 scale) {
        if (auto* t = target.Get()) t->GetTransform().SetLocalScale(scale);
    };
    Engine::Sequence sequence = tweens->NewSequence();
    // Half the time goes up and half comes back: 0.35 seconds at 1.15 takes 0.175 each way.
    // OutBack overshoots, so the text briefly exceeds the peak.
    sequence.Append(tweens->Value(0.f, 1.f, duration / 2, [=](float p) { write(base + (peak - base) * p); })
                        .SetEase(Engine::Ease::OutBack));
    sequence.Append(tweens->Value(0.f, 1.f, duration / 2, [=](float p) { write(peak + (base - peak) * p); })
                        .SetEase(Engine::Ease::InOutSine));
    sequence.SetTarget(target);
    number.pulse = sequence;
}

Engine::Task<> InGameProfileWidget::CountAsync(Number& number, int target, float duration, float pulseMultiplier,
                                               float pulseDuration) {
    auto* text = number.text.Get();
    if (!text) co_return;
    // The old count must end before the start value is read, or it would go on writing to the same
    // text.
    Stop(number);
    const int start = ReadAndRewrite(number);
    auto* tweens = Engine::TweenManager::Current();
    if (duration <= 0.f || start == target || !tweens) {
        text->SetText(std::to_string(target));
        text->GetTransform().SetLocalScale(number.baseScale);
        co_return;
    }
    Engine::Ref<Engine::Text> label = text;
    const Engine::Vector3 base = number.baseScale;
    Engine::Tween count =
        tweens->Value(static_cast<float>(start), static_cast<float>(target), duration, [label](float v) {
            if (auto* t = label.Get()) t->SetText(std::to_string(RoundHalfToEven(v)));
        });
    count.SetEase(Engine::Ease::Linear);
    // Writes the exact target at the end, since a float cannot hold every integer above
    // 16,777,216.
    count.OnComplete([label, target, base] {
        if (auto* t = label.Get()) {
            t->SetText(std::to_string(target));
            t->GetTransform().SetLocalScale(base);
        }
    });
    count.SetTarget(label);
    number.count = count;
    Pulse(number, pulseMultiplier, pulseDuration);
    // A count stopped half-way (a newer count, the panel switched off) ends the wait as well.
    co_await PlayTweenAsync(count);
}

// Sets the total at once; it counts only in AnimateRoundToTotalAsync.
void InGameProfileWidget::UpdateTotalScore(int totalScore) {
    if (auto* text = _totalScoreText.Get()) text->SetText(std::to_string(totalScore));
}

void InGameProfileWidget::UpdateRoundScore(int roundScore) {
    CountAsync(_round, roundScore, _settings.roundScoreTweenDuration, _settings.roundScoreTweenScaleMultiplier,
               _settings.roundScoreTweenDuration)
        .Forget();
}

Engine::Task<> InGameProfileWidget::AnimateTileScoresAsync(std::vector<Engine::Vector3> sourcePositions,
                                                           std::vector<int> values, int newRoundScore) {
    auto* roundText = _roundScoreText.Get();
    if (roundText && !sourcePositions.empty()) {
        const Engine::Vector3 target = roundText->GetTransform().Position();
        struct Countdown {
            int pending = 0;
            Engine::TaskCompletionSource<> landed;
            void Land() {
                if (--pending == 0) landed.TrySetResult();
            }
        };
        // Shared with the callbacks, which hold it for as long as they exist.
        auto countdown = std::make_shared<Countdown>();
        for (size_t i = 0; i < sourcePositions.size(); ++i) {
            MOXFlyingScore* label = nullptr;
            for (const auto& entry : _flyingScorePool) {
                // An inactive label is a free one. Activating it below reserves it, so the next
                // value picks another.
                if (auto* candidate = entry.Get(); candidate && !candidate->GetGameObject().ActiveSelf()) {
                    label = candidate;
                    break;
                }
            }
            if (!label) continue;  // the pool is spent: this value does not fly
            // Counted before Play, so a label that lands during the call is already included.
            ++countdown->pending;
            label->GetGameObject().SetActive(true);
            // Without a matching value the position's number is shown: index 2 flies as 3.
            const int value = i < values.size() ? values[i] : static_cast<int>(i) + 1;
            Engine::Ref<MOXFlyingScore> flying = label;
            // Either callback counts as a landing, but only the first switches the label off and
            // so frees it. The countdown relies on one of the two being called, once, per label.
            label->Play(
                sourcePositions[i], target, value,
                [flying, countdown] {
                    if (auto* f = flying.Get()) f->GetGameObject().SetActive(false);
                    countdown->Land();
                },
                [countdown] { countdown->Land(); });
        }
        if (countdown->pending > 0) {
            // The labels also land when the panel is torn down with them; then there is nothing to count.
            Engine::Ref<InGameProfileWidget> self = this;
            co_await countdown->landed.Task();
            if (!self || self->IsDestroying()) co_return;
        }
    }
    // Reached without a wait when nothing flew, so the new score is shown even with no sources or
    // no free label.
    UpdateRoundScore(newRoundScore);
}

Engine::Task<> InGameProfileWidget::AnimateRoundToTotalAsync(int roundScore, int newTotalScore) {
    auto* totalText = _totalScoreText.Get();
    auto* roundText = _roundScoreText.Get();
    if (!totalText || !roundText) co_return;
    const int current = ParseScore(roundText->GetText());
    // With 12 on screen and 9 to move, the round text counts down to 3. The new total is taken
    // from the caller, not added up from the texts.
    const int remainder = std::max(0, current - roundScore);
    if (roundScore <= 0) {
        Stop(_round);
        Stop(_total);
        roundText->SetText(std::to_string(remainder));
        totalText->SetText(std::to_string(newTotalScore));
        co_return;
    }
    const float duration = _settings.roundToTotalTweenDuration;
    // Capped so that the pulse does not outlast the count, whose completion resets the scale.
    const float pulse = std::min(duration, _settings.roundToTotalTweenScaleDuration);
    auto roundCount = CountAsync(_round, remainder, duration, _settings.roundToTotalTweenScaleMultiplier, pulse);
    auto totalCount = CountAsync(_total, newTotalScore, duration, _settings.roundToTotalTweenScaleMultiplier, pulse);
    // Both counts are called before the first wait, so that they run side by side.
    co_await roundCount;
    co_await totalCount;
}

void InGameProfileWidget::StopScoreAnimations() {
    Stop(_round);
    Stop(_total);
}

// Leaves no text enlarged while the panel is off, and ends the wait of whoever awaits a count.
void InGameProfileWidget::OnDisable() {
    StopScoreAnimations();
}

}  // namespace ZAV::Runtime::Core
