/*
 * Builds and registers the two-dice object, and offers a coroutine that loads its art before
 * registering. The registered lambda keeps its own copy of the assets and runs BuildDie twice per
 * root, then hands both results to the DiceController on that root. From then on the controller
 * works through the transforms and angles in each DiceVisual, not through child names.
 */
#include "game_ui/dice/DiceTemplate.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetLoader.h"
#include "engine/mesh/DiceCubeRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "game_ui/dice/DiceController.h"

#include <string>

namespace ZAV::Runtime::GameUI {

namespace {

constexpr float DIE_SIZE = 230.f;
constexpr float DIE_SPACING = 300.f;

Engine::GameObject* Rect(Engine::GameObject* parent, const std::string& name, Engine::Vector2 size,
                         Engine::Vector2 position) {
    auto* object = Engine::GameObject::Create(name, parent);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

// Nests three objects so that movements do not overwrite each other: the root carries the place
// and the animator, "Tumble" is left to the animation, and the body holds the face angle. Turning
// the body therefore adds to the tumble instead of fighting it. The animation drives the child
// named "Tumble", so renaming it here needs the same change in the animation.
DiceVisual BuildDie(Engine::GameObject& parent, const std::string& name, float x, const DiceTemplateAssets& assets) {
    Engine::GameObject* root = Rect(&parent, name, {DIE_SIZE, DIE_SIZE}, {x, 0.f});
    Engine::GameObject* tumble = Rect(root, "Tumble", {DIE_SIZE, DIE_SIZE}, {0.f, 0.f});
    Engine::GameObject* body = Rect(tumble, "Body", {DIE_SIZE, DIE_SIZE}, {0.f, 0.f});
    auto* cube = body->AddComponent<Engine::DiceCubeRenderer>();
    // Created per call, so the two dice do not share one material object.
    auto material = std::make_shared<Engine::Material>("Dice", std::initializer_list<std::string_view>{"_MainTex"});
    if (assets.defaultTexture) material->SetTexture(Engine::Shader::PropertyToID("_MainTex"), assets.defaultTexture);
    cube->SetSharedMaterial(material);

    DiceVisual visual;
    // Without a controller no Animator is added and the visual's Animator field keeps its default.
    if (assets.animator) {
        auto* animator = root->AddComponent<Engine::Animator>();
        animator->SetController(assets.animator);
        visual.Animator = animator;
    }
    visual.MeshTransform = &body->GetTransform();
    visual.VisibilityTransform = &root->GetTransform();
    visual.ClearLocalEulerAngles = Engine::DiceCubeRenderer::ClearEulerAngles();
    // The angles come from the renderer that draws the cube, so the controller's face table
    // follows the same cube layout.
    const auto& faces = Engine::DiceCubeRenderer::FaceEulerAngles();
    visual.FaceLocalEulerAngles.assign(faces.begin(), faces.end());
    body->GetTransform().SetLocalEulerAngles(visual.ClearLocalEulerAngles);
    return visual;
}

}  // namespace

std::shared_ptr<const Engine::Template> RegisterDiceTemplate(Engine::TemplateRegistry& registry,
                                                             DiceTemplateAssets assets) {
    return registry.Register(DICE_TEMPLATE_KEY, "Dice", [assets](Engine::GameObject& root) {
        auto* rect = root.AddComponent<Engine::RectTransform>();
        // Wide enough for both dice: 300 + 230 = 530. With centres at -150 and 150 the outer edges
        // fall at -265 and 265, leaving a gap of 70 between the dice.
        rect->SetSizeDelta({DIE_SPACING + DIE_SIZE, DIE_SIZE});
        auto* controller = root.AddComponent<DiceController>();
        DiceVisual first = BuildDie(root, "FirstDie", -DIE_SPACING / 2.f, assets);
        DiceVisual second = BuildDie(root, "SecondDie", DIE_SPACING / 2.f, assets);
        controller->SetDice(std::move(first), std::move(second));
    });
}

Engine::Task<std::shared_ptr<const Engine::Template>> LoadAndRegisterDiceTemplateAsync(
    Engine::AssetLoader& loader, Engine::TemplateRegistry& registry) {
    DiceTemplateAssets assets;
    auto animator = loader.LoadAssetAsync<Engine::AnimatorController>("animation/dice/DiceAnimator");
    auto texture = loader.LoadAssetAsync<Engine::Sprite>("dice/classic_texture");
    // Both loads are requested before either is awaited, and the results are read only after both
    // have finished.
    co_await animator;
    co_await texture;
    assets.animator = animator.Result();
    assets.defaultTexture = texture.Result();
    co_return RegisterDiceTemplate(registry, std::move(assets));
}

}  // namespace ZAV::Runtime::GameUI
