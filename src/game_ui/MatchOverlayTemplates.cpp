#include "game_ui/MatchOverlayTemplates.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_ui/DiceTray.h"
#include "game_ui/matchmake/MatchmakeOverlay.h"
#include "game_ui/tutorial/Tutorial.h"
#include "game_ui/tutorial/TutorialOverlay.h"
#include "localization/LocalizedRichTextUI.h"
#include "widgets/PlayerCardTemplate.h"

#include <map>
#include <string>
#include <utility>

namespace ZAV::Runtime::Core {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using Kit::Label;
using Kit::Picture;
using Kit::Rect;
using Kit::Stretch;
namespace Palette = Kit::Palette;

// A gold outline around whatever a highlight copy lights, 9-sliced so tiles and the board keep one
// stroke width.
std::shared_ptr<Engine::Sprite> RingSprite() {
    static const std::shared_ptr<Engine::Sprite> ring = [] {
        auto sprite = Engine::Sprite::FromSvgText(
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96">
<rect x="5" y="5" width="86" height="86" rx="22" fill="none" stroke="#F5B800" stroke-width="8"/>
<rect x="11" y="11" width="74" height="74" rx="17" fill="none" stroke="#FFE58A" stroke-opacity="0.7" stroke-width="3"/></svg>)svg",
            "coach_highlight_ring");
        if (sprite) sprite->SetBorder({32, 32, 32, 32});
        return sprite;
    }();
    return ring;
}

// The panel look of the art direction (cream face, sand border, soft shadow), drawn at the panel's own
// size so long cards and the coach popup keep round corners without slicing seams.
Engine::Image* Panel(Engine::RectTransform* rect, Vector2 size) {
    static std::map<std::pair<int, int>, std::shared_ptr<Engine::Sprite>> made;
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto& sprite = made[{w, h}];
    if (!sprite) {
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                                "\" height=\"" + std::to_string(h) + "\"><rect x=\"4\" y=\"10\" width=\"" +
                                std::to_string(w - 8) + "\" height=\"" + std::to_string(h - 10) +
                                "\" rx=\"26\" fill=\"#000000\" fill-opacity=\"0.25\"/><rect x=\"2\" y=\"2\" width=\"" +
                                std::to_string(w - 4) + "\" height=\"" + std::to_string(h - 8) +
                                "\" rx=\"26\" fill=\"#E7D8BD\"/><rect x=\"7\" y=\"7\" width=\"" +
                                std::to_string(w - 14) + "\" height=\"" + std::to_string(h - 18) +
                                "\" rx=\"22\" fill=\"#FFF8EC\"/></svg>";
        sprite = Engine::Sprite::FromSvgText(svg, "match_overlay_panel_" + std::to_string(w) + "x" + std::to_string(h));
    }
    return Picture(rect, sprite, false);
}

template <typename T>
T* OverlayRoot(GameObject& root) {
    Kit::StretchRoot(root);
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* element = root.AddComponent<T>();
    element->SetCanvasGroup(group);
    // Both run under the driver's control: only it closes them, never a stray tap.
    element->SetCloseOnTap(false);
    return element;
}

ProfileWidget* Card(GameObject& parent, const std::string& name, Vector2 position, Color accent,
                    const Kit::SpriteLookup& sprites) {
    auto* rect = Rect(parent, name, {760, 190}, position);
    auto& object = rect->GetGameObject();
    auto* widget = Kit::Element<ProfileWidget>(object);
    Panel(Stretch(object, "Back"), {760, 190});
    Rect(object, "Accent", {12, 130}, {-26, 0}, {1, 0.5f})
        ->GetGameObject()
        .AddComponent<Engine::Image>()
        ->SetColor(accent);
    auto* card = BuildPlayerCard(object, widget, sprites, Palette::PanelText);
    // Read-only here: nothing to open from the matchmaking cards.
    card->SetInteractable(false);
    if (auto* found = object.Find("Name")) {
        auto* nameRect = found->GetComponent<RectTransform>();
        nameRect->SetSizeDelta({500, 70});
        nameRect->SetAnchoredPosition({450, 0});
    }
    return card;
}

void BuildMatchmake(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* overlay = OverlayRoot<MatchmakeOverlay>(root);
    // Opaque: it opens the match before the table is shown, over whatever the last screen left.
    overlay->SetTransparentColor(Palette::Felt);
    Picture(Stretch(root, "Felt"), sprites("art/ui/felt"), false)->SetFillsRootCanvas(true);
    // Laid out around the table's dice tray, where the scene's dice pop in and roll.
    auto* window = Rect(root, "Window", {900, 560}, {0, DiceTrayY + 420}, {0.5f, 1.f});
    overlay->SetPreferSequencerAnimation(false);
    overlay->SetPunchPanel(window);
    auto& panel = window->GetGameObject();
    auto* player = Card(panel, "PlayerCard", {0, 160}, Palette::PlayerAccent, sprites);
    Label(Rect(panel, "Versus", {200, 120}, {0, 0}), "VS", 84, Palette::Gold);
    auto* opponent = Card(panel, "OpponentCard", {0, -160}, Palette::OpponentAccent, sprites);
    overlay->SetProfiles(player, opponent);
    auto* status = Rect(root, "Status", {980, 170}, {0, DiceTrayY - 290}, {0.5f, 1.f});
    auto* text = Label(status, "", 50, Palette::TextOnFelt);
    text->SetWrapping(true);
    overlay->SetStatusText(text);
}

