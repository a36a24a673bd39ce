#pragma once
// Forward declarations of the localization module, for headers that only hold or pass its types.

namespace ZAV::Localization {
class LocalizationFontSettings;
class LocalizationManager;
class LocalizationSpriteSettings;
class LocalizedImage;
class LocalizedRichTextUI;
class LocalizedTextBase;
class LocalizedTextGUI;
}  // namespace ZAV::Localization
