/*
 * Builds the table's UI in code: each template key registered here gets a function that puts
 * components and children on the root it is given. RegisterTableTemplates binds the sprite lookup
 * into those functions, and the in-game screen takes its tiles and panels from the same builders
 * as the standalone templates. Builders hand parts by pointer to the component that runs them, but
 * some parts are found again by child name, so names matter. So does the order of creation, since
 * later children draw over earlier ones.
 */
#include "game_ui/TableTemplates.h"

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/FontAsset.h"
#include "engine/text/SpriteAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "feedback/animation/AnimationSequencer.h"
#include "feedback/audio/SoundOnButtonClick.h"
#include "game_ui/DiceTray.h"
#include "game_ui/InGameProfileWidget.h"
#include "game_ui/MOXBustedAnimation.h"
#include "game_ui/MOXFlyingScore.h"
#include "game_ui/MOXInGameScreen.h"
#include "game_ui/MOXScoreCommitAnimation.h"
#include "game_ui/MOXTile.h"
#include "game_ui/MOXTileText.h"
#include "game_ui/MatchOverlayTemplates.h"
#include "game_ui/QuitGameConfirmationPopup.h"
#include "localization/LocalizedRichTextUI.h"
#include "widgets/PlayerCardTemplate.h"
#include "widgets/TemplateKit.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::TextAlignH;
using Engine::TextAlignV;
using Engine::Vector2;

// Colours of the art direction.
constexpr Color NUMERAL = Color::Hex(0x3B2414);
constexpr Color NUMERAL_SHUT = Color::Hex(0x6E5A43);
constexpr Color PLAYER_ACCENT = Kit::Palette::PlayerAccent;
constexpr Color OPPONENT_ACCENT = Kit::Palette::OpponentAccent;
constexpr Color GOLD = Kit::Palette::Gold;
constexpr Color TEXT_ON_FELT = Kit::Palette::TextOnFelt;
constexpr Color PANEL_TEXT = Kit::Palette::PanelText;
constexpr Color BACKDROP = Kit::Palette::Backdrop;

using Kit::Label;
using Kit::Picture;
using Kit::Rect;
using Kit::Stretch;

// A soft round gold glow, drawn once and shared by every flying label.
std::shared_ptr<Engine::Sprite> GlowSprite() {
    static const std::shared_ptr<Engine::Sprite> glow = Engine::Sprite::FromSvgText(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><defs><radialGradient id="g">
<stop offset="0" stop-color="#FFE58A" stop-opacity="0.85"/><stop offset="0.45" stop-color="#F5B800" stop-opacity="0.45"/>
<stop offset="1" stop-color="#F5B800" stop-opacity="0"/></radialGradient></defs>
<circle cx="32" cy="32" r="32" fill="url(#g)"/></svg>)svg",
        "flying_score_glow");
    return glow;
}

