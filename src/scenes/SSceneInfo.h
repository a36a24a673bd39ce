#pragma once
// Where one scene comes from: its build index when it is in the build list, else the key the asset
// facility loads it by.

#include <optional>
#include <string>

namespace ZAV::Runtime::Services {

struct SSceneInfo {
    std::optional<int32_t> BuildIndex;
    std::string SceneName;
    std::string Address;
    // The facility key (an asset reference's GUID or a text key).
    std::optional<std::string> LoadKey;

    bool HasBuildIndex() const { return BuildIndex.has_value(); }
    bool HasAddress() const { return LoadKey.has_value() || !Address.empty(); }

    // A scene of the build list. An absent address means the scene name; an empty one stays empty.
    static SSceneInfo FromBuildList(int32_t buildIndex, std::string sceneName, std::optional<std::string> address,
                                    std::optional<std::string> loadKey) {
        SSceneInfo info;
        info.BuildIndex = buildIndex;
        info.Address = address ? *address : sceneName;
        info.SceneName = std::move(sceneName);
        info.LoadKey = loadKey ? std::move(loadKey) : std::optional<std::string>(info.Address);
        return info;
    }

    // A scene outside the build list.
    static SSceneInfo FromKey(std::optional<std::string> loadKey, std::optional<std::string> sceneName,
                              std::optional<std::string> address) {
        SSceneInfo info;
        std::string keyText = loadKey.value_or(std::string());
        if (sceneName) {
            info.SceneName = *sceneName;
            info.Address = address ? *address : keyText;
        } else if (address) {
            info.SceneName = info.Address = *address;
        } else {
            info.SceneName = info.Address = keyText;
        }
        info.LoadKey = std::move(loadKey);
        return info;
    }
};

}  // namespace ZAV::Runtime::Services
