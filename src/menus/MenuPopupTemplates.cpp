/*
 * Builds the settings and profile popups, the avatar cell and the two overlays, and registers a
 * builder for each with the template registry. A builder receives a root object, puts the
 * element's component on it, creates the child objects and hands their pointers to the element
 * through its setters. The popups and the leaderboard overlay share Window and CloseButton, and
 * the settings rows come from BuildSwitchRow. Pictures read from files come through one MenuArt,
 * which the registered lambdas keep alive.
 */
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "feedback/haptics/HapticHooks.h"
#include "menus/MenuArt.h"
#include "menus/MenuTemplates.h"
#include "menus/overlays/LeaderboardInfoOverlay.h"
#include "menus/overlays/TitleOverlay.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/popups/SettingsPopup.h"
#include "menus/widgets/GridPlacement.h"
#include "menus/widgets/ProfileAvatarGridItemWidget.h"
#include "menus/widgets/SettingsQuitAction.h"

namespace ZAV::Runtime::Core::UI {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Kit::Label;
using Kit::Picture;
using Kit::Rect;
using Kit::Stretch;
using SettingsPopup = Services::UI::Displays::Popups::SettingsPopup;
using ProfilePopup = Services::UI::Displays::Popups::ProfilePopup;

// As a tint, white leaves a picture's own colours as they are; the save button and the disabled
// avatar use it for that.
constexpr Color WHITE{255, 255, 255, 255};

// A cream panel with its border, the popup's window; the punch moves it.
Engine::RectTransform* Window(MenuArt& art, GameObject& root, Vector2 size) {
    auto* window = Rect(root, "Window", size);
    // The panel picture sits on a child made first, so controls added to the window later are its
    // siblings and are drawn over it. Moving the window moves the picture and the controls
    // together.
    auto* back = Picture(Stretch(window->GetGameObject(), "Back"), art.Get("ui/panel"), false);
    back->SetType(Engine::Image::Type::Sliced);
    // The window takes its own taps, so a tap beside a control does not fall through to the backdrop.
    back->SetRaycastTarget(true);
    return window;
}

Engine::Button* CloseButton(MenuArt& art, GameObject& window, Vector2 windowSize) {
    // The offset follows the window's size, so the button keeps its distance from the corner: a
    // window of 860 x 1020 gives {360, 440}, and one of 860 x 700 gives {360, 280}.
    auto* button =
        IconButton(art, window, "CloseButton", "icons/close", {96, 96}, {windowSize.x / 2 - 70, windowSize.y / 2 - 70});
    button->TargetGraphic()->SetColor(Kit::Palette::PanelCaption);
    return button;
}

// A red stroke across an icon, shown while its switch is off.
std::shared_ptr<Engine::Sprite> SlashSprite() {
    // Made on the first call and then shared by every row. The pale stroke is 20 wide and the red
    // one over it 10, which leaves a pale rim of 5 on both sides to set it off from the icon.
    static const auto slash = Engine::Sprite::FromSvgText(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
<path d="M14 82 L82 14" stroke="#FFF8EC" stroke-width="20" stroke-linecap="round"/>
<path d="M14 82 L82 14" stroke="#D6453A" stroke-width="10" stroke-linecap="round"/></svg>)svg",
        "switch_off_slash");
    return slash;
}

// Draws a disc with a soft shadow: the dark circle's centre is at y 34 and the coloured one's at
// 31, so 3 units of shadow show below. The fill text goes into the SVG attribute unchanged, so it
// must be a colour SVG accepts, such as "#3D8BFF".
std::shared_ptr<Engine::Sprite> KnobSprite(const char* fill, const char* name) {
    return Engine::Sprite::FromSvgText(std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
<circle cx="32" cy="34" r="28" fill="#000000" fill-opacity="0.25"/><circle cx="32" cy="31" r="28" fill=")svg") +
                                           fill + R"svg("/></svg>)svg",
                                       name);
}

// A switch's whole look in one picture: the pill with its knob at the side the state puts it.
std::shared_ptr<Engine::Sprite> SwitchSprite(bool on) {
    const std::string pill = on ? "#F5B800" : "#9AA39E";
    // The edge shape ends at y 94 (6 + 88) and the pill over it at y 88 (2 + 86), so 6 units of
    // the darker colour show as a rim below.
    const std::string edge = on ? "#B27F00" : "#6F7873";
    // The pill spans x 2 to 198 and the knob's radius is 36. At 48 the knob starts at 12, at 152
    // it ends at 188, so both states leave the same gap of 10. A change to the radius or the width
    // needs both numbers changed.
    const std::string knobX = on ? "152" : "48";
    return Engine::Sprite::FromSvgText(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="96" viewBox="0 0 200 96">)"
        R"(<rect x="2" y="6" width="196" height="88" rx="44" fill=")" +
            edge +
            R"("/>)"
            R"(<rect x="2" y="2" width="196" height="86" rx="43" fill=")" +
            pill +
            R"("/>)"
            R"(<circle cx=")" +
            knobX +
            R"(" cy="49" r="36" fill="#000000" fill-opacity="0.2"/>)"
            R"(<circle cx=")" +
            knobX + R"(" cy="45" r="36" fill="#FFFFFF"/></svg>)",
        on ? "switch_on" : "switch_off");
}

