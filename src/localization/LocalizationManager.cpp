/*
 * Turns text keys into display text for one current language, and swaps that language together
 * with its table, casing rules and font. The data sits in one process-wide state that
 * EnsureInitialized fills on first use: asset folder, font and sprite settings, then the start
 * language with its table and the en-US table behind it. A lookup passes through the tables,
 * newline expansion, casing and trimming, in that order. ChangeLanguage replaces the per-language
 * parts, stores the choice and only then raises the events. A table or settings file that fails to
 * load is logged and leaves its part empty.
 */
#include "localization/LocalizationManager.h"

#include "config/ConfigError.h"
#include "config/ConfigReader.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetPath.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/device/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/text/FontAsset.h"
#include "localization/LocalizationFontSettings.h"
#include "localization/LocalizationSpriteSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace ZAV::Localization {

namespace {

using Reader = ZAV::Runtime::Utils::ConfigReader;
using Data = LocalizationManager::LocalizationData;

// Indexed by the value of Language, so the order must match the enum entry for entry: Turkish is 7
// and CODES[7] is "tr-TR". The codes also complete the resource names of the string tables.
constexpr std::array<const char*, 21> CODES = {
    "en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "pt-BR", "ru-RU", "tr-TR", "ja-JP", "zh-CN", "zh-TW",
    "ko-KR", "th-TH", "vi-VN", "ar-SA", "nl-NL", "pl-PL", "sv-SE", "nb-NO", "da-DK", "fi-FI",
};

// What Configure resets by assigning a fresh State. The events stand outside it, so listeners stay
// subscribed across a reset. An empty table here means it is not loaded or failed to load, and
// Lookup skips it. The preferences in the environment are a plain pointer and must stay alive as
// long as the manager uses them.
struct State {
    bool initialized = false;
    LocalizationEnvironment environment;
    std::filesystem::path assetFolder;
    std::shared_ptr<const Engine::AssetCatalogue> catalogue;
    std::optional<Data> localizationData;
    std::optional<Data> defaultLocalizationData;
    Engine::CultureInfo currentTextInfo = Engine::CultureInfo::English();
    std::string currentLanguage;
    int32_t languageVersion = 0;
    std::shared_ptr<LocalizationFontSettings> fontSettings;
    std::shared_ptr<Engine::FontAsset> currentFont;
    std::shared_ptr<LocalizationSpriteSettings> spriteSettings;
    // Languages usually share a face; one asset per key keeps one set of glyph atlases.
    std::map<std::string, std::shared_ptr<Engine::FontAsset>, std::less<>> fonts;
};

State& S() {
    static State state;
    return state;
}

std::filesystem::path CatalogueFile() {
    return S().assetFolder / "catalogue" / "settings.json";
}

// The catalogue is read on first need and kept; a broken one is reported once and then treated as empty.
const Engine::AssetCatalogue* Catalogue() {
    auto& s = S();
    if (!s.catalogue) {
        try {
            s.catalogue = Engine::AssetCatalogue::Parse(Reader::ReadFile(CatalogueFile()));
        } catch (const std::exception& e) {
            Engine::Log::Error(fmt::format("[Localization] Cannot read the asset catalogue {}: {}",
                                           CatalogueFile().string(), e.what()));
            s.catalogue = Engine::AssetCatalogue::Parse(R"({"assets": []})");
        }
    }
    // The state owns the catalogue, so this pointer must not be kept across a call to Configure.
    return s.catalogue.get();
}

// The file of a catalogue entry, kept inside the asset folder; none for an unknown resource.
std::optional<std::filesystem::path> ResourceFile(const std::string& name, std::string* relative = nullptr) {
    // An unknown name and a path outside the folder end differently: the first returns none, which
    // the settings loaders accept as "not configured", the second throws. The relative path is
    // handed out for use as the source name in later error messages.
    const auto* entry = Catalogue()->Find(name);
    if (entry == nullptr || entry->path.empty()) return std::nullopt;
    if (relative) *relative = entry->path;
    auto file = Engine::AssetPath::Resolve(S().assetFolder, entry->path);
    if (!file)
        throw Runtime::Utils::ConfigError("the path '" + entry->path + "' of '" + name + "' leaves the asset folder");
    return file;
}

// An empty key means no font and is no error. A key that cannot be served throws, which makes
// LoadFontSettings give up the whole settings file, not just the one entry.
std::shared_ptr<Engine::FontAsset> LoadFontByKey(const std::string& key, const std::string& source) {
    if (key.empty()) return nullptr;
    if (auto it = S().fonts.find(key); it != S().fonts.end()) return it->second;
    const auto* entry = Catalogue()->Find(key);
    if (entry == nullptr || entry->type != Engine::AssetType::Font) {
        throw Runtime::Utils::ConfigError(source + ": '" + key + "' is no font of the asset catalogue");
    }
    auto regular = Engine::AssetPath::Resolve(S().assetFolder, entry->path);
    // An entry without a bold file yields an optional holding an empty path. That keeps it apart
    // from an empty optional, which means the path was refused and leads to the throw below.
    auto bold = entry->boldPath.empty() ? std::optional<std::filesystem::path>(std::filesystem::path())
                                        : Engine::AssetPath::Resolve(S().assetFolder, entry->boldPath);
    if (!regular || !bold)
        throw Runtime::Utils::ConfigError(source + ": the font '" + key + "' leaves the asset folder");
    auto font = Engine::FontAsset::Load(key, *regular, *bold);
    if (!font) throw Runtime::Utils::ConfigError(source + ": the font '" + key + "' cannot be opened");
    // Stored only after a successful load, so a key that failed is tried again when next asked
    // for.
    S().fonts.emplace(key, font);
    return font;
}

// Follows the rules of LoadFontByKey but keeps no cache: each call reads the file again, so two
// rows naming the same key get separate sprites.
std::shared_ptr<Engine::Sprite> LoadSpriteByKey(const std::string& key, const std::string& source) {
    if (key.empty()) return nullptr;
    const auto* entry = Catalogue()->Find(key);
    if (entry == nullptr || entry->type != Engine::AssetType::Sprite) {
        throw Runtime::Utils::ConfigError(source + ": '" + key + "' is no sprite of the asset catalogue");
    }
    auto file = Engine::AssetPath::Resolve(S().assetFolder, entry->path);
    if (!file) throw Runtime::Utils::ConfigError(source + ": the sprite '" + key + "' leaves the asset folder");
    auto sprite = Engine::Sprite::FromSvgFile(*file, key);
    if (!sprite) throw Runtime::Utils::ConfigError(source + ": the sprite '" + key + "' cannot be read");
    return sprite;
}

// Has to run before LoadLanguageFont, which takes the current font from these settings.
void LoadFontSettings() {
    auto& s = S();
    try {
        std::string relative;
        auto file = ResourceFile(LocalizationManager::FONT_SETTINGS_RESOURCE, &relative);
        if (!file) {
            Engine::Log::Info("No font settings found, using default font from settings");
            return;
        }
        Reader reader(Reader::ReadFile(*file), relative);
        auto settings = std::make_shared<LocalizationFontSettings>();
        settings->SetDefaultFont(LoadFontByKey(reader.String("m_defaultFont"), relative));
        reader.EachObject("m_fontEntries", [&](Reader& entry) {
            std::string code = entry.String("languageCode");
            auto font = LoadFontByKey(entry.String("font"), relative);
            // SetFont overwrites, so for a code listed twice the later entry counts. An empty font
            // key still makes an entry, and GetFont answers it with the default font.
            settings->SetFont(code, std::move(font));
        });
        reader.WarnUnknownFields();
        // Published only once the whole file is read: a throw further up leaves the state without
        // font settings instead of with half of them.
        s.fontSettings = std::move(settings);
        Engine::Log::Info(fmt::format("Loaded font settings with {} fonts configured", s.fontSettings->GetFontCount()));
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Error loading font settings: ") + e.what() + ". Using defaults.");
    }
}

void LoadSpriteSettings() {
    auto& s = S();
    try {
        std::string relative;
        auto file = ResourceFile(LocalizationManager::SPRITE_SETTINGS_RESOURCE, &relative);
        if (!file) {
            Engine::Log::Info("No sprite settings found. Sprites will not be localized.");
            return;
        }
        Reader reader(Reader::ReadFile(*file), relative);
        auto settings = std::make_shared<LocalizationSpriteSettings>();
        reader.EachObject("m_spriteEntries", [&](Reader& entry) {
            // The row is added first and filled in place. The reference stays valid because
            // nothing more is appended before this callback ends. If a sprite throws, the settings
            // under construction are dropped with all their rows, and GetSprite then gives none.
            auto& row = settings->GetAllEntries().emplace_back();
            entry.Read("spriteKey", row.spriteKey);
            row.englishSprite = LoadSpriteByKey(entry.String("englishSprite"), relative);
            row.germanSprite = LoadSpriteByKey(entry.String("germanSprite"), relative);
            row.turkishSprite = LoadSpriteByKey(entry.String("turkishSprite"), relative);
        });
        reader.WarnUnknownFields();
        s.spriteSettings = std::move(settings);
        Engine::Log::Info(
            fmt::format("Loaded sprite settings with {} sprite entries configured", s.spriteSettings->GetEntryCount()));
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Error loading sprite settings: ") + e.what());
    }
}

// For "de-DE" this asks the catalogue for "Localization/de-DE". A resource that is absent and one
// that cannot be read are logged differently, but both return none. The callers store that result
// as it is, so a failed load also removes the table held before.
std::optional<Data> LoadDict(const std::string& code) {
    const std::string name = LocalizationManager::RESOURCE_PREFIX + code;
    Engine::Log::Info("[Localization] Loading " + name);
    try {
        std::string relative;
        auto file = ResourceFile(name, &relative);
        if (!file) {
            Engine::Log::Error(
                fmt::format("[Localization] No string table for {}: the resource '{}' is not in the asset catalogue {} "
                            "(the table would be the file localization/{}.json under {})",
                            code, name, CatalogueFile().string(), code, S().assetFolder.string()));
            return std::nullopt;
        }
        auto data = LocalizationManager::ParseTable(Reader::ReadFile(*file), relative);
        Engine::Log::Info(
            fmt::format("[Localization] Loaded the string table of {} ({} texts)", code, data.items.size()));
        return data;
    } catch (const std::exception& e) {
        Engine::Log::Error(fmt::format("Error loading localization dict for {}: {}", code, e.what()));
        return std::nullopt;
    }
}

// Replaces the current font even when there is none to put in its place, so the previous
// language's font does not linger.
void LoadLanguageFont(const std::string& code) {
    auto& s = S();
    s.currentFont = s.fontSettings ? s.fontSettings->GetFont(code) : nullptr;
    if (s.currentFont) {
        Engine::Log::Info("✓ Successfully set font: " + s.currentFont->Name() + " for " + code);
    } else {
        Engine::Log::Info("No font configured for " + code + " and no default font available");
    }
}

std::optional<Engine::CultureInfo> CultureOf(const std::string& code) {
    auto culture = Engine::CultureInfo::Find(code);
    if (!culture) Engine::Log::Error("Culture info fault: '" + code + "' names no culture");
    return culture;
}

// The language of the start-up rule that a language subtag ("de", "TR") names, if any.
std::optional<std::string> StartLanguageOf(std::string language) {
    // Going through unsigned char matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Matches a bare subtag only: "TR" becomes "tr" and gives "tr-TR", while "de-DE" or "fr" gives
    // none. StartLanguage therefore cuts off the region before it asks.
    if (language == "en") return "en-US";
    if (language == "de") return "de-DE";
    if (language == "tr") return "tr-TR";
    return std::nullopt;
}

// A device language outside the three start-up languages, such as French, starts the game in en-US
// even though CODES lists fr-FR.
std::string DeviceRule() {
    const std::string language = Engine::DeviceLanguage(S().environment.environment ? S().environment.environment
                                                                                    : Engine::ProcessEnvironment());
    return StartLanguageOf(language).value_or("en-US");
}

// A code the game speaks: one of the language table's, with a string table to speak it from.
bool Speaks(const std::string& code) {
    // The comparison is exact, including case, because the code is used unchanged in the resource
    // name.
    if (std::find(CODES.begin(), CODES.end(), code) == CODES.end()) return false;
    try {
        return ResourceFile(LocalizationManager::RESOURCE_PREFIX + code).has_value();
    } catch (const std::exception&) {
        return true;  // its table is there but broken: loading it says so
    }
}

// The stored choice as the game can speak it. A code it cannot ("de", "DE-de", "fr-CA", a language
// without a table) would leave every text to the fallback table: its language part picks one of the
// start-up languages where it can, else the device decides, as when nothing is stored. The stored value
// itself stays as it is; only a choice in the game writes it.
std::string StartLanguage(const std::string& stored) {
    if (stored.empty()) return DeviceRule();
    if (Speaks(stored)) return stored;
    if (!Engine::CultureInfo::Find(stored)) {
        // A hand-edited or outdated preferences file must not keep the game from starting.
        Engine::Log::Error("Culture info fault: the stored language '" + stored +
                           "' names no culture; the device language is used instead");
        return DeviceRule();
    }
    // Without a separator find_first_of gives npos and substr keeps the whole string, so "de" and
    // "de-AT" both lead to "de-DE".
    const std::string chosen = StartLanguageOf(stored.substr(0, stored.find_first_of("-_"))).value_or(DeviceRule());
    Engine::Log::Info("[Localization] The stored language '" + stored + "' is not one the game speaks; " + chosen +
                      " is used");
    return chosen;
}

void EnsureInitialized() {
    auto& s = S();
    if (s.initialized) return;
    // Set before the work, not after it: a call that comes back here during loading returns at
    // once instead of recursing, and a failed load is not repeated on every access.
    s.initialized = true;
    // Must come first, since the catalogue and each resource path are resolved against this
    // folder.
    s.assetFolder = s.environment.assetFolder.empty() ? Engine::DefaultAssetFolder() : s.environment.assetFolder;

    LoadFontSettings();
    LoadSpriteSettings();

    const std::string code = StartLanguage(
        s.environment.preferences ? s.environment.preferences->GetString(LocalizationManager::PREFERENCE_KEY, "")
                                  : std::string());
    // A missing culture is tolerated here and casing falls back to English, so that the start goes
    // on. ChangeLanguage refuses the switch in the same case.
    const std::optional<Engine::CultureInfo> culture = Engine::CultureInfo::Find(code);
    s.localizationData = LoadDict(code);
    s.currentTextInfo = culture ? *culture : Engine::CultureInfo::English();
    LoadLanguageFont(code);
    s.currentLanguage = code;
    // Loaded even when the start language is en-US itself, so the fallback is already there after
    // a later switch. Initialising raises no event, writes no preference and leaves the version at
    // 0.
    s.defaultLocalizationData = LoadDict("en-US");
}

// The key's text, else the table's stand-in for missing keys; "" without a table.
const std::string* Lookup(const std::optional<Data>& table, const std::string& key, bool& held) {
    if (!table) return nullptr;
    if (auto it = table->items.find(key); it != table->items.end()) {
        held = true;
        return &it->second;
    }
    if (auto it = table->items.find(LocalizationManager::MISSING_TEXT_KEY); it != table->items.end())
        return &it->second;
    return nullptr;
}

// Scans once from left to right and does not search the inserted text again. The searched string
// must not be empty, because the position would then never advance.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

// Trims each line by itself and keeps all line breaks: " a \n  \nb " becomes "a\n\nb". The newline
// is not in SPACE because it is what separates the lines.
std::string TrimLines(const std::string& text) {
    constexpr const char* SPACE = " \t\r\v\f";
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        const size_t first = line.find_first_not_of(SPACE);
        // A line of nothing but blanks finds no first character and adds nothing, yet its newline
        // is still written below.
        if (first != std::string_view::npos) out.append(line.substr(first, line.find_last_not_of(SPACE) - first + 1));
        if (end == std::string::npos) break;
        out.push_back('\n');
        start = end + 1;
    }
    return out;
}