// A tile: the button on the root, the face (what folds) and the numeral inside it, so both tip together
// and the numeral follows the face's rotation as its own target too.
void BuildTile(GameObject& root, const SpriteLookup& sprites, Vector2 size, float numeralSize) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    auto* button = root.AddComponent<Engine::Button>();
    auto* faceRect = Stretch(root, "Face");
    auto* face = Picture(faceRect, sprites("art/table/tile_open"), false);
    face->SetRaycastTarget(true);
    button->SetTargetGraphic(face);
    // A tile that takes no taps looks as it is, open or shut: the board waits for the roll, it is not off.
    Engine::ColorBlock colors;
    colors.disabled = colors.normal;
    button->SetColors(colors);
    // The numeral hangs from the root beside the face and is created after it, so it draws on top.
    // It does not turn with the face by itself, which is why MOXTileText gets it as an animation
    // target of its own.
    auto* numeralRect = Stretch(root, "Numeral");
    // Two digits shrink to keep clear of the tile's edges.
    numeralRect->SetSizeDelta({-size.x * 0.12f, 0});
    auto* numeral = Label(numeralRect, "1", numeralSize, NUMERAL);
    // On a tile 150 wide the inset above takes 18 and leaves 132 for the digits. The 100-point
    // numeral may shrink to 60, and the 52-point one of the opponent's tiles to 31.2.
    numeral->SetAutoSize(true, numeralSize * 0.6f, numeralSize);
    auto* tile = root.AddComponent<MOXTile>();
    tile->SetButton(button);
    tile->SetBackground(face);
    tile->SetAnimationTarget(faceRect);
    tile->SetSprites(sprites("art/table/tile_open"), sprites("art/table/tile_shut"));
    // The shut face is already the darker wood-cream; the fold only shades it a little more.
    tile->Tuning().closeTintColor = {0.94f, 0.94f, 0.94f, 1.f};
    tile->Tuning().closeFoldTintColor = {0.9f, 0.9f, 0.9f, 1.f};
    auto* text = root.AddComponent<MOXTileText>();
    text->SetLabel(numeral);
    text->SetAnimationTarget(numeralRect);
    const Rgba base = Rgba::From(NUMERAL);
    const Rgba shut = Rgba::From(NUMERAL_SHUT);
    text->Tuning().closeTintColor = Rgba::Lerp(base, shut, 0.5f);
    text->Tuning().closeFoldTintColor = shut;
}

// Value and Shadow share Body, the scale target, so they grow and shrink as one. The trail is a
// child of the root instead and keeps its own size while the number is scaled.
void BuildFlyingScore(GameObject& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({120, 90});
    auto* score = root.AddComponent<MOXFlyingScore>();
    auto* body = Stretch(root, "Body");
    auto* shadowRect = Stretch(body->GetGameObject(), "Shadow");
    shadowRect->SetAnchoredPosition({0, -5});
    auto* shadow = Label(shadowRect, "0", 72, Color{0, 0, 0, 110});
    auto* label = Label(Stretch(body->GetGameObject(), "Value"), "0", 72, GOLD);
    score->SetLabels(label, shadow);
    score->SetScaleTarget(body);
    // The trail: a soft gold glow behind the number, shown only in flight.
    auto* trail = Rect(root, "Trail", {150, 150});
    // The trail is created last and would cover the number, so it becomes the first child, which
    // is drawn behind the others.
    trail->SetAsFirstSibling();
    Picture(trail, GlowSprite());
    trail->GetGameObject().SetActive(false);
    score->SetParticleObject(&trail->GetGameObject());
}

// The accent colours the stripe and the round score, which is how the two sides' panels differ.
// The rect is given a size but no position: the in-game screen places its panels afterwards with
// Anchor.
void BuildPanel(GameObject& root, const SpriteLookup& sprites, Color accent, bool withPool) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({1000, 190});
    auto* back = Picture(Stretch(root, "Back"), sprites("art/ui/panel"), false);
    back->SetColor(Color{255, 255, 255, 235});
    auto* stripe = Rect(root, "Accent", {14, 150}, {22, 0}, {0, 0.5f});
    stripe->GetGameObject().AddComponent<Engine::Image>()->SetColor(accent);
    auto* panel = Kit::Element<InGameProfileWidget>(root);
    BuildPlayerCard(root, panel, sprites, PANEL_TEXT);
    // The two columns are each 200 wide and sit at -300 and -100 from the panel's right edge, so
    // they meet without overlapping.
    Label(Rect(root, "TotalCaption", {200, 40}, {-300, 48}, {1, 0.5f}), "TOTAL", 30, Color::Hex(0x7A6A55))
        ->GetGameObject()
        .AddComponent<Localization::LocalizedTextGUI>("ui_panel_total",
                                                      Localization::LocalizationManager::TextType::UPPER);
    auto* total = Label(Rect(root, "Total", {200, 90}, {-300, -12}, {1, 0.5f}), "0", 76, PANEL_TEXT);
    Label(Rect(root, "RoundCaption", {200, 40}, {-100, 48}, {1, 0.5f}), "ROUND", 30, Color::Hex(0x7A6A55))
        ->GetGameObject()
        .AddComponent<Localization::LocalizedTextGUI>("ui_panel_round",
                                                      Localization::LocalizationManager::TextType::UPPER);
    auto* round = Label(Rect(root, "Round", {200, 90}, {-100, -12}, {1, 0.5f}), "0", 76, accent);
    panel->SetScoreTexts(total, round);
    if (!withPool) return;
    // Four: the most tiles one roll can shut.
    for (int i = 0; i < 4; ++i) {
        auto* label = GameObject::Create("Flying" + std::to_string(i + 1), &root);
        BuildFlyingScore(*label);
        label->SetActive(false);
        panel->AddFlyingScore(label->GetComponent<MOXFlyingScore>());
    }
}

