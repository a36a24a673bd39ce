#pragma once
// A single-line text entry. A tap selects it and starts the platform's text input; typed text goes to
// its text label, up to the character limit (0: none). Enter submits and ends the edit; Backspace deletes
// the last character; a tap elsewhere ends the edit. The placeholder shows while the text is empty.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

#include <string>

namespace Engine {

class Graphic;
class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IKeyboardHandler {
public:
    const std::string& GetText() const { return _text; }
    // Cuts to the character limit; raises OnValueChanged when the text changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    bool IsFocused() const { return _focused; }

    Text* TextComponent() const;
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const;
    void SetPlaceholder(Graphic* placeholder);

    Event<const std::string&>& OnValueChanged() { return _onValueChanged; }
    Event<const std::string&>& OnSubmit() { return _onSubmit; }
    Event<const std::string&>& OnEndEdit() { return _onEndEdit; }

    // Selects the field through the event system (as a tap does).
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKeyDown(int keyCode) override;

protected:
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    static std::string Limit(const std::string& text, int limit);

    std::string _text;
    int _characterLimit = 0;
    bool _focused = false;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    Event<const std::string&> _onValueChanged;
    Event<const std::string&> _onSubmit;
    Event<const std::string&> _onEndEdit;
};

}  // namespace Engine