Engine::Button* TapArea(Engine::RectTransform* rect, Engine::Image* image) {
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    image->SetRaycastTarget(true);
    button->SetTargetGraphic(image);
    // A coach mark's areas do not tint: the lit copies must look like what they copy.
    Engine::ColorBlock colors = button->Colors();
    colors.pressed = colors.normal;
    colors.highlighted = colors.normal;
    colors.disabled = colors.normal;
    button->SetColors(colors);
    return button;
}

void BuildHand(GameObject& parent, const std::string& name, const Kit::SpriteLookup& sprites,
               const AnimatorLookup& animators, Engine::Transform*& hand, Engine::Animator*& animator) {
    // The hand object is what the coach mark places, turns and mirrors; the pointer inside it is what
    // the click animation scales, offset so the fingertip rests just short of the spot.
    auto* handRect = Rect(parent, name, {0, 0});
    auto* pointer = Rect(handRect->GetGameObject(), "Pointer", {120, 120}, {106, 16});
    Picture(pointer, sprites("art/icons/hand_pointer"));
    animator = pointer->GetGameObject().AddComponent<Engine::Animator>();
    if (animators) animator->SetController(animators(TUTORIAL_HAND_ANIMATOR_KEY));
    hand = handRect;
    handRect->GetGameObject().SetActive(false);
}

