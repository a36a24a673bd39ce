// The dropdown opens its list on a tap, chooses the tapped option and closes; a value it does not hold
// means nothing chosen; only a real change is reported.

#include "UiHost.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::UiHost;

TEST(Dropdown, ATapOpensTheListAndAnOptionTapChoosesIt) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    Image* field =
        UiHost::MakeImage(canvas, "Language", Color{255, 255, 255, 255}, {0.5f, 0.7f}, {0.5f, 0.7f}, {500, 100});
    auto* dropdown = field->GetGameObject().AddComponent<Dropdown>();
    GameObject* captionObject = UiHost::MakeRect(&field->GetGameObject(), "Caption");
    auto* caption = captionObject->AddComponent<Text>();
    dropdown->SetCaptionText(caption);
    dropdown->SetOptionHeight(100);
    dropdown->AddOptions({"English", "Deutsch", "<b>Türkçe</b>"});
    std::vector<int> reported;
    auto sub = dropdown->OnValueChanged().Subscribe([&](int value) { reported.push_back(value); });

    EXPECT_EQ(dropdown->Value(), -1);
    EXPECT_EQ(caption->GetText(), "");
    ASSERT_TRUE(host.Ui().Tap("Language"));
    ASSERT_TRUE(dropdown->IsListShown());
    ASSERT_TRUE(host.Ui().Tap("Language/List/Option1"));
    host.Ui().StepFrames(1);
    EXPECT_FALSE(dropdown->IsListShown());
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_EQ(caption->GetText(), "Deutsch");

    dropdown->SetValue(1);  // no change, no report
    dropdown->SetValue(7);  // not an option: nothing chosen
    dropdown->SetValueWithoutNotify(2);
    EXPECT_EQ(reported, (std::vector<int>{1, -1}));
    EXPECT_FALSE(caption->RichText());  // the plain kind shows markup as typed

    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->Value(), -1);
    ASSERT_TRUE(host.Ui().Tap("Language"));
    EXPECT_FALSE(dropdown->IsListShown());  // nothing to list
}

}  // namespace
