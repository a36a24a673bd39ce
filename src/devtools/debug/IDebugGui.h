#pragma once
// The immediate-mode drawing the debug panel needs, one call per element in layout order. The panel's
// logic is written against this so tests can run it without a renderer; ImGuiDebugGui draws it.

#include <string>
#include <string_view>

namespace ZAV::Runtime::Services::Debugging {

struct DebugPanelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class IDebugGui {
public:
    virtual ~IDebugGui() = default;

    // False when nothing can be drawn this pass; the panel then draws nothing.
    virtual bool BeginFrame() = 0;
    virtual void EndFrame() = 0;

    // The dark panel box with a vertical layout inside.
    virtual void BeginPanel(const DebugPanelRect& rect) = 0;
    virtual void EndPanel() = 0;
    virtual void Header(std::string_view text) = 0;
    virtual void Space(float pixels) = 0;
    // Scroll position in and out.
    virtual void BeginScrollView(float& scrollX, float& scrollY) = 0;
    virtual void EndScrollView(float& scrollX, float& scrollY) = 0;
    virtual void Hint(std::string_view text) = 0;
    virtual void BeginGroup() = 0;
    virtual void EndGroup() = 0;
    virtual void GroupHeading(std::string_view text) = 0;
    // True when pressed in this pass.
    virtual bool Button(std::string_view label, int id) = 0;
    virtual void Label(std::string_view text) = 0;
    virtual void ValueRow(std::string_view label, std::string_view value, float labelWidth) = 0;
    // Shows `text`; with `readOnly` false the user may edit it in place. True when it was edited.
    virtual bool TextArea(int id, std::string& text, float minHeight, bool readOnly) = 0;
};

// Which keys went down in this frame.
class IDebugKeyboard {
public:
    virtual ~IDebugKeyboard() = default;
    virtual bool IsPresent() const = 0;
    // `key` is an SDL key code.
    virtual bool WasPressedThisFrame(int key) const = 0;
};

}  // namespace ZAV::Runtime::Services::Debugging
