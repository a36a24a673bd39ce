/*
 * Keeps a list of options and the index of the chosen one, and mirrors the choice in a caption
 * label. The open list is a temporary child hierarchy built by Show and destroyed by Hide. Its
 * rows are made from the options at that moment, so changing the options closes it first.
 */
#include "engine/ui/Dropdown.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine {

// Drops the choice without raising OnValueChanged.
void Dropdown::ClearOptions() {
    Hide();
    _options.clear();
    _value = -1;
    RefreshShownValue();
}

// Appending keeps existing indices valid, so the choice stands.
void Dropdown::AddOptions(const std::vector<std::string>& options) {
    Hide();
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int value) {
    // Keeps _value either -1 or a valid index, which RefreshShownValue relies on. With three
    // options, 3 and -5 both become -1.
    _value = value >= 0 && value < static_cast<int>(_options.size()) ? value : -1;
    RefreshShownValue();
}

void Dropdown::SetValue(int value) {
    const int before = _value;
    SetValueWithoutNotify(value);
    // Compares the stored result, not the argument: SetValue(99) with nothing chosen raises no
    // event.
    if (_value != before) _onValueChanged.Invoke(_value);
}

void Dropdown::SetCaptionText(Text* caption) {
    _caption = caption;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = _caption.Get();
    if (caption == nullptr) return;
    caption->SetRichText(ReadsMarkup());
    caption->SetText(_value >= 0 ? _options[static_cast<size_t>(_value)] : std::string());
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsListShown()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    if (IsListShown() || _options.empty()) return;
    auto* list = GameObject::Create("List", &GetGameObject());
    auto* listRect = list->AddComponent<RectTransform>();
    // Hangs under the control, as wide as it, one row per option.
    listRect->SetAnchorMin({0, 0});
    listRect->SetAnchorMax({1, 0});
    listRect->SetPivot({0.5f, 1});
    // Three options at height 80 make a list 240 high.
    listRect->SetSizeDelta({0, _optionHeight * static_cast<float>(_options.size())});
    listRect->SetAnchoredPosition({0, 0});
    list->AddComponent<Image>()->SetColor(Color{250, 245, 235, 255});
    const Text* caption = _caption.Get();
    for (size_t i = 0; i < _options.size(); ++i) {
        auto* row = GameObject::Create("Option" + std::to_string(i), list);
        auto* rowRect = row->AddComponent<RectTransform>();
        rowRect->SetAnchorMin({0, 1});
        rowRect->SetAnchorMax({1, 1});
        rowRect->SetPivot({0.5f, 1});
        rowRect->SetSizeDelta({0, _optionHeight});
        // Rows are anchored to the list's top edge and step down: at height 80, row 2 sits at
        // -160.
        rowRect->SetAnchoredPosition({0, -_optionHeight * static_cast<float>(i)});
        auto* back = row->AddComponent<Image>();
        // Unchosen rows keep a fully transparent image, since the button needs it as its target
        // graphic.
        back->SetColor(static_cast<int>(i) == _value ? Color{245, 184, 0, 90} : Color{0, 0, 0, 0});
        auto* button = row->AddComponent<Button>();
        button->SetTargetGraphic(back);
        auto* labelObject = GameObject::Create("Label", row);
        auto* labelRect = labelObject->AddComponent<RectTransform>();
        labelRect->SetAnchorMin({0, 0});
        labelRect->SetAnchorMax({1, 1});
        labelRect->SetSizeDelta({0, 0});
        auto* label = labelObject->AddComponent<Text>();
        label->SetRichText(ReadsMarkup());
        label->SetText(_options[i]);
        label->SetFontSize(caption ? caption->FontSize() : _optionHeight * 0.5f);
        label->SetColor(caption ? caption->GetColor() : Color{43, 33, 24, 255});
        label->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
        // Otherwise the label, drawn over the row, would be hit before the row's image.
        label->SetRaycastTarget(false);
        const int index = static_cast<int>(i);
        _optionClicks.push_back(button->OnClick().Subscribe([this, index] {
            Hide();
            SetValue(index);
        }));
    }
    _list = list;
}

// Also works with no list open, as callers don't check first.
void Dropdown::Hide() {
    _optionClicks.clear();
    if (GameObject* list = _list.Get()) GameObject::Destroy(list);
    _list = nullptr;
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

// The list is a child of this object, so only the references are dropped here.
void Dropdown::OnDestroy() {
    _optionClicks.clear();
    _list = nullptr;
}

}  // namespace Engine
