/*
 * Builds the end-of-match overlay in code, object by object, and registers that build under the
 * overlay's template key. BuildEndGame adds the overlay component first, then lays out backdrop,
 * celebration, title, top widgets and window, and at the end hands the overlay the parts it
 * drives. Small helpers make the window's pieces: player cards, buttons, localized captions and
 * rounded shapes drawn as SVG. Artwork comes through a lookup supplied by the caller, while the
 * glow, the badge and the rounded shapes are generated here.
 */
#include "game_ui/EndGameTemplate.h"

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "game_ui/EndGameOverlay.h"
#include "game_ui/EndGameProfileWidget.h"
#include "localization/LocalizedRichTextUI.h"
#include "widgets/PlayerCardTemplate.h"
#include "widgets/WidgetTemplates.h"

namespace ZAV::Runtime::Core {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Kit::Label;
using Kit::Picture;
using Kit::Rect;
using Kit::Stretch;
using Localization::LocalizationManager;
using Localization::LocalizedRichTextUI;
namespace Palette = Kit::Palette;

// Made on the first call and shared by later builds. The gradient fades to nothing at the rim, so
// the 128-pixel image can be scaled up to the 1000-unit glow without showing an edge.
const std::shared_ptr<Engine::Sprite>& Glow() {
    static const auto sprite = Engine::Sprite::FromSvgText(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128"><defs><radialGradient id="g">
<stop offset="0" stop-color="#FFE58A" stop-opacity="0.9"/><stop offset="0.4" stop-color="#F5B800" stop-opacity="0.45"/>
<stop offset="1" stop-color="#F5B800" stop-opacity="0"/></radialGradient></defs>
<circle cx="64" cy="64" r="64" fill="url(#g)"/></svg>)svg",
        "end_game_glow");
    return sprite;
}

// Has the 170 by 50 size of the Winner rect in Card, so it is not stretched there. The dark shape
// ends at y 49 and the face at 45, which leaves a 4-pixel lip below.
const std::shared_ptr<Engine::Sprite>& Badge() {
    static const auto sprite = Engine::Sprite::FromSvgText(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="170" height="50"><rect x="1" y="4" width="168" height="45" rx="22" fill="#B27F00"/>
<rect x="1" y="1" width="168" height="44" rx="22" fill="#F5B800"/></svg>)svg",
        "end_game_winner_badge");
    return sprite;
}

// Drawn at the size they are shown, so corners stay round rather than stretching with the rect.
std::shared_ptr<Engine::Sprite> Rounded(int width, int height, int radius, const char* fill, const char* edge,
                                        int edgeDepth = 0) {
    const std::string w = std::to_string(width), h = std::to_string(height), r = std::to_string(radius);
    // Both layers of a button are shortened by the edge depth so that, shifted apart, they still
    // fit the height. At height 160 and depth 8 each is 152 high: the edge spans 8 to 160, the
    // face 0 to 152, and 8 pixels of edge stay visible.
    const std::string body = std::to_string(height - edgeDepth);
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + w + R"(" height=")" + h + R"(">)";
    if (edgeDepth > 0) {
        // A button: the dark edge shows below the face.
        svg += R"(<rect x="0" y=")" + std::to_string(edgeDepth) + R"(" width=")" + w + R"(" height=")" + body +
               R"(" rx=")" + r + R"(" fill=")" + edge + R"("/>)";
        // Written after the edge because SVG paints in document order; the other way round the
        // edge would cover the face.
        svg += R"(<rect x="0" y="0" width=")" + w + R"(" height=")" + body + R"(" rx=")" + r + R"(" fill=")" + fill +
               R"("/>)";
    } else {
        // A stroke is centred on its outline, so 3 wide reaches 1.5 outward. The inset of 2 keeps
        // it inside the image: an 860 by 190 card gets an 856 by 186 rect and its border is not
        // clipped.
        svg += R"(<rect x="2" y="2" width=")" + std::to_string(width - 4) + R"(" height=")" +
               std::to_string(height - 4) + R"(" rx=")" + r + R"(" fill=")" + fill + R"(" stroke=")" + edge +
               R"(" stroke-width="3"/>)";
    }
    svg += "</svg>";
    return Engine::Sprite::FromSvgText(svg, "end_game_rounded_" + w + "x" + h + "_" + fill);
}