// Casing applies to what the player reads: rich-text tags ("<sprite=0>") and placeholders ("{1:hh\\:mm}")
// keep their letters, or the label would no longer recognise them ("<SPRİTE=0>" in Turkish).
template <typename Casing>
std::string CaseOutsideMarkup(const std::string& text, Casing casing) {
    std::string out;
    size_t runStart = 0;
    size_t i = 0;
    // Cases the text gathered since the last piece of markup. Each run is passed on separately, so
    // the casing function does not see across a tag.
    auto flush = [&](size_t end) {
        if (end > runStart) out += casing(std::string_view(text).substr(runStart, end - runStart));
    };
    while (i < text.size()) {
        const char c = text[i];
        size_t close = std::string::npos;
        if (c == '<') {
            close = text.find('>', i + 1);
            // A second '<' before the '>' means this one opens no tag: in "1 < 2 <b>" the first is
            // cased as plain text and only "<b>" is kept. With no later '<' the search gives npos,
            // the largest value, and the test fails as needed.
            if (close != std::string::npos && text.find('<', i + 1) < close) close = std::string::npos;
        } else if (c == '{' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            // Only a brace followed by a digit gets here, so "{0}" is kept as it is while "{name}"
            // is cased like other text.
            close = text.find('}', i + 1);
        }
        if (close == std::string::npos) {
            ++i;
            continue;
        }
        flush(i);
        out.append(text, i, close + 1 - i);
        // The next run starts behind the markup, so what was just copied is not cased or written a
        // second time.
        i = runStart = close + 1;
    }
    flush(text.size());
    return out;
}

