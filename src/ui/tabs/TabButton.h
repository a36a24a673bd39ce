/*
 * Joins one tab's data to a label, an icon, a background image and an animator that are assigned
 * from outside. Assign them before Initialize, which writes the tab's values into those present;
 * later SetSelected calls change the look, and Clicked carries the index to its subscribers. The
 * button doesn't select itself on a tap: whoever listens must call SetSelected.
 */
#pragma once
// One button of the tab bar: its title, icon and selection look; a tap tells its tab index.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/tabs/TabButtonAnimationSettings.h"
#include "ui/tabs/TabButtonAnimator.h"

#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Services {

struct TabDefinition;

class TabButton : public Engine::Component, public Engine::IPointerClickHandler {
public:
    // Overwrites index, title and key, so nothing of an earlier definition's title remains.
    void Initialize(const TabDefinition& tabDefinition, const TabButtonAnimationSettings& animationSettings);
    void SetSelected(bool selected, bool instant = false);
    // The settings given here decide only the title's visibility; the animator goes on using those
    // it received in Initialize.
    void SetSelected(bool selected, bool instant, const TabButtonAnimationSettings& animationSettings);
    // The string-table key of a known tab title (case ignored), or none.
    static std::optional<std::string> ResolveTitleLocalizationKey(const std::string& title);

    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Engine::Event<int32_t>& Clicked() { return _clicked; }
    int32_t Index() const { return _index; }
    const std::optional<std::string>& TitleLocalizationKey() const { return _titleLocalizationKey; }

    // Authoring.
    void SetTitleText(Engine::Text* text) { _tabTitleText = text; }
    void SetIcon(Engine::Image* icon) { _tabIcon = icon; }
    void SetAnimator(TabButtonAnimator* animator) { _animator = animator; }
    void SetButtonImage(Engine::Image* image) { _buttonImage = image; }
    void SetSprites(std::shared_ptr<Engine::Sprite> normal, std::shared_ptr<Engine::Sprite> highlighted) {
        _normalSprite = std::move(normal);
        _highlightedSprite = std::move(highlighted);
    }

private:
    void RemoveBuiltInLocalizer();
    void ApplyTitle();
    void ApplyFont(const std::shared_ptr<Engine::FontAsset>& font);
    void Unsubscribe();
    void ApplyTextVisibility(bool selected, ETabButtonTextVisibility visibility);
    void ApplySprite(bool selected);

    // May be empty, like the three references below; each use checks first.
    Engine::Ref<Engine::Text> _tabTitleText;
    Engine::Ref<Engine::Image> _tabIcon;
    Engine::Ref<TabButtonAnimator> _animator;
    Engine::Ref<Engine::Image> _buttonImage;
    // Shared ownership keeps both sprites loaded while the button may switch between them.
    std::shared_ptr<Engine::Sprite> _normalSprite;
    std::shared_ptr<Engine::Sprite> _highlightedSprite;
    Engine::Event<int32_t> _clicked;
    // Stays 0 until Initialize, so an earlier click would report tab 0.
    int32_t _index = 0;
    std::string _fallbackTitle;
    // Empty when the title is not a known one; _fallbackTitle is shown then.
    std::optional<std::string> _titleLocalizationKey;
    // True from OnEnable until the next OnDisable or OnDestroy.
    bool _localizationSubscribed = false;
    Engine::Subscription _languageChanged;
    Engine::Subscription _fontChanged;
};

}  // namespace ZAV::Runtime::Services