// Returns the same label so that the call can wrap its creation. The text already in the label is
// the English wording; the key and text type go to the added component.
Engine::Text* Localized(Engine::Text* label, const char* key, LocalizationManager::TextType type) {
    label->GetGameObject().AddComponent<LocalizedRichTextUI>(key, type);
    return label;
}

// Makes one player's card in two layers: BuildPlayerCard supplies the general card, then the
// streak, score and winner badge are added and handed to the widget for ConfigureEndGame to fill.
// The accent colour marks the side, on the stripe and on the score.
EndGameProfileWidget* Card(GameObject& window, const char* name, Vector2 position, Color accent,
                           const Kit::SpriteLookup& sprites) {
    auto* rect = Rect(window, name, {860, 190}, position);
    Picture(Stretch(rect->GetGameObject(), "Back"), Rounded(860, 190, 28, "#F4E9D4", "#E7D8BD"), false);
    auto* stripe = Rect(rect->GetGameObject(), "Accent", {10, 130}, {14, 0}, {0, 0.5f});
    stripe->GetGameObject().AddComponent<Engine::Image>()->SetColor(accent);
    auto* card = Kit::Element<EndGameProfileWidget>(rect->GetGameObject());
    BuildPlayerCard(rect->GetGameObject(), card, sprites, Palette::PanelText);
    // The cards here only display the result; they are not meant to answer taps.
    card->SetInteractable(false);
    auto* streak = Label(Rect(rect->GetGameObject(), "Streak", {330, 44}, {350, -34}, {0, 0.5f}), "", 30,
                         Palette::PanelCaption, false, Engine::TextAlignH::Left);
    auto* score = Label(Rect(rect->GetGameObject(), "Score", {240, 110}, {-150, 0}, {1, 0.5f}), "0", 84, accent, true,
                        Engine::TextAlignH::Right);
    auto* winner = Rect(rect->GetGameObject(), "Winner", {170, 50}, {90, -78}, {0, 0.5f});
    Picture(winner, Badge(), false);
    Localized(Label(Stretch(winner->GetGameObject(), "Caption"), "WINNER", 26, Palette::PanelText),
              "ui_end_game_winner", LocalizationManager::TextType::UPPER);
    // Hidden until ConfigureEndGame names this side the winner, so a card that has not been
    // configured claims no win.
    winner->GetGameObject().SetActive(false);
    card->SetScoreText(score);
    card->SetWinStreakText(streak);
    card->SetWinnerLabel(&winner->GetGameObject());
    return card;
}

// The tint is applied over the sprite, so white leaves the drawn colours as they are.
Engine::Button* ButtonAt(GameObject& parent, const char* name, Vector2 size, Vector2 position, Color tint,
                         const std::shared_ptr<Engine::Sprite>& sprite) {
    auto* rect = Rect(parent, name, size, position);
    auto* image = Picture(rect, sprite, false);
    image->SetColor(tint);
    // The button is pressed through this image, so the image has to take part in hit testing.
    image->SetRaycastTarget(true);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    return button;
}