// Makes the root fill its parent: anchors in opposite corners with a zero size delta leave no
// margin. T has to be a component with SetCanvasGroup, and it receives the group made here. The
// typed pointer goes back to the caller for the settings that only that overlay has.
template <typename T>
T* OverlayRoot(GameObject& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    // Its own canvas, so the UI configuration's order puts it above the table's dice.
    root.AddComponent<Engine::Canvas>();
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* element = root.AddComponent<T>();
    element->SetCanvasGroup(group);
    return element;
}

// The darkening comes from the Dim picture under Sign, not from the overlay's own colour, which is
// set fully clear. Dim and the stamp share the child canvas group, so they fade together from an
// alpha of 0. Only the stamp is the animation target, so the dim does not move or scale with it.
void BuildTurnEffect(GameObject& root, TurnEffectOverlay* overlay, std::shared_ptr<Engine::Sprite> sign, Vector2 size) {
    overlay->SetTransparentColor(Color{0, 0, 0, 0});
    auto* content = Stretch(root, "Sign");
    auto* group = content->GetGameObject().AddComponent<Engine::CanvasGroup>();
    group->SetAlpha(0);
    auto* dim = Stretch(content->GetGameObject(), "Dim");
    auto* dimImage = dim->GetGameObject().AddComponent<Engine::Image>();
    dimImage->SetColor(Color{0, 0, 0, 90});
    dimImage->SetFillsRootCanvas(true);
    auto* stamp = Rect(content->GetGameObject(), "Stamp", size);
    Picture(stamp, std::move(sign));
    overlay->SetTarget(stamp);
    overlay->SetCanvasGroupChild(group);
}

// Where the table's rows sit, from the top of the reference portrait (the buttons from the bottom).
namespace TableLayout {
// Negative values go down from the top edge. Taken as row centres, they leave small gaps: the
// opponent's panel, 190 high at -245, ends at -340, and the board below it, 240 high at -485,
// begins at -365. The turn text, 70 high at -1030, ends at -1065, exactly where the player's
// 460-high board begins, so neither can grow without moving the other.
constexpr float OpponentPanelY = -245;
constexpr float OpponentBoardY = -485;
constexpr float RoundY = -650;
constexpr float DiceY = DiceTrayY;
constexpr float TurnInfoY = -1030;
constexpr float PlayerBoardY = -1295;
constexpr float PlayerPanelY = -1630;
constexpr float ButtonsY = 100;
}  // namespace TableLayout

// Pins a root that a builder has already sized. Both anchors go to one point, so the size delta
// stays the real size and a panel keeps its 1000 by 190. The object must already have a
// RectTransform, which BuildPanel adds.
void Anchor(GameObject& object, Vector2 anchor, Vector2 position) {
    auto* rect = object.GetComponent<RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(position);
}

