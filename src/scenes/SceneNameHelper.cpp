/*
 * Turns loosely written scene names into scene ids. Both the input and the names of the known ids
 * pass through Normalize, so case, separators, digits and the word "scene" play no part in the
 * match.
 */
#include "scenes/SceneNameHelper.h"

#include <algorithm>
#include <map>

namespace ZAV::Runtime::Services {

namespace {
// TryGetSceneId can find only the ids listed here, so a new id must be added here and in Name.
constexpr ESceneId ALL_IDS[] = {ESceneId::LOADING, ESceneId::MAIN_MENU, ESceneId::IN_GAME};
}

// "Main_Menu Scene" becomes "MAINMENU", and "scescenene" becomes "SCENE" because the output is not
// scanned again.
std::string SceneNameHelper::Normalize(std::string_view input) {
    // Left to right, like a regex replace: a removed "scene" does not join its neighbours into a new one.
    constexpr std::string_view sceneWord = "scene";
    std::string text;
    for (std::size_t i = 0; i < input.size();) {
        const std::string_view rest = input.substr(i);
        const bool isSceneWord = rest.size() >= sceneWord.size() &&
                                 std::equal(sceneWord.begin(), sceneWord.end(), rest.begin(), [](char word, char c) {
                                     return word == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
                                 });
        if (isSceneWord) {
            i += sceneWord.size();
            continue;
        }
        const char c = input[i++];
        if (c >= 'a' && c <= 'z')
            text += static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            text += c;
    }
    return text;
}

bool SceneNameHelper::TryGetSceneId(std::string_view rawName, ESceneId& sceneId) {
    static const std::map<std::string, ESceneId> normalizedEnumMap = [] {
        std::map<std::string, ESceneId> map;
        for (ESceneId id : ALL_IDS) map[Normalize(Name(id))] = id;
        return map;
    }();
    // On a miss `sceneId` keeps its old value. The input "scene" normalizes to an empty text,
    // which matches no id.
    auto it = normalizedEnumMap.find(Normalize(rawName));
    if (it == normalizedEnumMap.end()) return false;
    sceneId = it->second;
    return true;
}

// These texts are also the source of the match keys, so changing one changes which inputs are
// accepted.
const char* SceneNameHelper::Name(ESceneId id) {
    switch (id) {
        case ESceneId::LOADING:
            return "LOADING";
        case ESceneId::MAIN_MENU:
            return "MAIN_MENU";
        case ESceneId::IN_GAME:
            return "IN_GAME";
    }
    return "UNKNOWN";
}

}  // namespace ZAV::Runtime::Services
