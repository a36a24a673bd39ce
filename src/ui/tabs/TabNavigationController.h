/*
 * Declares the scene component that holds the tab definitions, the tab bar, the pager and the
 * index of the active tab in one place. Collaborators arrive through Construct, or through
 * SetServices when there is no injection, and the authoring setters only store what they are
 * given. OpenTab is the public way to change tabs, while taps and ended drags have private
 * handlers of their own. The active index starts at -1 and the initialized flag at false, so a
 * reader can tell that no tab is active yet.
 */
#pragma once
// Ties the tab bar and the tab pager of the main menu together: opens tabs by index, by tap and by swipe,
// plays the tab sound on every change, and reports tapped tabs and opened tab pages.

#include "config/AudioConfigSO.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "events/fwd.h"
#include "feedback/fwd.h"
#include "ui/fwd.h"
#include "ui/tabs/TabButtonAnimationSettings.h"
#include "ui/tabs/TabButtonBar.h"
#include "ui/tabs/TabContentPager.h"
#include "ui/tabs/TabDefinition.h"

#include <memory>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {

class TabNavigationController : public Engine::Component {
public:
    void Construct(Engine::Resolver& resolver) override;

    bool OpenTab(int index);
    int ActiveIndex() const { return _activeIndex; }
    bool IsInitialized() const { return _isInitialized; }
    // Hands out a reference to the controller's own list, so a caller that may outlive the
    // controller must copy it.
    const std::vector<std::string>& TabAnalyticsNames() const { return _tabAnalyticsNames; }

    // Authoring.
    std::vector<TabDefinition>& TabDefinitions() { return _tabDefinitions; }
    void SetPager(TabContentPager* pager) { _tabContentPager = pager; }
    void SetSwipeSettings(TabSwipeSettings settings) { _tabSwipeSettings = settings; }
    // Shared ownership keeps the template alive for as long as the controller holds it; the bar
    // and the pager are held through Ref instead.
    void SetButtonTemplate(std::shared_ptr<const Engine::Template> tmpl) { _tabButtonTemplate = std::move(tmpl); }
    void SetButtonBar(TabButtonBar* bar) { _tabButtonBar = bar; }
    void SetButtonHeight(int32_t height) { _tabButtonHeight = height; }
    // Only replaces the stored settings; nothing here touches buttons that already exist.
    void SetAnimationSettings(TabButtonAnimationSettings settings) {
        _tabButtonAnimationSettings = std::move(settings);
    }
    // Services, for a controller that is not injected.
    void SetServices(std::shared_ptr<IAudioManager> audio, std::shared_ptr<Core::AudioConfigSO> audioConfig,
                     std::shared_ptr<Core::EventBus> eventBus, std::shared_ptr<IUISystem> uiSystem);
    // Returns the live generator, not a copy, so drawing from it also moves on the sequence the
    // controller uses.
    Engine::Random& SoundRandom() { return _random; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool ValidateAndNormalize();
    bool Setup();
    void BuildAnalyticsNames();
    std::string AnalyticsNameFor(int index) const;
    void PlayTabSound();
    void ReportTabClick(int index);
    void ReportTabOpened(int index);
    void OnTabClicked(int index);
    void OnDragEnded(int index);
    void RegisterListeners();
    void UnregisterListeners();

    std::shared_ptr<IAudioManager> _audioManager;
    std::shared_ptr<Core::AudioConfigSO> _audioConfig;
    std::vector<TabDefinition> _tabDefinitions;
    Engine::Ref<TabContentPager> _tabContentPager;
    TabSwipeSettings _tabSwipeSettings;
    std::shared_ptr<const Engine::Template> _tabButtonTemplate;
    Engine::Ref<TabButtonBar> _tabButtonBar;
    int32_t _tabButtonHeight = 0;
    TabButtonAnimationSettings _tabButtonAnimationSettings;
    bool _isInitialized = false;
    bool _eventsRegistered = false;
    int32_t _activeIndex = -1;
    std::shared_ptr<Core::EventBus> _eventBus;
    std::shared_ptr<IUISystem> _uiSystem;
    std::vector<std::string> _tabAnalyticsNames;
    std::vector<std::string> _tabButtonAnalyticsNames;
    // Frame and index are kept as a pair, and both start at -1, which no real tab index can equal.
    int64_t _lastTrackedTabClickFrame = -1;
    int32_t _lastTrackedTabClickIndex = -1;
    std::vector<Engine::Subscription> _listeners;
    Engine::Random _random;
};

}  // namespace ZAV::Runtime::Services
