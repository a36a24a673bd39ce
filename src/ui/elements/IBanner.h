#pragma once

#include "ui/elements/IUIElement.h"

#include <chrono>
#include <optional>

namespace ZAV::Runtime::Services {

// A message strip that hides when tapped or after a delay.
class IBanner : public virtual IUIElement {
public:
    // Absent when the banner names no delay.
    virtual std::optional<std::chrono::duration<float>> AutoHideAfter() const = 0;
};

}  // namespace ZAV::Runtime::Services
