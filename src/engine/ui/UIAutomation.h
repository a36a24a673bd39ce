#pragma once
// Drives the UI as a player would, for flow tests and headless play: finds objects by name or path, taps
// and drags them through the platform's event queue (the same road a device's input takes), presses
// back, types, reads texts, steps the clock and takes screenshots. Main thread only.

#include "engine/scene/Vector2.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Application;
class GameObject;

class UIAutomation {
public:
    explicit UIAutomation(Application& app);

    // An active object by name ("Play") or by a path of names ("Menu/Buttons/Play"; the path may start
    // at any object), searched over every loaded scene and the survivors; null when none matches.
    GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
    // Every object with that name, in hierarchy order.
    std::vector<GameObject*> FindAll(std::string_view name, bool includeInactive = false) const;
    // The screen point (origin bottom-left) at the centre of an object's rectangle.
    std::optional<Vector2> ScreenCenter(const GameObject& object) const;
    // Whether a tap at the object's centre would reach it: the centre lies inside the window and the
    // object, or one of its children, is the topmost raycast target there.
    bool IsTappable(const GameObject& object) const;

    // Press and release over the object's centre (one frame each); false, and nothing pressed, when it has
    // no rectangle or its centre lies outside the window, where no player could tap.
    bool Tap(std::string_view nameOrPath);
    bool Tap(const GameObject& object);
    void TapAt(Vector2 screen);
    // Press at `from`, move in `steps` frames to `to`, release.
    void Drag(Vector2 from, Vector2 to, int steps = 8);
    bool Drag(std::string_view nameOrPath, Vector2 delta, int steps = 8);
    void PressBack();
    void TypeText(const std::string& utf8);
    void PressKey(int sdlKeyCode);

    // The text of the label on the object (or the first below it); empty when there is none.
    std::string ReadText(std::string_view nameOrPath) const;

    void StepFrames(int frames = 1);
    void StepSeconds(double seconds);
    // Steps frames until the condition holds (checked before each frame) or `maxSeconds` of clock have
    // passed; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, double maxSeconds);
    // Draws one more frame and saves it; false without pixels (the null renderer) or on a write failure.
    bool Screenshot(const std::filesystem::path& file);

private:
    bool InsideWindow(Vector2 screen) const;
    void PushMouse(unsigned type, Vector2 screen);

    Application& _app;
};

}  // namespace Engine