// Each event is a static of its own function, built on first use and kept until the process ends,
// which is why Configure does not drop subscriptions.
Engine::Event<>& LanguageChangedEvent() {
    static Engine::Event<> event;
    return event;
}
Engine::Event<const std::shared_ptr<Engine::FontAsset>&>& FontChangedEvent() {
    static Engine::Event<const std::shared_ptr<Engine::FontAsset>&> event;
    return event;
}
Engine::Event<const std::string&>& SpriteLanguageChangedEvent() {
    static Engine::Event<const std::string&> event;
    return event;
}

}  // namespace

void LocalizationManager::Configure(LocalizationEnvironment environment) {
    // The fresh state has initialized set to false, so the next access loads everything again. The
    // environment is assigned afterwards, because the reset clears it too.
    S() = State{};
    S().environment = std::move(environment);
}

LocalizationManager::LocalizationData LocalizationManager::ParseTable(std::string_view jsonText,
                                                                      const std::string& source) {
    Reader reader(jsonText, source);
    if (!reader.Has("items")) throw Runtime::Utils::ConfigError(source + ": the string table has no \"items\" object");
    LocalizationData data;
    // Should a key come up twice, emplace keeps the first text.
    for (auto& [key, text] : reader.StringMap("items")) data.items.emplace(std::move(key), std::move(text));
    reader.WarnUnknownFields();
    return data;
}

