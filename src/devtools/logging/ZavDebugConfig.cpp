/*
 * Turns the settings asset's JSON into a record and carries settings between that record and the
 * logger's static state. At start the registered hook runs AutoLoadConfig, which goes through
 * TryLoad and Parse, then ApplySettings if the record asks for it. UpdateInspectorValues carries
 * the settings the other way. The category array and tag list travel as shared pointers, so after
 * a transfer in either direction the record and the logger hold the same two objects.
 */
#include "devtools/logging/ZavDebugConfig.h"

#include "config/ConfigError.h"
#include "config/ConfigReader.h"
#include "devtools/logging/ZavDebug.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"

#include <nlohmann/json.hpp>

#include <array>
#include <system_error>

namespace ZAV::Debugging {

namespace {

// The position of the matching name becomes the enumerator's value: "Stars" is at index 2 of
// STYLE_NAMES, so it yields static_cast<LogStyle>(2). Matching is exact, including case, and an
// unknown name throws.
template <typename E, size_t N>
E EnumByName(const std::array<std::string_view, N>& names, const std::string& value, const std::string& source,
             std::string_view field) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == value) return static_cast<E>(i);
    throw Runtime::Utils::ConfigError(source + ": " + std::string(field) + ": unknown value \"" + value + "\"");
}

// Each table must list its names in the order of the enumerators' values, counting from 0, because
// EnumByName casts the index. Reordering either side alone would silently select another setting.
constexpr std::array<std::string_view, 3> STYLE_NAMES{"Default", "Lines", "Stars"};
constexpr std::array<std::string_view, 4> FORMAT_NAMES{"Default", "Bold", "Italic", "Bold_Italic"};
constexpr std::array<std::string_view, 5> COLOR_NAMES{"Default", "Red", "Blue", "Yellow", "Green"};
constexpr std::array<std::string_view, 3> SIZE_NAMES{"Default", "Large", "Small"};
constexpr std::array<std::string_view, 3> CATEGORY_NAMES{"Default", "Important", "Not_Important"};

}  // namespace

ZavDebugConfig ZavDebugConfig::Parse(std::string_view jsonText, const std::string& source) {
    Runtime::Utils::ConfigReader reader(jsonText, source);
    ZavDebugConfig c;
    reader.Read("autoApplyOnStart", c._autoApplyOnStart);
    c._style.logStyle = EnumByName<LogStyle>(STYLE_NAMES, reader.String("logStyle", "Default"), source, "logStyle");
    c._style.textFormat =
        EnumByName<TextFormat>(FORMAT_NAMES, reader.String("textFormat", "Default"), source, "textFormat");
    c._style.textColor = EnumByName<TextColor>(COLOR_NAMES, reader.String("textColor", "Default"), source, "textColor");
    c._style.textSize = EnumByName<TextSize>(SIZE_NAMES, reader.String("textSize", "Default"), source, "textSize");
    // An absent list keeps the record's default (all categories visible); an empty one hides every line.
    if (nlohmann::json::parse(jsonText).contains("visibleLogCategories")) {
        auto names = reader.StringList("visibleLogCategories");
        // Empties the record's default array first, or the listed names would only be appended to
        // it. An unknown name in the list throws and no record is returned.
        c._filters.visibleLogCategories->clear();
        for (const auto& name : names)
            c._filters.visibleLogCategories->push_back(
                EnumByName<LogCategory>(CATEGORY_NAMES, name, source, "visibleLogCategories"));
    }
    reader.Read("blockedTags", *c._filters.blockedTags);
    reader.WarnUnknownFields();
    return c;
}

std::unique_ptr<ZavDebugConfig> ZavDebugConfig::TryLoad(const std::filesystem::path& assetFolder) {
    auto path = assetFolder / ASSET_PATH;
    std::error_code error;
    // With the error_code overload a failed check yields false instead of throwing, so a path that
    // can't be examined counts as no asset. Read and parse failures below do reach the caller.
    if (!std::filesystem::exists(path, error)) return nullptr;
    return std::make_unique<ZavDebugConfig>(Parse(Runtime::Utils::ConfigReader::ReadFile(path), path.string()));
}

void ZavDebugConfig::AutoLoadConfig() {
    AutoLoadConfig(Engine::DefaultAssetFolder());
}

void ZavDebugConfig::AutoLoadConfig(const std::filesystem::path& assetFolder) {
    std::unique_ptr<ZavDebugConfig> config;
    try {
        config = TryLoad(assetFolder);
    } catch (const std::exception& e) {
        // As with every other configuration asset: a damaged one is reported and the game goes on, here
        // with the logger's own defaults, as when the asset is not there.
        Engine::Log::Error(std::string("[ZavDebugConfig] ") + e.what() + "; the logger keeps its defaults");
        return;
    }
    // Reached only after a complete parse, so a damaged asset never leaves the logger half
    // configured. A null record means there was no asset, and a cleared flag means it was loaded
    // but is not applied.
    if (config && config->_autoApplyOnStart) config->ApplySettings();
}

void ZavDebugConfig::InstallBeforeFirstScene() {
    // The lambda picks the overload without a folder, so the asset folder is looked up when the
    // hook runs, not at registration.
    Engine::Log::AddBeforeFirstSceneHook([] { AutoLoadConfig(); });
}

// The logger's share of the two pointers keeps the lists alive after AutoLoadConfig destroys its
// temporary record.
void ZavDebugConfig::ApplySettings() const {
    ZavDebug::SetVisibleLogCategory(_filters.visibleLogCategories);
    ZavDebug::SetLogStyle(_style.logStyle);
    ZavDebug::SetTextFormat(_style.textFormat);
    ZavDebug::SetTextColor(_style.textColor);
    ZavDebug::SetTextSize(_style.textSize);
    ZavDebug::SetBlockedTags(_filters.blockedTags);
}

// Afterwards, editing the lists in place through this record also changes what the logger filters
// by.
void ZavDebugConfig::UpdateInspectorValues() {
    _style.logStyle = ZavDebug::CurrentStyle();
    _style.textFormat = ZavDebug::CurrentFormat();
    _style.textColor = ZavDebug::CurrentTextColor();
    _style.textSize = ZavDebug::CurrentTextSize();
    _filters.visibleLogCategories = ZavDebug::VisibleLogCategories();
    _filters.blockedTags = ZavDebug::BlockedTags();
}

}  // namespace ZAV::Debugging
