/*
 * Registers the loading screen's template and then calls the functions that register the popups
 * and the main menu, so one call covers them all. The loading screen is built inside a lambda from
 * small local helpers: Rect makes an anchored object, and Picture and Label put an image or a text
 * on one. The builder wires the finished parts into LoadingScreen and its ProgressBarWidget, which
 * change them later.
 */
#include "menus/MenuTemplates.h"

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/LoadingScreen.h"
#include "menus/ProgressBarWidget.h"

namespace ZAV::Runtime::Core::UI {

namespace {
// The plain colour shown in place of the felt picture when that picture cannot be read.
constexpr Engine::Color kFelt = Engine::Color::Hex(0x0F5A3C);
constexpr Engine::Color kSecondary = Engine::Color::Hex(0xCFE3D8);
constexpr Engine::Color kWhite = Engine::Color::Hex(0xFFFFFF);

// Both anchors are the same point, so the object keeps a fixed size and follows a spot given as a
// fraction of its parent. {0.5, 0.6} is the middle across and 60 % of the height.
Engine::GameObject* Rect(Engine::GameObject* parent, const char* name, Engine::Vector2 anchor, Engine::Vector2 size) {
    auto* object = Engine::GameObject::Create(name, parent);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    return object;
}

Engine::Image* Picture(Engine::GameObject* parent, const char* name, Engine::Vector2 anchor, Engine::Vector2 size,
                       const std::filesystem::path& file) {
    auto* image = Rect(parent, name, anchor, size)->AddComponent<Engine::Image>();
    image->SetSprite(Engine::Sprite::FromSvgFile(file));
    return image;
}

Engine::Text* Label(Engine::GameObject* parent, const char* name, Engine::Vector2 anchor, Engine::Vector2 size,
                    float fontSize, Engine::Color color) {
    auto* label = Rect(parent, name, anchor, size)->AddComponent<Engine::Text>();
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(Engine::TextAlignH::Center, Engine::TextAlignV::Middle);
    return label;
}
}  // namespace

void RegisterMenuTemplates(Engine::TemplateRegistry& templates, const std::filesystem::path& assetFolder,
                           std::optional<ShopTemplateData> shop) {
    // Captured by value in the lambda below, since the builder can run after this function and its
    // arguments are gone.
    const auto art = assetFolder / "art";
    templates.Register(LOADING_SCREEN_TEMPLATE, "LoadingScreen", [art](Engine::GameObject& root) {
        auto* rootRect = root.AddComponent<Engine::RectTransform>();
        // Anchors at opposite corners with a size delta of zero make the rect exactly as large as
        // its parent, whatever the resolution.
        rootRect->SetAnchorMin({0, 0});
        rootRect->SetAnchorMax({1, 1});
        rootRect->SetSizeDelta({0, 0});
        auto* group = root.AddComponent<Engine::CanvasGroup>();
        auto* screen = root.AddComponent<Displays::Screens::LoadingScreen>();
        screen->SetCanvasGroup(group);

        auto* felt = Engine::GameObject::Create("Felt", &root);
        auto* feltRect = felt->AddComponent<Engine::RectTransform>();
        feltRect->SetAnchorMin({0, 0});
        feltRect->SetAnchorMax({1, 1});
        feltRect->SetSizeDelta({0, 0});
        auto* feltImage = felt->AddComponent<Engine::Image>();
        feltImage->SetSprite(Engine::Sprite::FromSvgFile(art / "ui" / "felt.svg"));
        feltImage->SetFillsRootCanvas(true);
        if (!feltImage->GetSprite()) feltImage->SetColor(kFelt);

        // The emblem under the lettering is art; the lettering is the game's bold face.
        Picture(&root, "Emblem", {0.5f, 0.6f}, {800, 300}, art / "loading" / "title.svg");
        // Created before the title so that it lies under it, and placed 6 units lower (28 against
        // 34) to show as a shadow.
        auto* shadow = Label(&root, "TitleShadow", {0.5f, 0.6f}, {1000, 220}, 136, Engine::Color{0, 0, 0, 64});
        shadow->SetBold(true);
        shadow->SetText("Dice Game");
        shadow->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0, 28});
        auto* title = Label(&root, "Title", {0.5f, 0.6f}, {1000, 220}, 136, kWhite);
        title->SetBold(true);
        title->SetText("Dice Game");
        title->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0, 34});

        auto* barObject = Rect(&root, "ProgressBar", {0.5f, 0.32f}, {640, 64});
        auto* bar = Kit::Element<Widgets::ProgressBarWidget>(*barObject);
        Picture(barObject, "Frame", {0.5f, 0.5f}, {640, 64}, art / "loading" / "progress_frame.svg");
        // The fill is 20 narrower than the frame, 10 at each end. Its anchor at 0.53 lifts it by
        // 0.03 x 64, about 2 units, above the frame's middle.
        auto* fill = Picture(barObject, "Fill", {0.5f, 0.53f}, {620, 38}, art / "loading" / "progress_fill.svg");
        // The widget moves the bar through the fill amount alone, which needs the Filled type; the
        // rect keeps its full width.
        fill->SetType(Engine::Image::Type::Filled);
        fill->SetFillMethod(Engine::FillMethod::Horizontal);
        fill->SetFillAmount(0.f);
        bar->SetFillImage(fill);
        // A negative anchor lies outside the parent: -0.9 x 64 puts the label's anchor about 58
        // units below the bar's lower edge.
        auto* percent = Label(barObject, "Percent", {0.5f, -0.9f}, {400, 60}, 40, kSecondary);
        percent->SetText("0%");
        bar->SetProgressLabel(percent);
        screen->SetProgressBar(bar);

        auto* error = Label(&root, "Error", {0.5f, 0.32f}, {960, 200}, 44, kWhite);
        // The error shares the bar's anchor on the screen, so it stays hidden until it is needed.
        error->GetGameObject().SetActive(false);
        screen->SetErrorLabel(error);
    });
    RegisterMenuPopupTemplates(templates, assetFolder);
    // The shop data is moved away here, so nothing after this line may use it.
    RegisterMainMenuTemplate(templates, assetFolder, std::move(shop));
}

}  // namespace ZAV::Runtime::Core::UI