std::string LocalizationManager::GetLocalizedText(const char* key, TextType textType) {
    // Building a std::string from a null pointer is undefined, so null is answered before the
    // conversion. String literals arrive through this overload as well.
    return key == nullptr ? std::string() : GetLocalizedText(std::string(key), textType);
}

std::string LocalizationManager::GetLocalizedText(const std::string& key, TextType textType) {
    EnsureInitialized();
    auto& s = S();
    bool held = false;
    const std::string* found = Lookup(s.localizationData, key, held);
    // An empty text counts as not translated and sends the lookup on to en-US. If that gives
    // nothing either, held decides: a key that some table holds with an empty text shows "", an
    // unheld one shows itself.
    if (found == nullptr || found->empty()) found = Lookup(s.defaultLocalizationData, key, held);
    // A key no table knows shows itself, which tells a tester which text is missing.
    std::string text = found != nullptr && !found->empty() ? *found : held ? std::string() : key;

    text = ReplaceAll(text, "\r\n", "\n");
    // The escaped pair, written out as four characters, has to go before the lone "\\n" below. The
    // other way round, its second half would be replaced first and a visible "\\r" would stay in
    // the text.
    text = ReplaceAll(text, "\\r\\n", "\n");
    text = ReplaceAll(text, "\\n", "\n");
    // Casing comes after the escapes are expanded, since upper case would turn a written "\\n"
    // into "\\N", which the replacements no longer find.
    switch (textType) {
        case TextType::UPPER:
            text = CaseOutsideMarkup(text, [&](std::string_view run) { return s.currentTextInfo.ToUpper(run); });
            break;
        case TextType::LOWER:
            text = CaseOutsideMarkup(text, [&](std::string_view run) { return s.currentTextInfo.ToLower(run); });
            break;
        case TextType::TITLE:
            text = CaseOutsideMarkup(text, [&](std::string_view run) { return s.currentTextInfo.ToTitleCase(run); });
            break;
        case TextType::NORMAL:
            break;
    }
    // Trimming is last because the lines exist only once the escapes have become real newlines.
    return TrimLines(text);
}

