#pragma once
// The logger's settings asset. The app applies it once before the first scene loads, so the logger's
// filters and style hold from the first line.

#include "devtools/logging/LogTypes.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace ZAV::Debugging {

class ZavDebugConfig {
public:
    // Relative to the asset folder: the name the app looks the asset up by.
    static constexpr std::string_view ASSET_PATH = "config/ZavDebugConfig.json";

    bool _autoApplyOnStart = true;
    StyleSettings _style;
    FilterSettings _filters;

    // Throw ZAV::Runtime::Utils::ConfigError naming the file and the field at fault.
    static ZavDebugConfig Parse(std::string_view jsonText, const std::string& source);
    // None when the folder has no such asset.
    static std::unique_ptr<ZavDebugConfig> TryLoad(const std::filesystem::path& assetFolder);

    // Loads the asset from the game's asset folder (or the one given) and applies it when it asks to be;
    // a damaged asset is logged as an error and the logger keeps its defaults.
    static void AutoLoadConfig();
    static void AutoLoadConfig(const std::filesystem::path& assetFolder);
    // Makes AutoLoadConfig run before the first scene loads (at once when that moment has passed).
    static void InstallBeforeFirstScene();

    // The logger then holds this asset's own category array and tag list.
    void ApplySettings() const;
    // The reverse: the logger's current settings into this asset, the array and list by reference.
    void UpdateInspectorValues();
};

}  // namespace ZAV::Debugging