std::shared_ptr<Engine::Sprite> DiscSprite() {
    // The shadow circle has the same radius as the disc but sits 5 lower; its bottom edge reaches
    // 51 + 44 = 95, just inside the 96-high picture.
    static const std::shared_ptr<Engine::Sprite> disc = Engine::Sprite::FromSvgText(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96"><circle cx="48" cy="51" r="44" fill="#000000" fill-opacity="0.25"/>
<circle cx="48" cy="46" r="44" fill="#0A3F2A"/><circle cx="48" cy="46" r="41" fill="none" stroke="#CFE3D8" stroke-opacity="0.35" stroke-width="3"/></svg>)svg",
        "table_icon_disc");
    return disc;
}

// The gold button face drawn at the button's own size, so its corners stay round at any width.
std::shared_ptr<Engine::Sprite> ButtonFace(Vector2 size) {
    // For 560 by 150 the body is 142 high and the corner radius 24. The dark rectangle starts 8
    // down and the gold one at the top, so a dark lip 8 high shows under the button. The size goes
    // into the sprite's name as well, so faces of different sizes have different names.
    const std::string w = std::to_string(static_cast<int>(size.x));
    const std::string h = std::to_string(static_cast<int>(size.y));
    const std::string body = std::to_string(static_cast<int>(size.y) - 8);
    const std::string radius = std::to_string(static_cast<int>(size.y * 0.16f));
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                            "\"><rect x=\"0\" y=\"8\" width=\"" + w + "\" height=\"" + body + "\" rx=\"" + radius +
                            "\" fill=\"#B27F00\"/><rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + body +
                            "\" rx=\"" + radius + "\" fill=\"#F5B800\"/></svg>";
    return Engine::Sprite::FromSvgText(svg, "table_button_" + w + "x" + h);
}

// A gold button with its caption.
Engine::Button* TableButton(GameObject& parent, const std::string& name, Vector2 size, Vector2 position, Vector2 anchor,
                            Engine::Text** caption, const std::string& text, float textSize) {
    // The caption argument is an optional out pointer, null when the label needs no further
    // change. The reroll button asks for it because both the coin font and the screen need that
    // label.
    auto* rect = Rect(parent, name, size, position, anchor);
    auto* image = Picture(rect, ButtonFace(size), false);
    image->SetRaycastTarget(true);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    Engine::ColorBlock colors;
    colors.disabled = Color::Hex(0x9AA39E);
    button->SetColors(colors);
    rect->GetGameObject().AddComponent<Services::Audio::Utils::SoundOnButtonClick>();
    auto* captionRect = Stretch(rect->GetGameObject(), "Caption");
    captionRect->SetSizeDelta({-40, -16});
    auto* label = Label(captionRect, text, textSize, PANEL_TEXT);
    // Longer languages shrink to fit rather than run past the button's edges.
    label->SetAutoSize(true, textSize * 0.5f, textSize);
    if (caption) *caption = label;
    return button;
}

// A round icon button (back, settings) on a dark disc.
Engine::Button* IconButton(GameObject& parent, const std::string& name, Vector2 position, Vector2 anchor,
                           const std::shared_ptr<Engine::Sprite>& icon) {
    auto* rect = Rect(parent, name, {110, 110}, position, anchor);
    auto* disc = rect->GetGameObject().AddComponent<Engine::Image>();
    disc->SetSprite(DiscSprite());
    // The disc takes the taps and is the button's graphic, so the touch area is the full 110 by
    // 110 and not just the 64 by 64 icon.
    disc->SetRaycastTarget(true);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(disc);
    rect->GetGameObject().AddComponent<Services::Audio::Utils::SoundOnButtonClick>();
    Picture(Rect(rect->GetGameObject(), "Icon", {64, 64}), icon);
    return button;
}

