/*
 * Edits a single line of text at its end, with focus driven by the event system's selection. A
 * click selects the object, which calls back OnSelect; typed text and keys then arrive through
 * OnTextInput and OnKeyDown, and losing the selection ends the edit. SetText is the path that
 * notifies of changes, and _text never holds the caret, which is added only to the displayed
 * string.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Frame.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <cmath>

namespace Engine {

// Counts code points, not bytes, and dropped line breaks do not use up the limit: "ab", a line
// break and "cd" with a limit of 3 give "abc". A limit of 0 means no limit.
std::string InputField::Limit(const std::string& text, int limit) {
    // Typed text is shown as typed: a line break would make a single-line field two lines.
    std::string clean;
    size_t pos = 0;
    int count = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t cp = Utf8::Next(text, pos);
        if (cp == U'\n' || cp == U'\r') continue;
        if (limit > 0 && count >= limit) break;
        clean.append(text, start, pos - start);
        ++count;
    }
    return clean;
}

void InputField::SetTextWithoutNotify(std::string text) {
    _text = Limit(text, _characterLimit);
    Refresh();
}

void InputField::SetText(std::string text) {
    std::string limited = Limit(text, _characterLimit);
    // Compared after limiting, so typing into a full field changes nothing and notifies nobody.
    if (limited == _text) return;
    _text = std::move(limited);
    Refresh();
    _onValueChanged.Invoke(_text);
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    // Running the present text through SetText trims it to the new limit and notifies only if
    // something was cut.
    SetText(_text);
}

Text* InputField::TextComponent() const {
    return _textComponent.Get();
}
void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    Refresh();
}
Graphic* InputField::Placeholder() const {
    return _placeholder.Get();
}
void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder;
    Refresh();
}

void InputField::Refresh() {
    if (Text* t = _textComponent.Get()) {
        t->SetRichText(false);  // what the player types is never markup
        t->SetText(_focused ? _text + "|" : _text);
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty() && !_focused);
}

void InputField::Update() {
    Selectable::Update();
    // The caret blinks twice a second while editing.
    if (!_focused) return;
    if (Text* t = _textComponent.Get()) {
        auto* frame = IFrame::Current();
        double now = frame ? frame->GetTime().UnscaledTime() : 0.0;
        // Even half-seconds show the caret: 3.2 s gives 6 and shows it, 3.7 s gives 7 and hides
        // it. Without a frame the time is 0 and the caret stays on.
        bool caret = static_cast<int64_t>(now * 2.0) % 2 == 0;
        t->SetText(caret ? _text + "|" : _text);
        // The next blink, for a window that waits while nothing moves.
        if (frame) frame->RequestFrameIn(0.5 - std::fmod(now, 0.5) + 0.001);
    }
}

void InputField::ActivateInputField() {
    if (auto* events = EventSystem::Current()) events->SetSelectedGameObject(&GetGameObject());
}

void InputField::DeactivateInputField() {
    if (auto* events = EventSystem::Current(); events && events->CurrentSelected() == &GetGameObject()) {
        events->SetSelectedGameObject(nullptr);
    } else if (_focused) {
        // Covers a focused field that is not the current selection, or has no event system, so
        // text input is still stopped.
        OnDeselect();
    }
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    ActivateInputField();
}

void InputField::OnSelect() {
    if (_focused) return;
    _focused = true;
    SDL_StartTextInput();
    Refresh();
}

void InputField::OnDeselect() {
    if (!_focused) return;
    // Cleared before the listeners run, so a listener that deactivates the field again does not
    // end the edit twice.
    _focused = false;
    SDL_StopTextInput();
    Refresh();
    _onEndEdit.Invoke(_text);
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!_focused || !IsInteractable()) return;
    SetText(_text + utf8);
}

void InputField::OnKeyDown(int keyCode) {
    if (!_focused) return;
    if (keyCode == SDLK_BACKSPACE && !_text.empty()) {
        // Steps back over UTF-8 continuation bytes to remove a whole code point: "aé" is three
        // bytes, the cut moves from 2 to 1, and "a" remains.
        size_t cut = _text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) --cut;
        SetText(_text.substr(0, cut));
    } else if (keyCode == SDLK_RETURN || keyCode == SDLK_KP_ENTER) {
        std::string submitted = _text;
        // A submit listener may destroy this field, so the ref is checked before any member is
        // used again. If it survives, the end-edit event follows the submit.
        Ref<InputField> self(this);
        _onSubmit.Invoke(submitted);
        if (self.IsAlive()) DeactivateInputField();
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A field disabled while being edited gives up the selection and stops text input, and its
    // end-edit listeners are called.
    DeactivateInputField();
}

}  // namespace Engine
