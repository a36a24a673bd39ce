#pragma once
// Keyboard input for the selected object: typed text (UTF-8) and key presses (SDL key codes).

#include <string>

namespace Engine {

class IKeyboardHandler {
public:
    virtual ~IKeyboardHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKeyDown(int keyCode) = 0;
};

}  // namespace Engine