// The reroll caption draws the coin inline (sprite 0), so it has a font of its own carrying that sprite.
std::shared_ptr<Engine::FontAsset> CaptionFontWithCoin(const std::shared_ptr<Engine::Sprite>& coin) {
    auto* app = Engine::Application::Current();
    // Null means there is no application to give the asset folder, no coin picture or no loaded
    // font; the caller then leaves the caption in the font it already has.
    if (!app || !coin) return nullptr;
    const auto fonts = app->AssetFolder() / "fonts";
    auto font = Engine::FontAsset::Load("RerollCaption", fonts / "DejaVuSans.ttf", fonts / "DejaVuSans-Bold.ttf");
    if (!font) return nullptr;
    auto sprites = std::make_shared<Engine::SpriteAsset>();
    sprites->Add(coin);
    font->SetSprites(sprites);
    return font;
}

// Fills a frame with twelve tiles and hands them to the screen in rising order, Tile1 first and
// Tile12 last. The names matter: the tutorial uses paths such as PlayerBoard/Tile9, and the appear
// timeline looks up both boards by name. The screen must not be null.
void BuildBoard(GameObject& parent, const std::string& name, const SpriteLookup& sprites, Vector2 frameSize, float y,
                bool mine, MOXInGameScreen* screen) {
    auto* frame = Rect(parent, name, frameSize, {0, y}, {0.5f, 1.f});
    Picture(frame, sprites("art/table/board_frame"), false);
    for (int i = 0; i < 12; ++i) {
        // Six columns centred on the frame, in two rows. Tile9 on the player's board is i = 8:
        // column 2 gives (2 - 2.5) * 162 = -81, and the lower row is -100. The steps are larger
        // than the tiles, 162 against 150 across and 200 against 180 down, so the tiles stay
        // apart; on the opponent's board it is 128 against 76 and 108 against 92.
        const float x = mine ? (i % 6 - 2.5f) * 162.f : (i % 6 - 2.5f) * 128.f;
        const float row = mine ? (i < 6 ? 100.f : -100.f) : (i < 6 ? 54.f : -54.f);
        auto* tile = GameObject::Create("Tile" + std::to_string(i + 1), &frame->GetGameObject());
        // The two standalone tile templates registered below repeat these sizes; change them
        // together to keep both looks the same.
        BuildTile(*tile, sprites, mine ? Vector2{150, 180} : Vector2{76, 92}, mine ? 100.f : 52.f);
        tile->GetComponent<RectTransform>()->SetAnchoredPosition({x, row});
        if (mine) {
            screen->AddPlayerTile(tile->GetComponent<MOXTile>(), tile->GetComponent<MOXTileText>());
        } else {
            screen->AddOpponentTile(tile->GetComponent<MOXTile>(), tile->GetComponent<MOXTileText>());
        }
    }
}