void LocalizationManager::ChangeLanguage(Language language) {
    EnsureInitialized();
    auto& s = S();
    const std::string code = GetLanguageCode(language);
    // Choosing the current language again does nothing: no reload, no save, no new version and no
    // event.
    if (code == s.currentLanguage) {
        Engine::Log::Info("Language is already set to " + code);
        return;
    }
    // Checked before anything is changed, so a refused switch leaves the old language whole.
    auto culture = CultureOf(code);
    if (!culture) return;
    // From here the switch goes through even if the table fails to load; texts then come from the
    // en-US table.
    s.localizationData = LoadDict(code);
    s.currentTextInfo = *culture;
    LoadLanguageFont(code);
    s.currentLanguage = code;
    ++s.languageVersion;
    // Saved before the events, so the choice is already stored when handlers run. A failed save is
    // only logged and the new language stays in use for this run.
    if (auto* preferences = s.environment.preferences) {
        preferences->SetString(PREFERENCE_KEY, code);
        if (!preferences->Save()) Engine::Log::Warning("[Localization] The language choice could not be saved");
    }
    Engine::Log::Info("Language changed to: " + code);
    // The handlers may change the language again; each event carries what was current when it was raised.
    const auto font = s.currentFont;
    // Raised after all the state is in place, so a handler that asks for a text or the font gets
    // the new language. The font event is left out when there is no font, so its listeners receive
    // no null.
    LanguageChangedEvent().Invoke();
    if (font) FontChangedEvent().Invoke(font);
    SpriteLanguageChangedEvent().Invoke(code);
}

