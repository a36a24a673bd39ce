/*
 * Owns the builder and lists the buttons it made, while the definitions stay with the caller and
 * are only pointed to.
 */
#pragma once
// The bar of tab buttons, in tab order.

#include "engine/scene/Component.h"
#include "ui/tabs/TabButtonBuilder.h"

#include <memory>
#include <optional>
#include <vector>

namespace ZAV::Runtime::Services {

class TabButtonBar : public Engine::Component {
public:
    void Initialize(std::vector<TabDefinition>* tabDefinitions, std::unique_ptr<TabButtonBuilder> tabButtonBuilder);
    void Setup(int initialActiveIndex);
    void Select(int currentIndex, int previousIndex = -1, bool instant = false);
    const std::vector<TabButton*>& TabButtons() const { return _tabButtons; }

private:
    std::vector<TabButton*> _tabButtons;
    // Not owned: the vector must outlive the bar's use of it, as Select() reads it on each call.
    std::vector<TabDefinition>* _tabDefinitions = nullptr;
    std::unique_ptr<TabButtonBuilder> _tabButtonBuilder;
    TabButtonAnimationSettings _animationSettings;
};

}  // namespace ZAV::Runtime::Services