// The table at the reference portrait size: from the top, the back and settings buttons, the opponent's
// panel and board, the round, the dice tray (the scene's dice sit over it), the turn text, the player's
// board and panel, and the turn buttons at the bottom.
void BuildInGameScreen(GameObject& root, const SpriteLookup& sprites) {
    using namespace TableLayout;
    Kit::StretchRoot(root);
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* screen = root.AddComponent<MOXInGameScreen>();
    screen->SetCanvasGroup(group);

    // Created first so that everything else draws over it. When the art is missing, a flat felt
    // colour stands in.
    auto* felt = Picture(Stretch(root, "Felt"), sprites("art/ui/felt"), false);
    felt->SetFillsRootCanvas(true);
    if (!felt->GetSprite()) felt->SetColor(Kit::Palette::Felt);

    MOXInGameScreen::Buttons buttons;
    buttons.back = IconButton(root, "BackButton", {80, -80}, {0, 1}, sprites("art/icons/back"));
    buttons.settings = IconButton(root, "SettingsButton", {-80, -80}, {1, 1}, sprites("art/icons/gear"));

    auto* opponentPanel = GameObject::Create("OpponentPanel", &root);
    BuildPanel(*opponentPanel, sprites, OPPONENT_ACCENT, true);
    Anchor(*opponentPanel, {0.5f, 1.f}, {0, OpponentPanelY});
    BuildBoard(root, "OpponentBoard", sprites, {880, 240}, OpponentBoardY, false, screen);

    auto* round = Label(Rect(root, "RoundText", {900, 70}, {0, RoundY}, {0.5f, 1.f}), "", 52, TEXT_ON_FELT);
    auto* tray = Rect(root, "DiceTray", {860, 300}, {0, DiceY}, {0.5f, 1.f});
    Picture(tray, sprites("art/table/dice_tray"), false);
    auto* turn = Label(Rect(root, "TurnInfoText", {1000, 70}, {0, TurnInfoY}, {0.5f, 1.f}), "", 46,
                       Kit::Palette::FeltSecondaryText, false);

    // The busted points use the same row as the turn text, so they start switched off. The screen
    // is given the whole object to switch as well as the label inside it.
    auto* busted = Rect(root, "BustedScore", {900, 90}, {0, TurnInfoY}, {0.5f, 1.f});
    auto* bustedText = Label(Stretch(busted->GetGameObject(), "Points"), "", 68, GOLD);
    busted->GetGameObject().SetActive(false);

    BuildBoard(root, "PlayerBoard", sprites, {1040, 460}, PlayerBoardY, true, screen);
    auto* playerPanel = GameObject::Create("PlayerPanel", &root);
    BuildPanel(*playerPanel, sprites, PLAYER_ACCENT, true);
    Anchor(*playerPanel, {0.5f, 1.f}, {0, PlayerPanelY});

    Engine::Text* rerollCaption = nullptr;
    // The three buttons share one row. Score and reroll, 460 wide at -250 and 250, leave 40
    // between them, while roll, 560 wide in the middle, overlaps both. That is why they all start
    // switched off below. The tutorial finds RollButton and RerollButton by these names.
    buttons.roll = TableButton(root, "RollButton", {560, 150}, {0, ButtonsY}, {0.5f, 0.f}, nullptr, "Roll", 64);
    buttons.score = TableButton(root, "ScoreButton", {460, 150}, {-250, ButtonsY}, {0.5f, 0.f}, nullptr, "Score", 60);
    buttons.reroll =
        TableButton(root, "RerollButton", {460, 150}, {250, ButtonsY}, {0.5f, 0.f}, &rerollCaption, "Reroll", 60);
    // The gold coin itself, in its own colours: the caption's dark text colour would make a tinted coin a
    // black disc.
    if (auto font = CaptionFontWithCoin(sprites("art/ui/coin"))) rerollCaption->SetFont(font);
    buttons.score->GetGameObject().SetActive(false);
    buttons.reroll->GetGameObject().SetActive(false);
    buttons.roll->GetGameObject().SetActive(false);
    // Captions that carry no number follow the chosen language.
    buttons.roll->GetTransform().Find("Caption")->GetGameObject().AddComponent<Localization::LocalizedTextGUI>(
        "ui_roll_button");
    buttons.score->GetTransform().Find("Caption")->GetGameObject().AddComponent<Localization::LocalizedTextGUI>(
        "ui_score_button");

    screen->SetButtons(buttons);
    screen->SetTexts(round, turn, rerollCaption, bustedText);
    screen->SetBustedScoreObject(&busted->GetGameObject());
    // An image with zero alpha still takes raycasts, so once switched on this shield swallows taps
    // without being seen. It is made after the buttons and boards and so lies over them; a child
    // added to the root later would sit above it.
    auto* shield = Stretch(root, "InputShield");
    auto* shieldImage = shield->GetGameObject().AddComponent<Engine::Image>();
    shieldImage->SetColor(Color{0, 0, 0, 0});
    shieldImage->SetRaycastTarget(true);
    shield->GetGameObject().SetActive(false);
    screen->SetInputShield(&shield->GetGameObject());
    screen->SetProfiles(playerPanel->GetComponent<InGameProfileWidget>(),
                        opponentPanel->GetComponent<InGameProfileWidget>());

    // The appear timeline the match awaits once the table is set: the panels slide in from their edges
    // while the boards and the tray settle in.
    auto* appear = root.AddComponent<Services::Animation::AnimationSequencer>();
    using Services::Animation::AnimationPresetType;
    using Services::Animation::AnimationSequenceItem;
    appear->AddStep(AnimationSequenceItem(&opponentPanel->GetTransform(), AnimationPresetType::SlideInFromTop, 0.f,
                                          0.45f, std::nullopt));
    appear->AddStep(AnimationSequenceItem(&playerPanel->GetTransform(), AnimationPresetType::SlideInFromBottom, 0.f,
                                          0.45f, std::nullopt));
    // BuildBoard returns nothing, so the boards are found by the names they were given above.
    appear->AddStep(AnimationSequenceItem(root.GetTransform().Find("OpponentBoard"), AnimationPresetType::ScaleIn, 0.1f,
                                          0.35f, std::nullopt));
    appear->AddStep(AnimationSequenceItem(root.GetTransform().Find("PlayerBoard"), AnimationPresetType::ScaleIn, 0.15f,
                                          0.35f, std::nullopt));
    appear->AddStep(
        AnimationSequenceItem(&tray->GetTransform(), AnimationPresetType::ScaleIn, 0.2f, 0.3f, std::nullopt));
    screen->SetAppearAnimation(appear);
}

}  // namespace

