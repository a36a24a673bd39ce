#pragma once
// Forward declarations of the config module, for headers that only hold or pass its types.

namespace ZAV::Runtime::Core {
struct AudioConfigSO;
struct EconomyConfigSO;
struct ProgressionConfigSO;
class DiceLibrarySO;
}  // namespace ZAV::Runtime::Core
