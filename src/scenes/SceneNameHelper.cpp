#include "scenes/SceneNameHelper.h"

#include <map>
#include <regex>

namespace ZAV::Runtime::Services {

namespace {
constexpr ESceneId ALL_IDS[] = {ESceneId::LOADING, ESceneId::MAIN_MENU, ESceneId::IN_GAME};
}

std::string SceneNameHelper::Normalize(std::string_view input) {
    static const std::regex sceneWord("scene", std::regex::icase);
    static const std::regex digits("\\d+");
    static const std::regex nonLetters("[^A-Za-z]+");
    std::string text(input);
    text = std::regex_replace(text, sceneWord, "");
    text = std::regex_replace(text, digits, "");
    text = std::regex_replace(text, nonLetters, "");
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool SceneNameHelper::TryGetSceneId(std::string_view rawName, ESceneId& sceneId) {
    static const std::map<std::string, ESceneId> normalizedEnumMap = [] {
        std::map<std::string, ESceneId> map;
        for (ESceneId id : ALL_IDS) map[Normalize(Name(id))] = id;
        return map;
    }();
    auto it = normalizedEnumMap.find(Normalize(rawName));
    if (it == normalizedEnumMap.end()) return false;
    sceneId = it->second;
    return true;
}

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