void BuildTutorial(GameObject& root, const Kit::SpriteLookup& sprites, const AnimatorLookup& animators) {
    // Its own canvas, so the UI configuration's order puts the coach above the table and its dice; the coach
    // mark's dim and the rest of it draw just above that, with the parts a step lights raised between them.
    root.AddComponent<Engine::Canvas>();
    auto* overlay = OverlayRoot<TutorialOverlay>(root);
    // The coach mark draws its own dim; the overlay's backdrop only keeps taps off the table (a backdrop
    // with nothing to draw would take no taps at all).
    overlay->SetTransparentColor(Color{0, 0, 0, 1});

    auto* coachRect = Stretch(root, "Coach");
    auto* coach = coachRect->GetGameObject().AddComponent<Services::Tutorial::Tutorial>();
    overlay->SetCoachMark(coach);
    Services::Tutorial::Tutorial::Parts parts;
    parts.frontCanvas = coachRect->GetGameObject().AddComponent<Engine::Canvas>();
    auto& content = Stretch(coachRect->GetGameObject(), "Content")->GetGameObject();
    parts.tutorialParent = &content;

    // The tap area over the whole screen, and in it the dim on a canvas of its own, drawn below the parts a
    // step lights so that they show at full brightness.
    auto* bgRect = Stretch(content, "Background");
    parts.bg = &bgRect->GetGameObject();
    auto* tapImage = bgRect->GetGameObject().AddComponent<Engine::Image>();
    tapImage->SetColor(Color{0, 0, 0, 0});
    parts.bgButton = TapArea(bgRect, tapImage);
    auto* dimRect = Stretch(bgRect->GetGameObject(), "Dim");
    parts.bgCanvas = dimRect->GetGameObject().AddComponent<Engine::Canvas>();
    parts.bgImage = dimRect->GetGameObject().AddComponent<Engine::Image>();
    parts.bgImage->SetColor(Color{0, 0, 0, 0});
    // Both reach past the column on a window of another shape: the whole window dims and takes the tap.
    tapImage->SetFillsRootCanvas(true);
    parts.bgImage->SetFillsRootCanvas(true);

    for (size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        auto* imageRect = Rect(content, "Highlight" + n, {100, 100});
        parts.highlightImages[i] = Picture(imageRect, nullptr, false);
        // The copy keeps the part's sprite but draws clear: the part itself is raised above the dim, and a
        // copy of a tile's or button's picture alone would hide its numeral or caption.
        parts.highlightImages[i]->SetColor(Color{255, 255, 255, 0});
        auto* ring = Stretch(imageRect->GetGameObject(), "Ring");
        ring->SetSizeDelta({36, 36});
        Picture(ring, RingSprite(), false)->SetType(Engine::Image::Type::Sliced);
        imageRect->GetGameObject().SetActive(false);
        auto* buttonRect = Rect(content, "HighlightButton" + n, {100, 100});
        auto* tapImage = Picture(buttonRect, nullptr, false);
        // The copy beneath already draws the part; this one only takes the tap.
        tapImage->SetColor(Color{255, 255, 255, 0});
        parts.highlightButtons[i] = TapArea(buttonRect, tapImage);
        buttonRect->GetGameObject().SetActive(false);
    }

    parts.popupTopRef = Rect(content, "PopupTop", {0, 0}, {0, 600});
    parts.popupBottomRef = Rect(content, "PopupBottom", {0, 0}, {0, -745});
    auto* popupRect = Rect(content, "Popup", {960, 380}, {0, 600});
    auto& popup = popupRect->GetGameObject();
    parts.popup = &popup;
    parts.popupRect = popupRect;
    parts.popupGroup = popup.AddComponent<Engine::CanvasGroup>();
    auto* popupBack = Panel(Stretch(popup, "Back"), {960, 380});
    parts.popupBgButton = TapArea(popupRect, popupBack);
    auto* host = Rect(popup, "Host", {130, 130}, {95, 0}, {0, 0.5f});
    Picture(host, sprites("art/avatars/avatar_05"));
    Picture(Stretch(host->GetGameObject(), "Ring"), sprites("art/avatars/avatar_frame"));
    parts.explanationRefButton = Rect(popup, "ExplanationWithButton", {740, 230}, {60, 50});
    parts.explanationRefNoButton = Rect(popup, "ExplanationAlone", {740, 330}, {60, 0});
    auto* explanation = Rect(popup, "Explanation", {740, 330}, {60, 0});
    parts.explanationRect = explanation;
    parts.popupExplanation = Label(explanation, "", 42, Palette::PanelText, false);
    parts.popupExplanation->SetWrapping(true);
    auto* okRect = Rect(popup, "Button", {240, 96}, {300, -125});
    auto* okImage = Picture(okRect, sprites("art/ui/button"), false);
    okImage->SetRaycastTarget(true);
    parts.popupInsideButton = okRect->GetGameObject().AddComponent<Engine::Button>();
    parts.popupInsideButton->SetTargetGraphic(okImage);
    auto* caption = Label(Stretch(okRect->GetGameObject(), "Caption"), "OK", 44, Palette::PanelText);
    caption->GetGameObject().AddComponent<Localization::LocalizedRichTextUI>("ui_ok");
    okRect->GetGameObject().SetActive(false);
    popup.SetActive(false);

    auto* skipRect = Rect(content, "SkipButton", {110, 110}, {-80, -80}, {1, 1});
    auto* skipImage = Picture(skipRect, sprites("art/icons/close"));
    skipImage->SetRaycastTarget(true);
    parts.skipButton = skipRect->GetGameObject().AddComponent<Engine::Button>();
    parts.skipButton->SetTargetGraphic(skipImage);
    skipRect->GetGameObject().SetActive(false);

    BuildHand(content, "Hand", sprites, animators, parts.hand, parts.handAnimator);
    BuildHand(content, "Hand2", sprites, animators, parts.hand2, parts.handAnimator2);
    bgRect->GetGameObject().SetActive(false);
    content.SetActive(false);
    coach->SetParts(parts);

    using Target = TutorialOverlay::Target;
    overlay->SetHighlightTargetPath(Target::Board, TutorialTargetPaths::Board);
    overlay->SetHighlightTargetPath(Target::Action, TutorialTargetPaths::RollButton);
    overlay->SetHighlightTargetPath(Target::PostRoll, TutorialTargetPaths::Tile9);
    overlay->SetHighlightTargetPath(Target::LateGameFirstTile, TutorialTargetPaths::Tile6);
    overlay->SetHighlightTargetPath(Target::LateGameSecondTile, TutorialTargetPaths::Tile3);
    overlay->SetHighlightTargetPath(Target::StepTwelve, TutorialTargetPaths::Tile4);
    overlay->SetHighlightTargetPath(Target::Reroll, TutorialTargetPaths::RerollButton);
}

}  // namespace

const std::vector<std::string>& MatchOverlayArtKeys() {
    static const std::vector<std::string> keys = {"art/ui/panel",
                                                  "art/ui/button",
                                                  "art/avatars/avatar_01",
                                                  "art/avatars/avatar_05",
                                                  "art/avatars/avatar_frame",
                                                  "art/icons/hand_pointer",
                                                  "art/icons/hand_pointer_press",
                                                  "art/icons/close"};
    return keys;
}

void RegisterMatchOverlayTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites,
                                   AnimatorLookup animators) {
    auto lookup = [sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    registry.Register(MatchOverlayTemplateKeys::Matchmake, "MatchmakeOverlay",
                      [lookup](GameObject& root) { BuildMatchmake(root, lookup); });
    registry.Register(MatchOverlayTemplateKeys::Tutorial, "TutorialOverlay",
                      [lookup, animators](GameObject& root) { BuildTutorial(root, lookup, animators); });
}

}  // namespace ZAV::Runtime::Core