// The keys that the builders here pass to the lookup are in the first list, so new art has to be
// added in both places. The overlays' keys follow the table's own.
const std::vector<std::string>& TableTemplateArtKeys() {
    static const std::vector<std::string> keys = {"art/table/tile_open",
                                                  "art/table/tile_shut",
                                                  "art/table/busted_stamp",
                                                  "art/table/score_commit",
                                                  "art/ui/panel",
                                                  "art/ui/button",
                                                  "art/avatars/avatar_01",
                                                  "art/avatars/avatar_frame",
                                                  "art/table/board_frame",
                                                  "art/table/dice_tray",
                                                  "art/ui/felt",
                                                  "art/icons/back",
                                                  "art/icons/gear",
                                                  "art/ui/coin"};
    static const std::vector<std::string> all = [] {
        // Starts as a copy of the table's keys, which keeps their order. An overlay key such as
        // art/ui/panel is skipped because it is there already. The search also covers keys added
        // by this loop, so a repeat within the overlays' list goes in once.
        std::vector<std::string> merged = keys;
        for (const auto& key : MatchOverlayArtKeys())
            if (std::find(merged.begin(), merged.end(), key) == merged.end()) merged.push_back(key);
        return merged;
    }();
    return all;
}

void RegisterTableTemplates(Engine::TemplateRegistry& registry, SpriteLookup sprites, AnimatorLookup animators) {
    // Wraps the lookup so that an empty one gives null sprites, where calling an empty
    // std::function would throw. Each builder that needs art holds its own copy, since it can run
    // after this function has returned.
    auto lookup = [sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    registry.Register(TableTemplateKeys::Tile, "MOXTile", [lookup](GameObject& root) {
        BuildTile(root, lookup, {150, 180}, 100);
    });
    registry.Register(TableTemplateKeys::OpponentTile, "MOXTile", [lookup](GameObject& root) {
        BuildTile(root, lookup, {76, 92}, 52);
    });
    registry.Register(TableTemplateKeys::FlyingScore, "MOXFlyingScore",
                      [](GameObject& root) { BuildFlyingScore(root); });
    registry.Register(TableTemplateKeys::PlayerCard, "ProfileWidget", [lookup](GameObject& root) {
        auto* rect = root.AddComponent<RectTransform>();
        rect->SetSizeDelta({560, 170});
        BuildPlayerCard(root, Kit::Element<ProfileWidget>(root), lookup, TEXT_ON_FELT);
    });
    registry.Register(TableTemplateKeys::PlayerPanel, "PlayerPanel",
                      [lookup](GameObject& root) { BuildPanel(root, lookup, PLAYER_ACCENT, true); });
    registry.Register(TableTemplateKeys::OpponentPanel, "OpponentPanel",
                      [lookup](GameObject& root) { BuildPanel(root, lookup, OPPONENT_ACCENT, true); });
    registry.Register(TableTemplateKeys::BustedOverlay, "MOXBustedAnimation", [lookup](GameObject& root) {
        auto* overlay = OverlayRoot<MOXBustedAnimation>(root);
        BuildTurnEffect(root, overlay, lookup("art/table/busted_stamp"), {760, 380});
    });
    registry.Register(TableTemplateKeys::ScoreCommitOverlay, "MOXScoreCommitAnimation", [lookup](GameObject& root) {
        auto* overlay = OverlayRoot<MOXScoreCommitAnimation>(root);
        // A commit is a moment, not a question: a tap does not cut it short.
        overlay->SetCloseOnTap(false);
        BuildTurnEffect(root, overlay, lookup("art/table/score_commit"), {700, 350});
    });
    registry.Register(TableTemplateKeys::InGameScreen, "InGameScreen",
                      [lookup](GameObject& root) { BuildInGameScreen(root, lookup); });
    registry.Register(TableTemplateKeys::QuitPopup, "QuitGameConfirmationPopup", [lookup](GameObject& root) {
        auto* popup = OverlayRoot<QuitGameConfirmationPopup>(root);
        popup->SetTransparentColor(BACKDROP);
        auto* window = Rect(root, "Window", {860, 560});
        // The window's back takes raycasts so that a tap between the buttons stops there and does
        // not reach what lies behind.
        Picture(Stretch(window->GetGameObject(), "Back"), lookup("art/ui/panel"), false)->SetRaycastTarget(true);
        popup->SetPunchPanel(window);
        auto localized = [](Engine::Text* label, const char* key) {
            label->GetGameObject().AddComponent<Localization::LocalizedTextGUI>(key);
        };
        localized(
            Label(Rect(window->GetGameObject(), "Title", {760, 90}, {0, 170}), "Leave the match?", 60, PANEL_TEXT),
            "ui_quit_title");
        auto* body = Label(Rect(window->GetGameObject(), "Body", {760, 120}, {0, 50}),
                           "Your progress in this match will be lost.", 38, Color::Hex(0x5A4C3E), false);
        body->SetWrapping(true);
        localized(body, "ui_quit_message");
        // Capturing by reference works because the helper is called only while this builder runs.
        // At 340 wide and 190 either side of the middle, the two buttons leave 40 between them and
        // end at 360, inside the window's half width of 430.
        auto button = [&](const std::string& name, const std::string& caption, const char* key, Vector2 position,
                          Color tint) {
            auto* rect = Rect(window->GetGameObject(), name, {340, 130}, position);
            auto* image = Picture(rect, lookup("art/ui/button"), false);
            image->SetColor(tint);
            image->SetRaycastTarget(true);
            auto* b = rect->GetGameObject().AddComponent<Engine::Button>();
            b->SetTargetGraphic(image);
            localized(Label(Stretch(rect->GetGameObject(), "Caption"), caption, 48, PANEL_TEXT), key);
            return b;
        };
        auto* cancel = button("CancelButton", "Stay", "ui_quit_stay", {-190, -160}, Color{255, 255, 255, 255});
        auto* ok = button("OkButton", "Leave", "ui_quit_leave", {190, -160}, Color{255, 200, 190, 255});
        // OK goes first although it is built second. Both are plain Button pointers, so swapping
        // them would still compile and would make Stay leave the match.
        popup->SetButtons(ok, cancel);
    });
    // The overlays get the wrapped lookup too, so an empty one gives them null sprites as well.
    // This is the only use of animators here, so it can be moved on.
    RegisterMatchOverlayTemplates(registry, lookup, std::move(animators));
}

}  // namespace ZAV::Runtime::Core