// What the popup needs from a finished row. The pointers own nothing: they refer to parts of the
// row's objects, and BuildSettingsPopup passes them straight on.
struct SwitchRow {
    Engine::Toggle* toggle;
    GameObject* disabledImage;
};

// One row: the icon (struck through while off), the caption and an on/off switch.
SwitchRow BuildSwitchRow(MenuArt& art, GameObject& window, const std::string& name, const std::string& icon,
                         const std::string& captionKey, float y) {
    // Taken as centres and widths, the parts fit the 720 row without overlap: icon -348 to -252,
    // caption -220 to 140, switch 150 to 350. A wider caption would run into the switch.
    auto* row = Rect(window, name, {720, 140}, {0, y});
    auto* iconRect = Rect(row->GetGameObject(), "Icon", {96, 96}, {-300, 0});
    Picture(iconRect, art.Get(icon))->SetColor(Kit::Palette::PanelText);
    // The stroke is a child of the icon and is left active here. Nothing in this function ties it
    // to the toggle; the popup receives the object as disabledImage.
    auto* off = Picture(Rect(iconRect->GetGameObject(), "Off", {96, 96}), SlashSprite());
    LocalizedLabel(Rect(row->GetGameObject(), "Caption", {360, 90}, {-40, 0}), captionKey, 50, Kit::Palette::PanelText,
                   true, Engine::TextAlignH::Left);

    auto* switchRect = Rect(row->GetGameObject(), "Switch", {200, 96}, {250, 0});
    // Both looks are made once and shared by all rows. They are full pictures of the switch, so
    // the on look must have the same size as the off look it covers.
    static const auto offLook = SwitchSprite(false);
    static const auto onLook = SwitchSprite(true);
    auto* track = Picture(switchRect, offLook, false);
    track->SetRaycastTarget(true);
    // Drawn over the off look while on.
    auto* onTrack = Picture(Stretch(switchRect->GetGameObject(), "On"), onLook, false);
    auto* toggle = switchRect->GetGameObject().AddComponent<Engine::Toggle>();
    toggle->SetTargetGraphic(track);
    toggle->SetCheckGraphic(onTrack);
    // The haptic hook is given its toggle explicitly, so it has to be added after the toggle
    // exists.
    switchRect->GetGameObject().AddComponent<Services::HapticService::Utils::HapticOnToggleChange>()->SetToggle(toggle);
    return {toggle, &off->GetGameObject()};
}

void BuildSettingsPopup(MenuArt& art, GameObject& root) {
    auto* popup = ElementRoot<SettingsPopup>(root);
    popup->SetTransparentColor(Kit::Palette::Backdrop);
    const Vector2 size{860, 1020};
    auto* window = Window(art, root, size);
    // The punch gets the window and not the root, so the full-screen root stays in place while the
    // window moves.
    popup->SetPunchPanel(window);
    auto& w = window->GetGameObject();
    LocalizedLabel(Rect(w, "Title", {600, 110}, {0, 400}), "ui_settings_title", 68, Kit::Palette::PanelText);
    auto* close = CloseButton(art, w, size);
    // Rows are 140 high and 160 apart, which leaves 20 between them. A fourth row at -260 would
    // reach down to -330 and overlap the quit button, whose top is at -260.
    auto sound = BuildSwitchRow(art, w, "SoundRow", "icons/sound", "ui_settings_sound", 220);
    auto music = BuildSwitchRow(art, w, "MusicRow", "icons/music", "ui_settings_music", 60);
    auto haptics = BuildSwitchRow(art, w, "HapticsRow", "icons/vibration", "ui_settings_haptics", -100);
    // Both setters take sound, music, haptics in this order. The arguments of each call share one
    // type, so the compiler would not notice a swap.
    popup->SetToggles(sound.toggle, music.toggle, haptics.toggle);
    popup->SetDisabledImages(sound.disabledImage, music.disabledImage, haptics.disabledImage);
    auto* quit = MenuButton(art, w, "QuitButton", {460, 140}, {0, -330}, MenuPalette::Quit, "ui_settings_quit", 56,
                            Kit::Palette::PanelText);
    // A tap on quit goes to the popup first; leaving the game is a separate action that the popup
    // is given below. The popup and that action are both components of the root that also holds
    // the buttons, so the lambdas can keep plain pointers to them.
    ClickBinding::Bind(quit, [popup] { popup->OnQuit(); });
    auto* leaving = root.AddComponent<Widgets::SettingsQuitAction>();
    popup->SetQuitAction([leaving] { leaving->Quit(); });
    ClickBinding::Bind(close, [popup] { popup->Close(); });
}

