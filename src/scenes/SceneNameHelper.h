#pragma once
// Maps scene file names ("1_MainMenu_Scene") to scene ids.

#include "scenes/ESceneId.h"

#include <string>
#include <string_view>

namespace ZAV::Runtime::Services {

class SceneNameHelper {
public:
    // Drops the word "scene" in any case, digits and everything that is not an ASCII letter, then
    // upper-cases what is left.
    static std::string Normalize(std::string_view input);
    static bool TryGetSceneId(std::string_view rawName, ESceneId& sceneId);
    static const char* Name(ESceneId id);
};

}  // namespace ZAV::Runtime::Services