void BuildEndGame(GameObject& root, const Kit::SpriteLookup& lookup) {
    // An empty lookup yields null sprites instead of being called, as calling an empty function
    // object would throw. The lambda holds the lookup by reference, which is fine because it is
    // used only during this build.
    auto sprite = [&lookup](const std::string& key) { return lookup ? lookup(key) : nullptr; };
    Kit::StretchRoot(root);
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* overlay = root.AddComponent<EndGameOverlay>();
    overlay->SetCanvasGroup(group);
    // The match is over: the overlay stands in for the table, top bar and all, rather than dimming it.
    overlay->SetTransparentColor(Palette::Felt);
    Picture(Stretch(root, "Felt"), sprite("art/ui/felt"), false);
    // The way on is New game or Home: a stray tap on the backdrop must not take the buttons away.
    overlay->SetCloseOnTap(false);
    overlay->SetPreferSequencerAnimation(false);

    // Celebration behind the title, shown for a win.
    auto* glow = Rect(root, "Glow", {1000, 1000}, {0, 600});
    // The glow and the stars go into the overlay's effect list, so they can be switched together
    // for a win or a defeat.
    Picture(glow, Glow());
    overlay->AddVfxObject(&glow->GetGameObject());
    const Vector2 stars[] = {{-400, 700}, {390, 690}, {-300, 500}, {320, 520}, {-170, 760}, {190, 780}};
    const float sizes[] = {70, 80, 50, 56, 40, 44};
    // The bound must match the length of both arrays above: a star added to one needs an entry in
    // the other and a higher bound.
    for (int i = 0; i < 6; ++i) {
        auto* star = Rect(root, "Star" + std::to_string(i + 1), {sizes[i], sizes[i]}, stars[i]);
        Picture(star, sprite("art/icons/star"));
        overlay->AddVfxObject(&star->GetGameObject());
    }
    // Not passed through Localized, unlike the captions below: it has to read Victory or Defeat
    // depending on the match, so the overlay receives the label itself.
    auto* title = Label(Rect(root, "Title", {960, 170}, {0, 600}), "Victory", 132, Palette::Gold);

    auto* balanceRect = Rect(root, "Balance", {300, 96}, {190, -110}, {0, 1});
    auto* balance = BuildBalanceWidget(balanceRect->GetGameObject(), lookup);
    auto* levelRect = Rect(root, "Level", {420, 96}, {-250, -110}, {1, 1});
    auto* level = BuildLevelWidget(levelRect->GetGameObject(), lookup);

    // The window stacks its rows from the top and fits them, so that it closes up around the buttons once
    // the rewards are paid and their rows have gone.
    auto* window = Rect(root, "Window", {940, 945}, {0, -37});
    auto* column = window->GetGameObject().AddComponent<Engine::LayoutGroup>();
    column->SetAxis(Engine::LayoutGroup::Axis::Vertical);
    // The window's starting height of 945 is the sum of its rows: two cards of 190, rewards of 200
    // and buttons of 160 make 740, three gaps of 30 add 90, and the padding adds 55 + 60. Without
    // the rewards row and its gap it comes to 715. Change the starting height along with any of
    // these.
    column->SetPadding({0, 0, 55, 60});
    column->SetSpacing(30);
    column->SetChildAlignment({0.5f, 0.f});
    column->SetFitContent(true);
    // Takes a rect out of the column's layout. Without it the shadow and the back would be stacked
    // as two more rows and counted in the fitted height, instead of stretching over the whole
    // window.
    auto backdrop = [](Engine::RectTransform* rect) {
        rect->GetGameObject().AddComponent<Engine::LayoutElement>()->SetIgnoreLayout(true);
        return rect;
    };
    auto* shadow = backdrop(Stretch(window->GetGameObject(), "Shadow"));
    shadow->SetAnchoredPosition({0, -6});
    // The shape is opaque black; the tint's alpha of 64 out of 255 brings it down to about a
    // quarter.
    Picture(shadow, Rounded(940, 1010, 44, "#000000", "#000000"), false)->SetColor(Color{255, 255, 255, 64});
    Picture(backdrop(Stretch(window->GetGameObject(), "Back")), Rounded(940, 1010, 44, "#FFF8EC", "#E7D8BD"), false)
        ->SetRaycastTarget(true);
    overlay->SetPunchPanel(window);
    auto& panel = window->GetGameObject();
    // The position is left at zero because the column places its rows; their creation order is
    // their order from the top.
    auto* player = Card(panel, "PlayerCard", {0, 0}, Palette::PlayerAccent, lookup);
    auto* opponent = Card(panel, "OpponentCard", {0, 0}, Palette::OpponentAccent, lookup);

    // The caption and both rows go together: the experience row's group is the whole band.
    auto* rewards = Rect(panel, "Rewards", {860, 200}, {0, 0});
    // Builds one reward row, returning its object and icon and passing the amount label out
    // through the reference. The rows are 380 wide with centres 410 apart, which leaves 30 between
    // them.
    auto reward = [&](const char* name, float x, const char* art, Engine::Text*& amount) {
        auto* row = Rect(rewards->GetGameObject(), name, {380, 130}, {x, -35});
        Picture(Stretch(row->GetGameObject(), "Back"), Rounded(380, 130, 26, "#F4E9D4", "#E7D8BD"), false);
        auto* icon = Rect(row->GetGameObject(), "Icon", {96, 96}, {70, 0}, {0, 0.5f});
        Picture(icon, sprite(art));
        amount =
            Label(Rect(row->GetGameObject(), "Amount", {230, 100}, {-135, 0}, {1, 0.5f}), "+0", 64, Palette::PanelText);
        return std::pair{&row->GetGameObject(), icon};
    };
    Engine::Text* xpAmount = nullptr;
    Engine::Text* goldAmount = nullptr;
    Localized(Label(Rect(rewards->GetGameObject(), "RewardsCaption", {800, 50}, {0, 75}), "REWARDS", 34,
                    Palette::PanelCaption),
              "ui_end_game_rewards", LocalizationManager::TextType::UPPER);
    // Only the icon is kept for experience, since its group is the whole band. Gold keeps its row
    // too, as a group of its own inside that band.
    auto* xpIcon = reward("XpReward", -205, "art/icons/star", xpAmount).second;
    auto [goldRow, goldIcon] = reward("GoldReward", 205, "art/ui/coin", goldAmount);

    auto* buttons = Rect(panel, "Buttons", {860, 160}, {0, 0});
    // Claim and the later pair each stretch over the same 160-high row, so exchanging one group
    // for the other leaves the window's height unchanged.
    auto* claimGroup = Stretch(buttons->GetGameObject(), "ClaimGroup");
    auto* claim = ButtonAt(claimGroup->GetGameObject(), "ClaimButton", {560, 160}, {0, 0}, Color{255, 255, 255, 255},
                           Rounded(560, 160, 30, "#F5B800", "#B27F00", 8));
    Localized(Label(Stretch(claim->GetGameObject(), "Caption"), "CLAIM", 64, Palette::PanelText), "ui_end_game_claim",
              LocalizationManager::TextType::UPPER);

    auto* after = Stretch(buttons->GetGameObject(), "PostClaimGroup");
    // Two buttons of 420 with centres 440 apart leave a gap of 20, and 420 + 20 + 420 fills the
    // row's 860 exactly.
    auto* newGame = ButtonAt(after->GetGameObject(), "NewGameButton", {420, 160}, {-220, 0}, Color{255, 255, 255, 255},
                             Rounded(420, 160, 30, "#F5B800", "#B27F00", 8));
    Localized(Label(Stretch(newGame->GetGameObject(), "Caption"), "NEW GAME", 52, Palette::PanelText),
              "ui_end_game_new_game", LocalizationManager::TextType::UPPER);
    auto* home = ButtonAt(after->GetGameObject(), "HomeButton", {420, 160}, {220, 0}, Color{255, 255, 255, 255},
                          Rounded(420, 160, 30, "#FFFFFF", "#C9B896", 8));
    auto* homeIcon = Rect(home->GetGameObject(), "Icon", {70, 70}, {70, 0}, {0, 0.5f});
    Picture(homeIcon, sprite("art/icons/home"))->SetColor(Palette::PanelText);
    Localized(
        Label(Rect(home->GetGameObject(), "Caption", {300, 120}, {-170, 0}, {1, 0.5f}), "HOME", 52, Palette::PanelText),
        "ui_end_game_home", LocalizationManager::TextType::UPPER);
    // New game and Home start hidden, so that Claim is the one choice offered at first.
    after->GetGameObject().SetActive(false);

    // The overlay component was added before these parts existed, so its references are empty
    // until this block has run. A part added to the template is out of its reach until it is
    // handed over here.
    overlay->SetTitleText(title);
    overlay->SetProfiles(player, opponent);
    overlay->SetRewardGroups(&rewards->GetGameObject(), goldRow);
    overlay->SetRewardIcons(xpIcon, goldIcon);
    overlay->SetRewardTexts(xpAmount, goldAmount);
    overlay->SetWidgets(balance, level);
    overlay->SetClaimButton(claim, &claimGroup->GetGameObject());
    overlay->SetPostClaimButtons(newGame, home, &after->GetGameObject());
}

}  // namespace

// Keep this in step with the keys BuildEndGame asks for: felt, star, coin and home are named
// there, and the avatar art is listed beside them.
const std::vector<std::string>& EndGameTemplateArtKeys() {
    static const std::vector<std::string> keys = {"art/ui/coin",           "art/icons/star",
                                                  "art/icons/home",        "art/avatars/avatar_01",
                                                  "art/avatars/avatar_frame", "art/ui/felt"};
    return keys;
}

void RegisterEndGameTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites) {
    // The lookup is captured by value because the build runs later, after this function's own
    // parameter is gone.
    registry.Register(EndGameTemplateKeys::EndGameOverlay, "EndGameOverlay",
                      [sprites](GameObject& root) { BuildEndGame(root, sprites); });
}

}  // namespace ZAV::Runtime::Core
