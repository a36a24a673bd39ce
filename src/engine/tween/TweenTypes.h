#pragma once
// Small vocabulary shared by tweens, sequences and their handles. LoopType values are stored in
// configuration assets and templates.

#include <cstdint>

namespace Engine {

// How the cycles of a looping tween follow one another.
//   Restart:     every cycle runs from the start value to the end value.
//   Yoyo:        odd cycles run back from the end to the start.
//   Incremental: every cycle continues from where the last ended (the change adds up).
//   Rewind:      like Restart, but every cycle (the last included) ends back on the start value.
enum class LoopType : int8_t { Restart = 0, Yoyo = 1, Incremental = 2, Rewind = 3 };

// Which clock drives a tween: game time (affected by the time scale) or unscaled time.
enum class TimeMode : int8_t { Scaled, Unscaled };

// The fate of a tween as its handles see it.
enum class TweenState : int8_t { Alive, Completed, Killed };

}  // namespace Engine
