/*
 * Searches gather the hierarchy afresh from its roots, so no object list is kept between calls.
 * Taps and drags turn a name into an object, the object into its centre on screen, and that point
 * into mouse events on SDL's queue. Public methods that queue input also step at least one frame
 * before they return, so the caller needn't step for it. ScreenCenter updates the layout first, so
 * a position can be asked for straight after a change.
 */
#include "engine/ui/UIAutomation.h"

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

// Depth first, a parent before its children. An inactive object ends the walk of its whole branch,
// since nothing below it can be active in the hierarchy.
void Collect(GameObject& object, bool includeInactive, std::vector<GameObject*>& out) {
    if (!includeInactive && !object.ActiveInHierarchy()) return;
    out.push_back(&object);
    for (int i = 0; i < object.ChildCount(); ++i) {
        if (GameObject* child = object.GetChild(i)) Collect(*child, includeInactive, out);
    }
}

std::vector<GameObject*> AllObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    SceneManager* scenes = SceneManager::Current();
    if (!scenes) return out;
    // The loaded scenes' roots, then the roots of every object with a component (the survivors' among them).
    std::vector<GameObject*> roots;
    // A scene's root can come up again through its components, so each root is kept once;
    // otherwise its whole tree would be collected twice and FindAll would return duplicates.
    auto addRoot = [&](GameObject* root) {
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    };
    for (int i = 0; i < scenes->LoadedSceneCount(); ++i) {
        for (GameObject* root : scenes->GetSceneAt(i).GetRootGameObjects()) addRoot(root);
    }
    for (Component* c : scenes->FindObjectsOfType<Component>(true)) addRoot(&c->GetGameObject().Root());
    for (GameObject* root : roots) Collect(*root, includeInactive, out);
    return out;
}

}  // namespace

UIAutomation::UIAutomation(Application& app) : _app(app) {}

// For "Menu/Buttons/Play" the objects named Menu are tried in turn, and each is asked for
// "Buttons/Play". A Menu without that child doesn't end the search, so a later Menu can still
// match.
GameObject* UIAutomation::Find(std::string_view nameOrPath, bool includeInactive) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(0, slash);
    for (GameObject* object : AllObjects(includeInactive)) {
        if (object->Name() != first) continue;
        if (slash == std::string_view::npos) return object;
        GameObject* found = object->Find(nameOrPath.substr(slash + 1));
        if (found && (includeInactive || found->ActiveInHierarchy())) return found;
    }
    return nullptr;
}

std::vector<GameObject*> UIAutomation::FindAll(std::string_view name, bool includeInactive) const {
    std::vector<GameObject*> out;
    for (GameObject* object : AllObjects(includeInactive)) {
        if (object->Name() == name) out.push_back(object);
    }
    return out;
}

std::optional<Vector2> UIAutomation::ScreenCenter(const GameObject& object) const {
    const RectTransform* rect = object.GetRectTransform();
    CanvasSystem* canvases = CanvasSystem::Current();
    if (!rect || !canvases) return std::nullopt;
    canvases->UpdateLayout();
    return canvases->LocalToScreenPoint(*rect, rect->GetRect().Center());
}

bool UIAutomation::InsideWindow(Vector2 screen) const {
    // The size is the renderer's output, and the upper bounds are exclusive: at a width of 800,
    // 799.5 is inside and 800 is not.
    return screen.x >= 0.f && screen.y >= 0.f && screen.x < static_cast<float>(_app.GetRenderer().Width()) &&
           screen.y < static_cast<float>(_app.GetRenderer().Height());
}

bool UIAutomation::IsTappable(const GameObject& object) const {
    CanvasSystem* canvases = CanvasSystem::Current();
    auto center = ScreenCenter(object);
    if (!canvases || !center || !InsideWindow(*center)) return false;
    auto hits = canvases->RaycastAll(*center);
    if (hits.empty()) return false;
    GameObject* top = hits.front().gameObject.Get();
    return top && (top == &object || top->IsChildOf(object));
}

