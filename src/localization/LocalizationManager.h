#pragma once
// The process-wide language: chosen at start (stored choice, else the device language), its string table
// with the en-US table behind it, its casing rules, font and sprites, and the switch to another language
// with the three notifications listeners follow. All static; the first use of any member initialises it.
// Main thread only.
//
// Localization never throws: a stored code that names no culture is replaced by the device rule, a
// missing or broken table is logged and lookups fall back to en-US and then to the key itself.

#include "engine/core/Event.h"
#include "engine/device/DeviceLocale.h"
#include "engine/text/CultureInfo.h"
#include "localization/fwd.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace Engine {
class FontAsset;
class Preferences;
class Sprite;
}  // namespace Engine

namespace ZAV::Localization {

// Where the manager finds its tables and settings, where it stores the choice and which device it runs on.
struct LocalizationEnvironment {
    // Holds catalogue/settings.json; empty means Engine::DefaultAssetFolder().
    std::filesystem::path assetFolder;
    // None: the choice is neither read nor stored.
    Engine::Preferences* preferences = nullptr;
    // Empty: the process environment.
    Engine::EnvironmentLookup environment;
};

class LocalizationManager {
public:
    enum class Language : int32_t {
        English,
        German,
        French,
        Spanish,
        Italian,
        Portuguese,
        Russian,
        Turkish,
        Japanese,
        ChineseSimplified,
        ChineseTraditional,
        Korean,
        Thai,
        Vietnamese,
        Arabic,
        Dutch,
        Polish,
        Swedish,
        Norwegian,
        Danish,
        Finnish,
    };
    enum class TextType : int32_t { NORMAL = 0, UPPER = 1, LOWER = 2, TITLE = 3 };

    struct LocalizationData {
        std::map<std::string, std::string, std::less<>> items;
    };

    static constexpr const char* PREFERENCE_KEY = "Language";
    static constexpr const char* MISSING_TEXT_KEY = "missingTextString";
    static constexpr const char* RESOURCE_PREFIX = "Localization/";
    static constexpr const char* FONT_SETTINGS_RESOURCE = "Localization/LocalizationFontSettings.asset";
    static constexpr const char* SPRITE_SETTINGS_RESOURCE = "Localization/LocalizationSpriteSettings.asset";

    // Forgets all state; the next use initialises again from this environment. The application calls it
    // once before the first scene; tests call it to start from a chosen device and folder.
    static void Configure(LocalizationEnvironment environment);

    static std::string GetLocalizedText(const std::string& key, TextType textType = TextType::NORMAL);
    // A null key gives "".
    static std::string GetLocalizedText(const char* key, TextType textType = TextType::NORMAL);
    static void ChangeLanguage(Language language);

    static const std::string& CurrentLanguage();
    static std::shared_ptr<Engine::FontAsset> CurrentFont();
    static int32_t LanguageVersion();
    // The casing and number rules of the current language.
    static const Engine::CultureInfo& CurrentTextInfo();
    static std::shared_ptr<Engine::Sprite> GetSprite(const std::string& spriteKey);

    static std::string GetLanguageCode(Language language);
    static Language GetLanguageFromCode(const std::string& code);

    static Engine::Event<>& OnLanguageChanged();
    static Engine::Event<const std::shared_ptr<Engine::FontAsset>&>& OnFontChanged();
    static Engine::Event<const std::string&>& OnSpriteLanguageChanged();

    // Reads a string table; throws ZAV::Runtime::Utils::ConfigError naming `source`.
    static LocalizationData ParseTable(std::string_view jsonText, const std::string& source);
};

}  // namespace ZAV::Localization
