/*
 * Supplies elements that record their own lifecycle and a helper that registers templates to build
 * them. The wrapper sits over an element base, writes a line into one process-wide list around
 * each forwarded call, and has hooks through which a test can watch a show, answer a back press or
 * stall a hide. The helper stores a build callback under a key, and the callback assembles the
 * object when the template is instantiated. The list outlives a single test, so a test that
 * compares its whole content has to clear it first.
 */
#pragma once
// Elements for the UI framework's tests: each writes what happens to it into a journal shared by the test.

#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "feedback/animation/AnimationSequencer.h"
#include "ui/elements/BaseBanner.h"
#include "ui/elements/BaseOverlay.h"
#include "ui/elements/BasePopup.h"
#include "ui/elements/BaseScreen.h"
#include "ui/system/UIInputBlocker.h"

#include <functional>
#include <string>
#include <vector>

namespace UITest {

inline std::vector<std::string>& Journal() {
    // A static inside an inline function is one object for the whole program, so all test sources
    // that include this header write to the same list.
    static std::vector<std::string> journal;
    return journal;
}

template <typename Base>
class Journaled : public Base {
public:
    Engine::Task<> InitializeAsync(std::string id) override {
        // The entry is written only after the base has finished, so an initialization that throws
        // leaves no "init" line.
        co_await Base::InitializeAsync(id);
        Journal().push_back("init " + id);
    }
    Engine::Task<> ShowAsync(bool playAnimation = false) override {
        // ShowAsync(true) on id "quit" gives "show quit animated" and later "shown quit"; the
        // first line alone means the show is still running or has failed.
        Journal().push_back("show " + this->Id() + (playAnimation ? " animated" : ""));
        // Runs synchronously before the base show starts, so the hook sees the state just ahead of
        // it.
        if (onShow) onShow();
        co_await Base::ShowAsync(playAnimation);
        Journal().push_back("shown " + this->Id());
    }
    Engine::Task<> HideAsync(bool playAnimation = false) override {
        Journal().push_back("hide " + this->Id() + (playAnimation ? " animated" : ""));
        // While this task is pending the base hide has not begun, and the journal has "hide"
        // without "hidden".
        if (holdHide) co_await holdHide();
        co_await Base::HideAsync(playAnimation);
        Journal().push_back("hidden " + this->Id());
    }
    Engine::Task<> DisposeAsync() override {
        Journal().push_back("dispose " + this->Id());
        // Passing on the base's task, instead of awaiting it here, means this wrapper touches
        // nothing of the element once disposal has begun.
        return Base::DisposeAsync();
    }
    bool OnBackPressed() override { return onBack ? onBack() : Base::OnBackPressed(); }
    void Construct(Engine::Resolver& resolver) override {
        injectedFrom = &resolver;
        Base::Construct(resolver);
    }

    std::function<void()> onShow;
    // Answers a back press in place of the element's own rule.
    std::function<bool()> onBack;
    // Awaited before the hide, to keep a hide running.
    std::function<Engine::Task<>()> holdHide;
    Engine::Resolver* injectedFrom = nullptr;
    // Stays null if the element was enabled before it was injected, which is how a test detects a
    // wrong order.
    Engine::Resolver* injectedWhenFirstEnabled = nullptr;
    bool enabled = false;

protected:
    void OnEnable() override {
        Base::OnEnable();
        // The flag is never reset, so enabling the object again later does not overwrite the first
        // observation.
        if (!enabled) injectedWhenFirstEnabled = injectedFrom;
        enabled = true;
    }
    void OnDestroy() override { Journal().push_back("destroyed " + this->Id()); }
};

using TestScreen = Journaled<ZAV::Runtime::Services::BaseScreen>;
using TestPopup = Journaled<ZAV::Runtime::Services::BasePopup>;
using TestOverlay = Journaled<ZAV::Runtime::Services::BaseOverlay>;
using TestBanner = Journaled<ZAV::Runtime::Services::BaseBanner>;

// An aggregate with defaults, so a caller names only what differs, as in {.appearSeconds = 0.3f}.
struct TemplateOptions {
    bool ownCanvas = false;
    // Seconds of the appear and disappear sequences; none when negative.
    float appearSeconds = -1.f;
    float disappearSeconds = -1.f;
    std::function<void(Engine::GameObject&)> extra;
};

// An element root with a rect, a canvas group, the element and a "Panel" child.
template <typename T>
void RegisterElement(Engine::TemplateRegistry& registry, const std::string& key, const std::string& name,
                     TemplateOptions options = {}) {
    // The options are captured by value because the callback runs at instantiation, when the
    // parameter no longer exists.
    registry.Register(key, name, [options](Engine::GameObject& root) {
        root.AddComponent<Engine::RectTransform>();
        auto* group = root.AddComponent<Engine::CanvasGroup>();
        if (options.ownCanvas) root.AddComponent<Engine::Canvas>();
        auto* element = root.AddComponent<T>();
        element->SetCanvasGroup(group);
        auto* panel = Engine::GameObject::Create("Panel", &root);
        panel->AddComponent<Engine::RectTransform>();
        using ZAV::Runtime::Services::Animation::AnimationPresetType;
        using ZAV::Runtime::Services::Animation::AnimationSequenceItem;
        using ZAV::Runtime::Services::Animation::AnimationSequencer;
        // The panel fades in and out, as the game's elements do.
        if (options.appearSeconds >= 0) {
            auto* appear = panel->AddComponent<AnimationSequencer>();
            appear->AddStep(AnimationSequenceItem(&panel->GetTransform(), AnimationPresetType::FadeIn, 0.f,
                                                  options.appearSeconds, std::nullopt));
            element->SetAppearAnimation(appear);
        }
        if (options.disappearSeconds >= 0) {
            // The panel can carry two sequencers at once, so each goes to the element by pointer;
            // a lookup by type could not tell them apart.
            auto* disappear = panel->AddComponent<AnimationSequencer>();
            disappear->AddStep(AnimationSequenceItem(&panel->GetTransform(), AnimationPresetType::FadeOut, 0.f,
                                                     options.disappearSeconds, std::nullopt));
            element->SetDisappearAnimation(disappear);
        }
        // Only element types that offer SetPunchPanel compile this branch; for the others it is
        // discarded.
        if constexpr (requires { element->SetPunchPanel(&panel->GetTransform()); }) {
            element->SetPunchPanel(&panel->GetTransform());
        }
        // Comes last, so the callback finds the element, its panel and its sequencers already in
        // place.
        if (options.extra) options.extra(root);
    });
}

}  // namespace UITest