void UIAutomation::PushMouse(unsigned type, Vector2 screen) {
    // Screen points are output pixels from the bottom-left; the platform reports window points from the
    // top-left.
    float scaleX = 1.f, scaleY = 1.f;
    if (SDL_Window* window = _app.Window()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) {
            // With an output of 1600 by 1200 in a window of 800 by 600 both scales are 0.5: screen
            // point (400, 300) becomes x = 200 and y = (1200 - 300) * 0.5 = 450. Without a window
            // both stay 1.
            scaleX = static_cast<float>(w) / static_cast<float>(_app.GetRenderer().Width());
            scaleY = static_cast<float>(h) / static_cast<float>(_app.GetRenderer().Height());
        }
    }
    int x = static_cast<int>(screen.x * scaleX);
    int y = static_cast<int>((static_cast<float>(_app.GetRenderer().Height()) - screen.y) * scaleY);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
    }
    SDL_PushEvent(&e);
}

void UIAutomation::TapAt(Vector2 screen) {
    PushMouse(SDL_MOUSEBUTTONDOWN, screen);
    StepFrames(1);
    PushMouse(SDL_MOUSEBUTTONUP, screen);
    StepFrames(1);
}

bool UIAutomation::Tap(const GameObject& object) {
    auto center = ScreenCenter(object);
    if (!center || !InsideWindow(*center)) return false;
    TapAt(*center);
    return true;
}

bool UIAutomation::Tap(std::string_view nameOrPath) {
    GameObject* object = Find(nameOrPath);
    return object && Tap(*object);
}

void UIAutomation::Drag(Vector2 from, Vector2 to, int steps) {
    steps = std::max(1, steps);
    PushMouse(SDL_MOUSEBUTTONDOWN, from);
    StepFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // t starts above 0 and ends at exactly 1: with 4 steps from x = 100 to 200 the moves go to
        // 125, 150, 175 and 200, so the release happens where the last move ended.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        PushMouse(SDL_MOUSEMOTION, Vector2::Lerp(from, to, t));
        StepFrames(1);
    }
    PushMouse(SDL_MOUSEBUTTONUP, to);
    StepFrames(1);
}

bool UIAutomation::Drag(std::string_view nameOrPath, Vector2 delta, int steps) {
    GameObject* object = Find(nameOrPath);
    if (!object) return false;
    auto center = ScreenCenter(*object);
    if (!center) return false;
    Drag(*center, *center + delta, steps);
    return true;
}

void UIAutomation::PressKey(int sdlKeyCode) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = sdlKeyCode;
    down.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeyCode);
    SDL_PushEvent(&down);
    // The release copies the press, so both carry the same key and scancode. Both are queued
    // before the single frame, so no frame is stepped between them.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
    StepFrames(1);
}

void UIAutomation::PressBack() {
    PressKey(SDLK_ESCAPE);
}

void UIAutomation::TypeText(const std::string& utf8) {
    // The platform delivers typed text in pieces of at most 31 bytes; keep whole characters together.
    size_t pos = 0;
    while (pos < utf8.size()) {
        // Twenty two-byte characters make 40 bytes: a cut at 31 would fall inside a character, so
        // end steps back to 30 and the second piece carries the last 10 bytes.
        size_t end = std::min(utf8.size(), pos + 31);
        while (end < utf8.size() && end > pos && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event was zeroed, so the byte after the copied piece is the terminating null.
        std::memcpy(e.text.text, utf8.data() + pos, end - pos);
        SDL_PushEvent(&e);
        pos = end;
    }
    StepFrames(1);
}

std::string UIAutomation::ReadText(std::string_view nameOrPath) const {
    GameObject* object = Find(nameOrPath, true);
    if (!object) return {};
    Text* text = object->GetComponent<Text>();
    if (!text) text = object->GetComponentInChildren<Text>(true);
    return text ? text->GetText() : std::string();
}

void UIAutomation::StepFrames(int frames) {
    _app.StepFrames(frames);
}
void UIAutomation::StepSeconds(double seconds) {
    _app.StepSeconds(seconds);
}

// The condition is tested before the deadline, so one that becomes true in the last frame still
// counts. With maxSeconds 0 it is tested once and no frame runs.
bool UIAutomation::StepUntil(const std::function<bool()>& condition, double maxSeconds) {
    double end = _app.GetTime().UnscaledTime() + maxSeconds;
    while (!condition()) {
        if (_app.GetTime().UnscaledTime() >= end) return false;
        _app.StepFrames(1);
    }
    return true;
}

bool UIAutomation::Screenshot(const std::filesystem::path& file) {
    _app.StepFrames(1);
    return _app.GetRenderer().SaveScreenshot(file);
}

}  // namespace Engine
