/*
 * Fills a tab button from its definition and keeps its label, sprite and animator in step with the
 * selection. Initialize leaves the label and sprite in the unselected state; SetSelected changes
 * them later, and a click only reports the tab's index. Each referenced part is optional and
 * skipped when absent.
 */
#include "ui/TabButton.h"

#include "engine/scene/GameObject.h"
#include "ui/TabDefinition.h"

#include <algorithm>
#include <cctype>

namespace ZAV::Runtime::Services {

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    // Sizes are compared first because std::equal takes its length from `a` alone and would read
    // past a shorter `other`. The casts matter since std::tolower is undefined for negative char
    // values.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// True for an empty string as well, as all_of holds on an empty range.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

// Matches the whole title regardless of case: "SHOP" gives "ui_menu_shop", while "Shop " with a
// trailing space gives none.
std::optional<std::string> TabButton::ResolveTitleLocalizationKey(const std::string& title) {
    if (IsBlank(title)) return std::nullopt;
    static constexpr std::pair<const char*, const char*> KEYS[] = {
        {"Home", "ui_tab_home"},          {"Daily", "ui_tab_daily"},  {"Weekly", "ui_tab_weekly"},
        {"Shop", "ui_menu_shop"},         {"Album", "ui_menu_album"}, {"Events", "ui_menu_events"},
        {"Rankings", "ui_menu_rankings"},
    };
    for (const auto& [name, key] : KEYS) {
        if (EqualsIgnoreCase(title, name)) return std::string(key);
    }
    return std::nullopt;
}

void TabButton::Initialize(const TabDefinition& tabDefinition, const TabButtonAnimationSettings& animationSettings) {
    _fallbackTitle = tabDefinition.Title;
    _index = tabDefinition.Index;
    _titleLocalizationKey = ResolveTitleLocalizationKey(tabDefinition.Title);
    // Reads _fallbackTitle, so it has to come after the assignment above.
    ApplyTitle();
    if (auto* icon = _tabIcon.Get()) icon->SetSprite(tabDefinition.IconSprite);
    if (auto* animator = _animator.Get()) animator->Initialize(animationSettings);
    ApplyTextVisibility(false, animationSettings.TabButtonTextVisibility());
    ApplySprite(false);
}

void TabButton::ApplyTitle() {
    // Until the string tables exist the button shows its authored title; the key is kept for them.
    if (auto* label = _tabTitleText.Get()) label->SetText(_fallbackTitle);
}

void TabButton::ApplyTextVisibility(bool selected, ETabButtonTextVisibility visibility) {
    Engine::Text* label = _tabTitleText.Get();
    if (!label) return;
    // Values other than the two tested below leave the label shown, whatever the selection.
    bool show = true;
    if (visibility == ETabButtonTextVisibility::DO_NOT_SHOW) show = false;
    if (visibility == ETabButtonTextVisibility::SHOW_ONLY_FOR_SELECTED) show = selected;
    label->GetGameObject().SetActive(show);
}

void TabButton::ApplySprite(bool selected) {
    const auto& sprite = selected ? _highlightedSprite : _normalSprite;
    // A missing sprite leaves the current image untouched, so a button without a highlighted
    // sprite looks the same when selected.
    if (auto* image = _buttonImage.Get(); image && sprite) image->SetSprite(sprite);
}

// Leaves the label's visibility as it is; use the overload with settings where the label depends
// on the selection.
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
    // The button does not select itself; whoever listens has to call SetSelected.
    _clicked.Invoke(_index);
}

}  // namespace ZAV::Runtime::Services
