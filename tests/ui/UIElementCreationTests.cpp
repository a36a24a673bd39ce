/*
 * Tests how elements are created and how input is held off in the meantime. The fixture's builder
 * makes popups from templates through the host's factory, and the tests check their name, parent,
 * sorting and the resolver they were injected from. The blocker tests wrap work in ExecuteAsync,
 * which counts running work in a shared depth and keeps one blocker object active until that depth
 * is back at 0. The last test joins both halves by showing a popup over a screen through the whole
 * system. Sorting layers, config rows and templates are set up before the host initializes.
 */
#include "TestElements.h"
#include "support/UIFrameworkHost.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::UIFrameworkHost;

class UIElementCreationTest : public ::testing::Test {
protected:
    UIElementCreationTest() {
        host.config->_popupsLayer.LayerName = "Popups";
        // Only the id "quit" has a row, with order 30, so any other id shows what happens without
        // one.
        host.config->Popups = {{"quit", "popups/quit", 30}};
        Engine::Canvas::SetSortingLayers({"Default", "Popups", "Top"});
        // This template has its own canvas and the next one does not, which decides whether
        // sorting can be applied.
        UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/quit", "QuitPopup", {.ownCanvas = true});
        UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/plain", "PlainPopup");
        host.Initialize();
        builder = std::make_unique<UIElementBuilder>(host.config, host.factory);
    }
    // Sorting layers are process-wide, so the list is put back for the tests that follow.
    ~UIElementCreationTest() override { Engine::Canvas::SetSortingLayers({"Default"}); }

    // Index 2 of the shake targets is the popups content root, as their order is Screens,
    // Overlays, Popups, Banners. The result is read without stepping a frame, so creation has to
    // finish within the call.
    BasePopup* Build(const std::string& key, const std::string& id) {
        return builder->CreateAsync<BasePopup>(host.templates->Find(key).get(), host.system->ShakeTargets()[2], id)
            .GetResult();
    }

    UIFrameworkHost host;
    std::unique_ptr<UIElementBuilder> builder;
    // Members are built before the constructor body runs, so messages from the setup are captured
    // too; the tests look for particular texts and do not count them.
    Engine::LogCapture log;
};

TEST_F(UIElementCreationTest, TheInstanceBearsTheTemplatesNameUnderTheContentRootWithItsConfiguredSorting) {
    BasePopup* popup = Build("popups/quit", "quit");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetGameObject().Name(), "QuitPopup");
    EXPECT_EQ(&popup->GetGameObject().Parent()->GetTransform(), host.system->ShakeTargets()[2]);
    auto* canvas = popup->GetGameObject().GetComponent<Engine::Canvas>();
    EXPECT_TRUE(canvas->OverrideSorting());
    EXPECT_EQ(canvas->SortingLayerName(), "Popups");
    // The order belongs to the id, not to the template: the same template built under "other" gets
    // 0 below.
    EXPECT_EQ(canvas->SortingOrder(), 30);
    // Another id has no popup row: order 0.
    EXPECT_EQ(Build("popups/quit", "other")->GetGameObject().GetComponent<Engine::Canvas>()->SortingOrder(), 0);
}

TEST_F(UIElementCreationTest, WithoutItsOwnCanvasNothingAboutSortingChanges) {
    BasePopup* popup = Build("popups/plain", "quit");
    ASSERT_NE(popup, nullptr);
    // The id has a configured order of 30, yet the builder adds no canvas to apply it to.
    EXPECT_EQ(popup->GetGameObject().GetComponent<Engine::Canvas>(), nullptr);
}

TEST_F(UIElementCreationTest, AMissingTemplateIsRefusedWithoutAskingTheFactory) {
    int factoryCalls = 0;
    // One override serves both halves: the null template must leave the count at 0, and the real
    // template must raise it to 1 and then receive nothing.
    host.factory->SetFactory<BasePopup>([&](const Engine::Template&, Engine::Transform*) -> BasePopup* {
        ++factoryCalls;
        return nullptr;
    });
    auto task = builder->CreateAsync<BasePopup>(nullptr, host.system->ShakeTargets()[2], "quit");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[UIElementBuilder] Attempted to instantiate null template for BasePopup."));
    EXPECT_EQ(factoryCalls, 0);
    // An override that makes nothing: both the factory's and the builder's errors, and no instance.
    EXPECT_EQ(Build("popups/plain", "quit"), nullptr);
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[UIElementFactory] Factory returned null for 'PlainPopup'."));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[UIElementBuilder] Factory failed to create instance of 'BasePopup' for id 'quit'."));
    // Neither failure may leave an object behind under the content root.
    EXPECT_EQ(host.system->ShakeTargets()[2]->GetGameObject().ChildCount(), 0);
}

