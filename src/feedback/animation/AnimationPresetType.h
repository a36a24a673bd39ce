#pragma once
// The named animations every sequencer step is made of. The numbers are stored with each step in
// templates and must never change.

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Services::Animation {

enum class AnimationPresetType : int32_t {
    None = 0,
    FadeIn = 1,
    FadeOut = 2,
    ScaleIn = 3,
    ScaleOut = 4,
    PopIn = 5,   // deprecated, kept for stored data: builds as ScaleIn
    PopOut = 6,  // deprecated, kept for stored data: builds as ScaleOut
    Pulse = 7,
    Bounce = 8,
    SlideInFromLeft = 9,
    SlideInFromRight = 10,
    SlideInFromTop = 11,
    SlideInFromBottom = 12,
    SlideOutToLeft = 13,
    SlideOutToRight = 14,
    SlideOutToTop = 15,
    SlideOutToBottom = 16,
    MoveBy = 17,
    RotateBy = 18,
    RotateTo = 19,
    Spin = 20,
    ShakePosition = 21,
    ShakeRotation = 22,
    ShakeScale = 23,
    PunchPosition = 24,
    PunchRotation = 25,
    PunchScale = 26,
    Jump = 27,
    FlipX = 28,
    FlipY = 29,
    ScaleLoop = 30,
    RotatePingPong = 31,
    PathMove = 32,
    Orbit = 33,
    Spiral = 34,
    SquashStretch = 35,
    Hover = 36,
    Stamp = 37,
    StampAppear = 38,
    StampDisappear = 39,
    FadeCustom = 40,
    FillAmountIn = 41,
    FillAmountOut = 42,
};

// The ease choice of a preset's options; stored as an int.
enum class AnimationEaseType : int32_t { Default = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, Linear = 4, Custom = 5 };

// The preset's name as the warnings print it ("Pulse"); a value outside the list prints as its number.
std::string ToString(AnimationPresetType preset);

}  // namespace ZAV::Runtime::Services::Animation