void BuildAvatarCell(MenuArt& art, GameObject& root) {
    auto* rect = root.AddComponent<Engine::RectTransform>();
    // The same size as the cells that BuildProfilePopup gives to GridPlacement; change the two
    // together.
    rect->SetSizeDelta({150, 150});
    auto* cell = Kit::Element<ProfileAvatarGridItemWidget>(root);
    auto* avatar = Picture(Rect(root, "Avatar", {128, 128}), art.Get("avatars/avatar_01"));
    avatar->SetRaycastTarget(true);
    auto* frame = Picture(Rect(root, "Frame", {150, 150}), art.Get("avatars/avatar_frame"));
    frame->SetColor(Kit::Palette::Gold);
    // The disc covers 19 to 77 across while the cell ends at 75, so it sticks out 2 units at the
    // corner on purpose of its offset of 48.
    auto* checkRect = Rect(root, "Check", {58, 58}, {48, -48});
    auto* checkBack = Picture(checkRect, KnobSprite("#3D8BFF", "avatar_check_disc"));
    Picture(Rect(checkBack->GetGameObject(), "Mark", {40, 40}, {0, 2}), art.Get("ui/check"));
    auto* button = root.AddComponent<Engine::Button>();
    button->SetTargetGraphic(avatar);
    // The picked avatar's cell cannot be tapped again, and must not look faded for it.
    Engine::ColorBlock colors;
    colors.disabled = WHITE;
    button->SetColors(colors);
    // A new cell starts unpicked, with frame and check hidden. Switching checkRect's object covers
    // the disc and the mark together, because the mark is a child of the disc's object.
    frame->GetGameObject().SetActive(false);
    checkRect->GetGameObject().SetActive(false);
    cell->SetParts(avatar, &frame->GetGameObject(), &checkRect->GetGameObject(), button);
}

// The cell template arrives by value: the registered lambda keeps its own reference and passes a
// copy for each popup built, so the move further down does not use up the lambda's.
void BuildProfilePopup(MenuArt& art, GameObject& root, std::shared_ptr<const Engine::Template> cellTemplate) {
    auto* popup = ElementRoot<ProfilePopup>(root);
    popup->SetTransparentColor(Kit::Palette::Backdrop);
    const Vector2 size{940, 1060};
    auto* window = Window(art, root, size);
    popup->SetPunchPanel(window);
    auto& w = window->GetGameObject();
    LocalizedLabel(Rect(w, "Title", {600, 110}, {0, 420}), "ui_profile_title", 68, Kit::Palette::PanelText);
    auto* close = CloseButton(art, w, size);

    auto* fieldRect = Rect(w, "NameField", {760, 120}, {0, 270});
    auto* fieldBack = Picture(fieldRect, art.Get("ui/panel"), false);
    fieldBack->SetType(Engine::Image::Type::Sliced);
    fieldBack->SetColor(Color::Hex(0xF3E7D3));
    fieldBack->SetRaycastTarget(true);
    auto* text = Label(Rect(fieldRect->GetGameObject(), "Text", {700, 100}), "", 52, Kit::Palette::PanelText, true,
                       Engine::TextAlignH::Left);
    // A name is shown as typed: markup in it is characters, not formatting.
    text->SetRichText(false);
    // Only the hint follows the language. The typed text is a plain Label, because a
    // LocalizedRichTextUI on it would tie the player's name to a string key.
    auto* hint = LocalizedLabel(Rect(fieldRect->GetGameObject(), "Placeholder", {700, 100}), "ui_profile_name_hint", 46,
                                Kit::Palette::PanelCaption, false, Engine::TextAlignH::Left);
    auto* field = fieldRect->GetGameObject().AddComponent<Engine::InputField>();
    field->SetTargetGraphic(fieldBack);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    // The limit is the popup's own constant, so the number is kept in one place.
    field->SetCharacterLimit(ProfilePopup::NAME_CHARACTER_LIMIT);
    popup->SetUsernameInputField(field);

    LocalizedLabel(Rect(w, "AvatarCaption", {760, 80}, {0, 150}), "ui_profile_choose_avatar", 44,
                   Kit::Palette::PanelCaption, false);
    auto* grid = Rect(w, "AvatarGrid", {820, 340}, {0, -60});
    // With five cells to a row the width is 5 x 150 + 4 x 14 = 806 of the 820 available, and two
    // rows take 2 x 150 + 20 = 320 of 340. Larger cells or gaps need a larger grid rect.
    grid->GetGameObject().AddComponent<Widgets::GridPlacement>()->SetCells(5, {150, 150}, {14, 20});
    popup->SetAvatarGridParent(grid);
    popup->SetAvatarButtonPrefab(std::move(cellTemplate));

    auto* save =
        MenuButton(art, w, "SaveButton", {460, 140}, {0, -390}, WHITE, "ui_profile_save", 56, Kit::Palette::PanelText);
    // Save gets no ClickBinding here: the popup receives the button itself, while close is bound
    // to the popup's Close below.
    popup->SetSaveButton(save);
    ClickBinding::Bind(close, [popup] { popup->Close(); });
}

