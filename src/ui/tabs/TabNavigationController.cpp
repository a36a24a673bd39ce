/*
 * Ties the tab buttons to the content pager and reports tab use to sound and analytics. Setup()
 * puts the definitions in order, hands the same vector to bar and pager, shows the initial tab and
 * then subscribes to clicks and drag ends. A click goes through OnTabClicked() to OpenTab(), which
 * moves both bar and pager; a finished drag comes from the pager, so only the bar has to follow.
 * _activeIndex is the shared record of the open tab and is updated after the bar has been told the
 * old one.
 */
#include "ui/tabs/TabNavigationController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "events/EventBus.h"
#include "feedback/IAudioManager.h"
#include "ui/system/IUISystem.h"

#include <algorithm>
#include <cctype>

namespace ZAV::Runtime::Services {

namespace {
// An empty string counts as blank. The character is taken as unsigned char because std::isspace is
// undefined for negative values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

// Each of the four services may be null; the methods that use them check first and leave out the
// sound or the report.
void TabNavigationController::Construct(Engine::Resolver& resolver) {
    _audioManager = resolver.TryResolve<IAudioManager>();
    _audioConfig = resolver.TryResolve<Core::AudioConfigSO>();
    _eventBus = resolver.TryResolve<Core::EventBus>();
    _uiSystem = resolver.TryResolve<IUISystem>();
}

void TabNavigationController::SetServices(std::shared_ptr<IAudioManager> audio,
                                          std::shared_ptr<Core::AudioConfigSO> audioConfig,
                                          std::shared_ptr<Core::EventBus> eventBus,
                                          std::shared_ptr<IUISystem> uiSystem) {
    _audioManager = std::move(audio);
    _audioConfig = std::move(audioConfig);
    _eventBus = std::move(eventBus);
    _uiSystem = std::move(uiSystem);
}

void TabNavigationController::Start() {
    // OpenTab() may already have run Setup() before Start() comes.
    if (!_isInitialized) _isInitialized = Setup();
}

void TabNavigationController::OnEnable() {
    // Before setup there are no buttons to listen to; Setup() registers by itself. This call
    // serves later enables, after OnDisable() has dropped the listeners.
    if (_isInitialized) RegisterListeners();
}

void TabNavigationController::OnDisable() {
    UnregisterListeners();
}

void TabNavigationController::OnDestroy() {
    UnregisterListeners();
}

// Makes each Index equal to the tab's position, which the bar, the pager and this class use to
// address it: authored indexes 10, 5 and 20 are sorted to 5, 10, 20 and become 0, 1, 2. It also
// leaves exactly one tab marked as initially active. Returns false only for an empty list.
bool TabNavigationController::ValidateAndNormalize() {
    if (_tabDefinitions.empty()) {
        Engine::Log::Error("[TabGroup] No tabs configured.");
        return false;
    }
    // Stable: tabs authored with the same index keep the order they were authored in.
    std::stable_sort(_tabDefinitions.begin(), _tabDefinitions.end(),
                     [](const TabDefinition& a, const TabDefinition& b) { return a.Index < b.Index; });
    bool found = false;
    bool several = false;
    for (size_t i = 0; i < _tabDefinitions.size(); ++i) {
        TabDefinition& definition = _tabDefinitions[i];
        definition.Index = static_cast<int32_t>(i);
        if (definition.IsInitiallyActive) {
            if (found) {
                definition.IsInitiallyActive = false;
                several = true;
            }
            found = true;
        }
    }
    if (!found) {
        _tabDefinitions.front().IsInitiallyActive = true;
        Engine::Log::Warning("[TabGroup] No 'IsInitiallyActive' set. Defaulted to first tab.");
    } else if (several) {
        Engine::Log::Warning("[TabGroup] Multiple 'IsInitiallyActive' set. Kept the first only.");
    }
    return true;
}

bool TabNavigationController::Setup() {
    if (!ValidateAndNormalize()) {
        Engine::Log::Error("[TabNavigationController] Invalid configuration.");
        return false;
    }
    // Bar and pager keep a pointer to _tabDefinitions, so the vector must stay in place and in
    // this order from here on.
    if (auto* bar = _tabButtonBar.Get()) {
        bar->Initialize(&_tabDefinitions, std::make_unique<TabButtonBuilder>(_tabButtonTemplate, &bar->GetTransform(),
                                                                             static_cast<float>(_tabButtonHeight),
                                                                             _tabButtonAnimationSettings));
    }
    if (auto* pager = _tabContentPager.Get()) pager->Initialize(&_tabDefinitions, _tabSwipeSettings);
    // Needs the final order, and has to precede ReportTabOpened() below, which reads the names.
    BuildAnalyticsNames();
    int active = 0;
    for (size_t i = 0; i < _tabDefinitions.size(); ++i) {
        if (_tabDefinitions[i].IsInitiallyActive) active = static_cast<int>(i);
    }
    _activeIndex = active;
    if (auto* bar = _tabButtonBar.Get()) bar->Setup(active);
    if (auto* pager = _tabContentPager.Get()) pager->Setup(active);
    ReportTabOpened(active);
    _isInitialized = true;
    // Comes after the bar's Setup(), since the buttons to subscribe to are created there.
    RegisterListeners();
    return true;
}

// Sets up on demand when called before Start(). Returns true if the tab is open or already was;
// reopening the active tab makes no sound, event or report.
bool TabNavigationController::OpenTab(int index) {
    if (!_isInitialized && !Setup()) return false;
    if (index < 0 || index >= static_cast<int>(_tabDefinitions.size())) {
        Engine::Log::Warning("[TabNavigationController] Invalid tab index: " + std::to_string(index));
        return false;
    }
    if (!_tabButtonBar || !_tabContentPager) {
        Engine::Log::Warning("[TabNavigationController] Missing tab button bar or content pager.");
        return false;
    }
    if (index == _activeIndex) return true;
    PlayTabSound();
    // The bar needs the old index to deselect that button, so _activeIndex is changed only
    // afterwards.
    _tabButtonBar->Select(index, _activeIndex, false);
    _tabContentPager->Select(index);
    _activeIndex = index;
    ReportTabOpened(index);
    return true;
}

void TabNavigationController::OnTabClicked(int index) {
    ReportTabClick(index);
    if (index >= 0 && index < static_cast<int>(_tabDefinitions.size())) {
        _tabDefinitions[static_cast<size_t>(index)].OnTabClickedEvent.Invoke();
    }
    OpenTab(index);
}

// The pager is already gliding to this page, so its Select() is not called again. A drag that
// returns to the open tab changes nothing here.
void TabNavigationController::OnDragEnded(int index) {
    if (!_isInitialized) return;
    if (index < 0 || index >= static_cast<int>(_tabDefinitions.size())) {
        Engine::Log::Warning("[TabNavigationController] Drag ended with invalid tab index: " + std::to_string(index));
        return;
    }
    if (!_tabButtonBar || index == _activeIndex) return;
    PlayTabSound();
    _tabButtonBar->Select(index, _activeIndex, false);
    _activeIndex = index;
    ReportTabOpened(index);
}

void TabNavigationController::PlayTabSound() {
    // At least seven sounds are required, so that index 6 exists.
    if (!_audioManager || !_audioConfig || _audioConfig->InterfaceSounds.size() <= 6) return;
    const int pick = _random.Range(4, 7);
    _audioManager->PlaySFX(_audioConfig->InterfaceSounds[static_cast<size_t>(pick)]);
}

// Takes the title, else the page object's name, else the position, such as "tab_2". The index must
// be valid, as it is not checked here.
std::string TabNavigationController::AnalyticsNameFor(int index) const {
    const TabDefinition& definition = _tabDefinitions[static_cast<size_t>(index)];
    if (!definition.Title.empty()) return definition.Title;
    if (auto* page = definition.TabContentViewScreen.Get(); page && !page->GetGameObject().Name().empty()) {
        return page->GetGameObject().Name();
    }
    return "tab_" + std::to_string(index);
}

void TabNavigationController::BuildAnalyticsNames() {
    _tabAnalyticsNames.clear();
    _tabButtonAnalyticsNames.clear();
    for (int i = 0; i < static_cast<int>(_tabDefinitions.size()); ++i) {
        std::string name = AnalyticsNameFor(i);
        _tabButtonAnalyticsNames.push_back(name.empty() ? std::string() : name + "_tab");
        // Only a page with a blank id is given the name; one that already has an id keeps it.
        if (auto* page = _tabDefinitions[static_cast<size_t>(i)].TabContentViewScreen.Get();
            page && IsBlank(page->Id())) {
            page->InitializeAsync(name).Forget();
        }
        _tabAnalyticsNames.push_back(std::move(name));
    }
}

void TabNavigationController::ReportTabClick(int index) {
    if (!_eventBus || index < 0 || index >= static_cast<int>(_tabDefinitions.size())) return;
    std::string buttonName;
    // A cached list whose size does not match the tabs is not used; the name is then worked out
    // afresh.
    if (_tabButtonAnalyticsNames.size() == _tabDefinitions.size() &&
        !IsBlank(_tabButtonAnalyticsNames[static_cast<size_t>(index)])) {
        buttonName = _tabButtonAnalyticsNames[static_cast<size_t>(index)];
    } else {
        buttonName = AnalyticsNameFor(index) + "_tab";
    }
    Engine::Application* app = Engine::Application::Current();
    const int64_t frame = app ? app->GetTime().FrameCount() : 0;
    // A second click on the same tab within one frame is not reported again, while a click on
    // another tab in that frame is.
    if (frame == _lastTrackedTabClickFrame && index == _lastTrackedTabClickIndex) return;
    _lastTrackedTabClickFrame = frame;
    _lastTrackedTabClickIndex = index;
    std::string screen = "unknown";
    if (_uiSystem && _uiSystem->CurrentScreenId()) screen = *_uiSystem->CurrentScreenId();
    _eventBus->NotifyButtonClicked(buttonName, screen);
}

void TabNavigationController::ReportTabOpened(int index) {
    if (!_eventBus || index < 0 || index >= static_cast<int>(_tabDefinitions.size())) return;
    std::string name = _tabAnalyticsNames.size() == _tabDefinitions.size()
                           ? _tabAnalyticsNames[static_cast<size_t>(index)]
                           : AnalyticsNameFor(index);
    if (name.empty()) return;
    _eventBus->NotifyScreenOpened(name);
}

void TabNavigationController::RegisterListeners() {
    // Keeps a second call, such as OnEnable() after Setup(), from subscribing twice and handling
    // each click double.
    if (_eventsRegistered) return;
    _eventsRegistered = true;
    if (auto* bar = _tabButtonBar.Get()) {
        for (TabButton* button : bar->TabButtons()) {
            if (button) _listeners.push_back(button->Clicked().Subscribe([this](int32_t i) { OnTabClicked(i); }));
        }
    }
    if (auto* pager = _tabContentPager.Get()) {
        _listeners.push_back(pager->DragEnded().Subscribe([this](int32_t i) { OnDragEnded(i); }));
    }
}

void TabNavigationController::UnregisterListeners() {
    // The subscriptions are held only in this list, and the flag is reset so that the next enable
    // can subscribe again.
    _listeners.clear();
    _eventsRegistered = false;
}

}  // namespace ZAV::Runtime::Services
