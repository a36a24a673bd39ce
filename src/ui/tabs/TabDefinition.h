#pragma once
// The authored description of one tab of the tabbed main menu.

#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "ui/tabs/TabContentViewScreen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {

// A list of callbacks set by the template; an empty one does nothing.
struct AuthoredEvent {
    std::vector<std::function<void()>> callbacks;
    void Invoke() const {
        for (const auto& callback : callbacks) {
            if (callback) callback();
        }
    }
};

struct TabDefinition {
    int32_t Index = 0;
    bool IsInitiallyActive = false;
    std::shared_ptr<Engine::Sprite> IconSprite;
    std::string Title;
    Engine::Ref<Services::TabContentViewScreen> TabContentViewScreen;
    AuthoredEvent OnTabClickedEvent;
    AuthoredEvent OnTabSelectedEvent;
    AuthoredEvent OnTabDeselectedEvent;
    AuthoredEvent OnTabContentsShownEvent;
    AuthoredEvent OnTabContentsHiddenEvent;
    AuthoredEvent OnTabContentChangedEvent;
};

struct TabSwipeSettings {
    bool SwipeEnabled = true;
    // Per second.
    float SnapLerpSpeed = 12.f;
    // Page widths.
    float SwipeThreshold = 0.5f;
    float FlickVelocityContentsPerSecond = 1.2f;
    // Seconds; at least 0.02 is used.
    float FlickSampleWindow = 0.12f;
    bool UseUnscaledTime = true;
};

}  // namespace ZAV::Runtime::Services
