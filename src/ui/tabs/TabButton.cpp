/*
 * Fills a tab button from its definition and keeps its title in the current language. Initialize
 * turns the title into a string-table key or keeps it as fallback text, and ApplyTitle chooses
 * between the two. While enabled, the button listens for language and font changes; OnEnable also
 * applies both at once, which catches changes made while it was disabled. Selection passes to the
 * animator and the sprite, and a click reports the stored index. Label, icon, animator and image
 * are each optional and skipped when absent.
 */
#include "ui/tabs/TabButton.h"

#include "engine/scene/GameObject.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedRichTextUI.h"
#include "ui/tabs/TabDefinition.h"

#include <algorithm>
#include <cctype>

namespace ZAV::Runtime::Services {

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    // Sizes are compared first because std::equal takes no end for the second text and would read
    // past it. The casts are needed since tolower is undefined for negative char values.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsBlank(const std::string& text) {
    // An empty text counts as blank too, as all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

std::optional<std::string> TabButton::ResolveTitleLocalizationKey(const std::string& title) {
    // The whole title has to match and is not trimmed: "SHOP" gives ui_menu_shop, while "Shop 2"
    // gives none and is shown as written.
    if (IsBlank(title)) return std::nullopt;
    static constexpr std::pair<const char*, const char*> KEYS[] = {
        {"Home", "ui_tab_home"},          {"Daily", "ui_tab_daily"},  {"Weekly", "ui_tab_weekly"},
        {"Shop", "ui_menu_shop"},         {"Album", "ui_menu_album"}, {"Events", "ui_menu_events"},
        {"Rankings", "ui_menu_rankings"}, {"Dice", "ui_menu_dice"},
    };
    for (const auto& [name, key] : KEYS) {
        if (EqualsIgnoreCase(title, name)) return std::string(key);
    }
    return std::nullopt;
}

void TabButton::Initialize(const TabDefinition& tabDefinition, const TabButtonAnimationSettings& animationSettings) {
    _fallbackTitle = tabDefinition.Title;
    _index = tabDefinition.Index;
    // Has to be set before ApplyTitle, which reads it.
    _titleLocalizationKey = ResolveTitleLocalizationKey(tabDefinition.Title);
    RemoveBuiltInLocalizer();
    ApplyTitle();
    if (auto* icon = _tabIcon.Get()) icon->SetSprite(tabDefinition.IconSprite);
    if (auto* animator = _animator.Get()) animator->Initialize(animationSettings);
    // The button starts with the unselected look, so under SHOW_ONLY_FOR_SELECTED its title is
    // hidden until it is selected.
    ApplyTextVisibility(false, animationSettings.TabButtonTextVisibility());
    ApplySprite(false);
}

// A localizer left on the title label by the template would overwrite the button's own title at the next
// language change; the button alone decides what its title says.
void TabButton::RemoveBuiltInLocalizer() {
    auto* label = _tabTitleText.Get();
    if (label == nullptr) return;
    if (auto* localizer = label->GetGameObject().GetComponent<ZAV::Localization::LocalizedRichTextUI>()) {
        Engine::GameObject::Destroy(localizer);
    }
}

void TabButton::ApplyTitle() {
    auto* label = _tabTitleText.Get();
    if (label == nullptr) return;
    label->SetText(_titleLocalizationKey
                       ? ZAV::Localization::LocalizationManager::GetLocalizedText(*_titleLocalizationKey)
                       : _fallbackTitle);
}

void TabButton::ApplyFont(const std::shared_ptr<Engine::FontAsset>& font) {
    // A null font leaves the label with the one it has.
    if (auto* label = _tabTitleText.Get(); label && font) label->SetFont(font);
}

void TabButton::OnEnable() {
    using ZAV::Localization::LocalizationManager;
    // The flag keeps a repeated OnEnable from subscribing twice.
    if (!_localizationSubscribed) {
        _languageChanged = LocalizationManager::OnLanguageChanged().Subscribe([this] { ApplyTitle(); });
        _fontChanged = LocalizationManager::OnFontChanged().Subscribe(
            [this](const std::shared_ptr<Engine::FontAsset>& font) { ApplyFont(font); });
        _localizationSubscribed = true;
    }
    // If the button is enabled before Initialize, this writes an empty title, which Initialize
    // then replaces.
    ApplyTitle();
    ApplyFont(LocalizationManager::CurrentFont());
}

// Both callbacks capture this, so the subscriptions must end before the button does; hence the
// call from OnDestroy as well as OnDisable.
void TabButton::Unsubscribe() {
    _languageChanged.Reset();
    _fontChanged.Reset();
    _localizationSubscribed = false;
}

void TabButton::OnDisable() {
    Unsubscribe();
}

void TabButton::OnDestroy() {
    Unsubscribe();
}

void TabButton::ApplyTextVisibility(bool selected, ETabButtonTextVisibility visibility) {
    Engine::Text* label = _tabTitleText.Get();
    if (!label) return;
    // ALWAYS_SHOW has no test of its own: it is what remains when neither case below applies.
    bool show = true;
    if (visibility == ETabButtonTextVisibility::DO_NOT_SHOW) show = false;
    if (visibility == ETabButtonTextVisibility::SHOW_ONLY_FOR_SELECTED) show = selected;
    label->GetGameObject().SetActive(show);
}

void TabButton::ApplySprite(bool selected) {
    const auto& sprite = selected ? _highlightedSprite : _normalSprite;
    // A missing sprite leaves the image as it is instead of blanking it.
    if (auto* image = _buttonImage.Get(); image && sprite) image->SetSprite(sprite);
}

// Leaves the title's visibility alone; under SHOW_ONLY_FOR_SELECTED, use the overload that takes
// the settings.
void TabButton::SetSelected(bool selected, bool instant) {
    if (auto* animator = _animator.Get()) animator->SetSelected(selected, instant);
    ApplySprite(selected);
}

void TabButton::SetSelected(bool selected, bool instant, const TabButtonAnimationSettings& animationSettings) {
    if (auto* animator = _animator.Get()) animator->SetSelected(selected, instant);
    ApplyTextVisibility(selected, animationSettings.TabButtonTextVisibility());
    ApplySprite(selected);
}

void TabButton::OnPointerClick(Engine::PointerEventData& /*data*/) {
    _clicked.Invoke(_index);
}

}  // namespace ZAV::Runtime::Services