TEST_F(UIElementCreationTest, InstancesAreInjectedFromTheCurrentSceneScopeOnceThereIsOne) {
    // The builder returns the base type, while the recorded resolvers are fields of the test
    // wrapper.
    auto* first = dynamic_cast<UITest::TestPopup*>(Build("popups/plain", "quit"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->injectedFrom, &host.RootResolver());
    // Null here would mean that OnEnable ran before the injection.
    EXPECT_EQ(first->injectedWhenFirstEnabled, &host.RootResolver()) << "injected before it wakes";

    // Built without a parent, so its resolver is distinct from the root one and the two cannot be
    // confused.
    Engine::Scope sceneScope = Engine::Scope::Build(Engine::ContainerBuilder{}, nullptr);
    host.sceneResolvers->SetCurrentResolver(sceneScope.WeakResolver().lock());
    // The builder is the same as before, so the resolver has to be looked up at each creation and
    // not kept from the first.
    auto* second = dynamic_cast<UITest::TestPopup*>(Build("popups/plain", "quit"));
    EXPECT_EQ(second->injectedFrom, &sceneScope.GetResolver());
}

TEST(UIInputBlocker, TheDepthIsSharedAndAFailureStillLowersIt) {
    UIFrameworkHost host;
    host.Initialize();
    UIInputBlocker& blocker = *host.system->InputBlocker();
    // The two sources let the test end each piece of work when it chooses.
    Engine::TaskCompletionSource<void> outer, inner;
    auto a = blocker.ExecuteAsync([&] { return outer.Task(); });
    auto b = blocker.ExecuteAsync([&] { return inner.Task(); });
    Engine::GameObject* object = blocker.BlockerObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Name(), "InputBlocker");
    EXPECT_EQ(object->Parent(), &host.system->Root()->GetGameObject());
    // Overlapping work shares one blocker object and adds up: two running calls give a depth of 2.
    EXPECT_EQ(blocker.Depth(), 2);
    EXPECT_TRUE(object->ActiveSelf());
    outer.TrySetResult();
    // The first completion lowers the depth from 2 to 1, which must not open input while the other
    // work runs.
    EXPECT_TRUE(object->ActiveSelf());
    // Failed work lowers the depth from 1 to 0 like finished work, and its exception still reaches
    // whoever reads the result.
    inner.TrySetException(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(blocker.Depth(), 0);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_THROW(b.GetResult(), std::runtime_error);
    // Work that throws before it returns a task.
    auto c = blocker.ExecuteAsync([]() -> Engine::Task<> { throw std::logic_error("at once"); });
    EXPECT_THROW(c.GetResult(), std::logic_error);
    EXPECT_EQ(blocker.Depth(), 0);
    // An exit without an enter.
    blocker.ExitAsync().GetResult();
    // The depth stops at 0. At -1 the next enter would only bring it back to 0, and input would
    // stay open during that work.
    EXPECT_EQ(blocker.Depth(), 0);
    EXPECT_FALSE(object->ActiveSelf());
}

TEST(UIInputBlocker, WithoutAUIRootTheWorkRunsUnblockedAndTheWarningIsLoggedOnce) {
    Engine::LogCapture log;
    // Never initialized, so it has no root to put a blocker under.
    UILayerRootProvider empty;
    UIInputBlocker blocker(&empty);
    int ran = 0;
    // Two rounds are needed: the second shows that the work still runs and that the warning is not
    // repeated.
    for (int i = 0; i < 2; ++i) {
        blocker
            .ExecuteAsync([&] {
                ++ran;
                return Engine::Task<>::CompletedTask();
            })
            .GetResult();
    }
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[UIInputBlocker] Input blocker cannot be created because the UI root is missing."));
}

TEST(UIInputBlocker, IsUpFromCreationToTheEndOfTheShowAndStopsTapsMeanwhile) {
    UIFrameworkHost host;
    host.config->Screens = {{"main-menu", "screens/main", 0}};
    host.config->Popups = {{"quit", "popups/quit", 0}};
    UITest::RegisterElement<UITest::TestScreen>(*host.templates, "screens/main", "Menu",
                                                {.extra = [](Engine::GameObject& root) {
                                                    // Gives the menu something a tap can hit; without it
                                                    // the menu could never be tappable, and the blocked
                                                    // check below would prove nothing.
                                                    auto* image = root.AddComponent<Engine::Image>();
                                                    image->SetRaycastTarget(true);
                                                }});
    // The 0.3 second sequence keeps the show running long enough to look at it halfway.
    UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/quit", "QuitPopup", {.appearSeconds = 0.3f});
    host.Initialize();
    auto menu = host.system->ShowAsync("main-menu");
    host.Step(2);
    ASSERT_TRUE(menu.IsCompleted());
    Engine::GameObject* menuObject = host.Ui().Find("Menu");
    ASSERT_NE(menuObject, nullptr);
    EXPECT_TRUE(host.Ui().IsTappable(*menuObject));

    bool upWhenShown = false;
    auto show = host.system->ShowAsync(
        "quit",
        [&](IUIElement& e) {
            // The setup callback gets the element before its show begins, so the hook is in place
            // in time. The reference cast throws if the element is of another type.
            dynamic_cast<UITest::TestPopup&>(e).onShow = [&] {
                // Sampled at the moment the show starts, which proves that the blocker went up
                // earlier and not with the animation.
                upWhenShown = host.system->InputBlocker()->BlockerObject()->ActiveSelf();
            };
        },
        true);
    host.Step(2);
    // The checks that follow mean something only in the middle of the show, so the test stops here
    // if it is already over.
    ASSERT_FALSE(show.IsCompleted());
    EXPECT_TRUE(upWhenShown);
    EXPECT_FALSE(host.Ui().IsTappable(*menuObject));
    host.Ui().StepUntil([&] { return show.IsCompleted(); }, 2.0);
    EXPECT_FALSE(host.system->InputBlocker()->BlockerObject()->ActiveSelf());
    // The last event names the screen underneath first and then the popup that opened over it.
    EXPECT_EQ(host.eventLog.lines.back(), "popup-opened main-menu quit");
}

}  // namespace
