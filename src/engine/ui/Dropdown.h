#pragma once
// A control showing one of a list of options; a tap opens the list under it, and a tap on an option
// chooses it and closes the list. Value -1 shows nothing chosen. The rich-text kind reads its options
// as markup; the plain kind shows them as typed.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);
    const std::vector<std::string>& Options() const { return _options; }

    int Value() const { return _value; }
    // Raises OnValueChanged when the value changes; values outside the options mean nothing chosen.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    Event<int>& OnValueChanged() { return _onValueChanged; }

    // The label showing the chosen option.
    void SetCaptionText(Text* caption);
    // Size of one row of the open list, in the canvas's units.
    void SetOptionHeight(float height) { _optionHeight = height; }

    bool IsListShown() const { return _list.Get() != nullptr; }
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;
    virtual bool ReadsMarkup() const { return false; }

private:
    void RefreshShownValue();

    std::vector<std::string> _options;
    int _value = -1;
    Ref<Text> _caption;
    Ref<GameObject> _list;
    std::vector<Subscription> _optionClicks;
    float _optionHeight = 80;
    Event<int> _onValueChanged;
};

class RichTextDropdown : public Dropdown {
protected:
    bool ReadsMarkup() const override { return true; }
};

}  // namespace Engine
