#pragma once
// Where the dice tray sits on the table, shared by the table's templates, the overlays laid out around
// the dice and the scene that places the dice.

namespace ZAV::Runtime::Core {

// From the top of the reference portrait: the scene's dice are placed over it.
inline constexpr float DiceTrayY = -840;

}  // namespace ZAV::Runtime::Core
