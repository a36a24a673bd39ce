/*
 * Turns tab definitions into a row of buttons and switches which one is selected. Initialize()
 * takes in the definitions and the builder, Setup() rebuilds the buttons and selects the initial
 * tab instantly, and Select() moves the selection and invokes the definitions' events.
 * Initialize() has to come before Setup(), which builds nothing without both.
 */
#include "ui/tabs/TabButtonBar.h"

namespace ZAV::Runtime::Services {

void TabButtonBar::Initialize(std::vector<TabDefinition>* tabDefinitions,
                              std::unique_ptr<TabButtonBuilder> tabButtonBuilder) {
    _tabButtons.clear();
    _tabDefinitions = tabDefinitions;
    _tabButtonBuilder = std::move(tabButtonBuilder);
    if (_tabButtonBuilder) _animationSettings = _tabButtonBuilder->GetAnimationSettings();
}

void TabButtonBar::Setup(int initialActiveIndex) {
    // Destroys the buttons still listed from an earlier Setup(), so that a repeated call does not
    // double the row.
    TabButtonBuilder::Clear(_tabButtons);
    if (_tabButtonBuilder && _tabDefinitions) _tabButtons = _tabButtonBuilder->Build(*_tabDefinitions);
    Select(initialActiveIndex, -1, true);
}

void TabButtonBar::Select(int currentIndex, int previousIndex, bool instant) {
    // Out-of-range indexes are skipped rather than trusted: a button that failed to build leaves a gap.
    auto valid = [&](int index) {
        return index >= 0 && index < static_cast<int>(_tabButtons.size()) && _tabDefinitions &&
               index < static_cast<int>(_tabDefinitions->size());
    };
    // The old tab is told before the new one; -1 stands for no previous tab.
    if (previousIndex != -1 && valid(previousIndex)) {
        _tabButtons[static_cast<size_t>(previousIndex)]->SetSelected(false, instant, _animationSettings);
        (*_tabDefinitions)[static_cast<size_t>(previousIndex)].OnTabDeselectedEvent.Invoke();
    }
    if (valid(currentIndex)) {
        _tabButtons[static_cast<size_t>(currentIndex)]->SetSelected(true, instant, _animationSettings);
        (*_tabDefinitions)[static_cast<size_t>(currentIndex)].OnTabSelectedEvent.Invoke();
    }
}

}  // namespace ZAV::Runtime::Services