void BuildTitleOverlay(MenuArt& art, GameObject& root) {
    auto* overlay = ElementRoot<Displays::Overlays::TitleOverlay>(root);
    overlay->SetTransparentColor(Kit::Palette::Backdrop);
    auto* image = Picture(Rect(root, "Title", {860, 320}, {0, 60}), art.Get("loading/title"));
    overlay->SetTitleImage(image);
    // The game's name over the emblem, as on the loading screen.
    Label(Rect(root, "TitleShadow", {1000, 200}, {0, 84}), "Dice Game", 136, Color{0, 0, 0, 64});
    // Made after the shadow so that it is drawn over it, and 6 units higher (90 against 84), which
    // lets the shadow show underneath. Both texts must stay the same.
    Label(Rect(root, "Lettering", {1000, 200}, {0, 90}), "Dice Game", 136, Kit::Palette::TextOnFelt);
}

void BuildLeaderboardInfoOverlay(MenuArt& art, GameObject& root) {
    auto* overlay = ElementRoot<Displays::Overlays::LeaderboardInfoOverlay>(root);
    overlay->SetTransparentColor(Kit::Palette::Backdrop);
    const Vector2 size{860, 700};
    auto* window = Window(art, root, size);
    overlay->SetPunchPanel(window);
    auto& w = window->GetGameObject();
    // Starts empty and is not localized here; the overlay receives the label through SetParts, as
    // it does the clock text and the close button.
    auto* description = Label(Rect(w, "Description", {720, 300}, {0, 90}), "", 44, Kit::Palette::PanelText, false);
    auto* clockRect = Rect(w, "Remaining", {600, 130}, {0, -170});
    auto* clockBack = Picture(clockRect, art.Get("ui/panel"), false);
    clockBack->SetType(Engine::Image::Type::Sliced);
    clockBack->SetColor(Color::Hex(0xF3E7D3));
    auto* remaining = Label(Stretch(clockRect->GetGameObject(), "Time"), "00:00:00", 72, Kit::Palette::PanelText);
    auto* close = CloseButton(art, w, size);
    overlay->SetParts(description, remaining, close);
}

}  // namespace

void RegisterMenuPopupTemplates(Engine::TemplateRegistry& templates, const std::filesystem::path& assetFolder) {
    // One cache for all the builders: each lambda holds a reference, so it outlives this function,
    // and "ui/panel" is loaded once for every window. Pictures are loaded when a builder asks for
    // them, not here.
    auto art = std::make_shared<MenuArt>(assetFolder / "art");
    // The cell has to be registered first, because the profile popup's lambda captures the
    // template this call returns.
    auto cell = templates.Register(AVATAR_CELL_TEMPLATE, "AvatarCell",
                                   [art](GameObject& root) { BuildAvatarCell(*art, root); });
    templates.Register(SETTINGS_POPUP_TEMPLATE, "SettingsPopup",
                       [art](GameObject& root) { BuildSettingsPopup(*art, root); });
    templates.Register(PROFILE_POPUP_TEMPLATE, "ProfilePopup",
                       [art, cell](GameObject& root) { BuildProfilePopup(*art, root, cell); });
    templates.Register(TITLE_OVERLAY_TEMPLATE, "TitleOverlay",
                       [art](GameObject& root) { BuildTitleOverlay(*art, root); });
    templates.Register(LEADERBOARD_INFO_OVERLAY_TEMPLATE, "LeaderboardInfoOverlay",
                       [art](GameObject& root) { BuildLeaderboardInfoOverlay(*art, root); });
}

}  // namespace ZAV::Runtime::Core::UI