const std::string& LocalizationManager::CurrentLanguage() {
    EnsureInitialized();
    // Refers to the state's own string, which changes with the language. Copy it to remember the
    // code across a switch.
    return S().currentLanguage;
}

std::shared_ptr<Engine::FontAsset> LocalizationManager::CurrentFont() {
    EnsureInitialized();
    return S().currentFont;
}

// Starts at 0 and grows by one with each completed switch, so code that caches texts can compare
// numbers instead of subscribing. Configure sets it back to 0.
int32_t LocalizationManager::LanguageVersion() {
    EnsureInitialized();
    return S().languageVersion;
}

const Engine::CultureInfo& LocalizationManager::CurrentTextInfo() {
    EnsureInitialized();
    return S().currentTextInfo;
}

std::shared_ptr<Engine::Sprite> LocalizationManager::GetSprite(const std::string& spriteKey) {
    EnsureInitialized();
    auto& s = S();
    return s.spriteSettings ? s.spriteSettings->GetSprite(spriteKey, s.currentLanguage) : nullptr;
}

std::string LocalizationManager::GetLanguageCode(Language language) {
    // German is 1 and gives "de-DE". A value outside the table, for instance one cast from a stray
    // integer, gives the first code, "en-US".
    const auto index = static_cast<int32_t>(language);
    return index >= 0 && index < static_cast<int32_t>(CODES.size()) ? CODES[static_cast<size_t>(index)] : CODES[0];
}

// Needs the full code in exact case. Anything else gives English, so the result cannot tell an
// unknown code from "en-US".
LocalizationManager::Language LocalizationManager::GetLanguageFromCode(const std::string& code) {
    for (size_t i = 0; i < CODES.size(); ++i) {
        if (code == CODES[i]) return static_cast<Language>(i);
    }
    return Language::English;
}

Engine::Event<>& LocalizationManager::OnLanguageChanged() {
    // Subscribing initialises the manager too, but a listener is not called for the language
    // already in force and has to read it once by itself.
    EnsureInitialized();
    return LanguageChangedEvent();
}

Engine::Event<const std::shared_ptr<Engine::FontAsset>&>& LocalizationManager::OnFontChanged() {
    EnsureInitialized();
    return FontChangedEvent();
}

Engine::Event<const std::string&>& LocalizationManager::OnSpriteLanguageChanged() {
    EnsureInitialized();
    return SpriteLanguageChangedEvent();
}

}  // namespace ZAV::Localization
