#pragma once
// What the UI system and its callers know of every element it shows by id.

#include "engine/async/Task.h"

#include <string>

namespace ZAV::Runtime::Services {

class IUIElement {
public:
    virtual ~IUIElement() = default;

    // The UI id the element was initialised with.
    virtual const std::string& Id() const = 0;
    virtual bool IsVisible() const = 0;
    virtual Engine::Task<> InitializeAsync(std::string id) = 0;
    virtual Engine::Task<> ShowAsync(bool playAnimation = false) = 0;
    virtual Engine::Task<> HideAsync(bool playAnimation = false) = 0;
    virtual Engine::Task<> DisposeAsync() = 0;
    // The back action found this element on top of the back order. False (the default): hide it. True: the
    // element has answered the press itself and stays up, as an element that only its owner closes does.
    virtual bool OnBackPressed() { return false; }
};

}  // namespace ZAV::Runtime::Services
