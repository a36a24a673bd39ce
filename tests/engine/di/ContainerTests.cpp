/*
 * Exercises the dependency container from registration to disposal. A ContainerBuilder collects
 * registrations and is moved into Scope::Build; the scope's Resolver then makes objects when they
 * are first asked for, and a child scope falls back to its parent. Types name their constructor
 * dependencies in an Inject list or fetch them in a Construct method. Many of them write to a
 * shared Journal when they are made, started or destroyed, so that tests can compare whole
 * sequences of events. Failures while resolving or in a build callback reach the caller, while
 * those of start-ups go to the handler for unobserved failures.
 */
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using Engine::ContainerBuilder;
using Engine::ResolveException;
using Engine::Resolver;
using Engine::Scope;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// What happened, in order, across the objects of one test.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

struct IReader {
    virtual ~IReader() = default;
};
struct IWriter {
    virtual ~IWriter() = default;
};

// AsImplementedInterfaces registers the class under its Interfaces list. The count is static and
// shared by all tests of the process, so a test has to reset it before relying on it.
struct Store : IReader, IWriter {
    using Interfaces = Engine::Interfaces<IReader, IWriter>;
    static inline std::atomic<int> made{0};
    Store() { ++made; }
};

struct Clock {
    using Inject = Engine::Deps<Journal>;
    // The parameter hides the member of the same name and has been moved from by the time the body
    // runs, so the body must go through `this->journal`; the bare name would be a null pointer.
    explicit Clock(std::shared_ptr<Journal> journal) : journal(std::move(journal)) { this->journal->Add("Clock made"); }
    ~Clock() { journal->Add("Clock gone"); }
    std::shared_ptr<Journal> journal;
};

struct Profile {};

// Mixes the kinds of dependency: required services, an optional one that arrives as null when
// absent, and a plain int that has to be given at registration.
struct Balance {
    using Inject = Engine::Deps<Journal, Clock, Engine::Optional<Profile>, int>;
    Balance(std::shared_ptr<Journal> journal, std::shared_ptr<Clock> clock, std::shared_ptr<Profile> profile, int start)
        : journal(std::move(journal)), clock(std::move(clock)), profile(std::move(profile)), start(start) {
        this->journal->Add("Balance made");
    }
    ~Balance() { journal->Add("Balance gone"); }
    std::shared_ptr<Journal> journal;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Profile> profile;
    int start;
};

// Receives its dependencies as injected fields rather than constructor parameters.
struct Widget {
    // Runs after construction, on objects the container builds itself or is handed through Inject.
    // The counter shows whether it ran, and that it ran once; the optional profile stays null when
    // none is registered.
    void Construct(Resolver& resolver) {
        ++constructs;
        clock = resolver.Resolve<Clock>();
        profile = resolver.TryResolve<Profile>();
    }
    int constructs = 0;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Profile> profile;
};

// Asks for a Profile through its constructor, and the next type through Construct, so that the
// error can be checked to name the requester on both ways.
struct NeedsProfile {
    using Inject = Engine::Deps<Profile>;
    explicit NeedsProfile(std::shared_ptr<Profile>) {}
};

struct WidgetNeedsProfile {
    void Construct(Resolver& resolver) { resolver.Resolve<Profile>(); }
};

// Returns the very object it registers, so a test can read what the container's objects wrote,
// even after their scope is gone.
std::shared_ptr<Journal> AddJournal(ContainerBuilder& builder) {
    auto journal = std::make_shared<Journal>();
    builder.RegisterInstance(journal);
    return journal;
}

// Turns the error into text for comparison. A resolve that succeeds gives a fixed text that
// matches no expected message; exceptions of other types pass through and fail the test.
std::string ResolveError(const std::function<void()>& resolve) {
    try {
        resolve();
    } catch (const ResolveException& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

}  // namespace

TEST(Container, OneInstanceBacksEveryKeyOfARegistration) {
    ContainerBuilder builder;
    builder.Register<Store>().As<IReader>().AsSelf().As<IWriter>();
    auto instance = std::make_shared<Store>();
    builder.RegisterInstance(instance).As<IReader>();
    builder.Register<Profile>();  // no key given: resolvable as itself
    // Reset only after `instance` exists, since its constructor counted as well. From here on the
    // count covers the Stores the container makes.
    Store::made = 0;
    Scope scope = Scope::Build(std::move(builder));
    Resolver& r = scope.GetResolver();

    EXPECT_EQ(Store::made, 0) << "created on first resolve only";
    auto self = r.Resolve<Store>();
    // The interface parts of a Store can lie at different addresses, so the Store pointer is
    // converted to the same interface before the two are compared.
    EXPECT_EQ(r.Resolve<IWriter>().get(), static_cast<IWriter*>(self.get()));
    // Both registrations answer to IReader. ResolveAll lists them in order of registration, so the
    // front is the Store the container made, while a single Resolve picks the instance registered
    // after it.
    EXPECT_EQ(r.ResolveAll<IReader>().front().get(), static_cast<IReader*>(self.get()));
    EXPECT_EQ(r.Resolve<IReader>().get(), static_cast<IReader*>(instance.get())) << "the later registration wins";
    EXPECT_EQ(Store::made, 1);
    EXPECT_NE(r.TryResolve<Profile>(), nullptr);
    EXPECT_EQ(r.TryResolve<Clock>(), nullptr);
}

TEST(Container, AsImplementedInterfacesUsesTheInterfacesTheClassLists) {
    ContainerBuilder builder;
    builder.Register<Store>().AsImplementedInterfaces();
    Scope scope = Scope::Build(std::move(builder));
    Resolver& r = scope.GetResolver();
    // Both are cast back to Store, because pointers to two unrelated interfaces cannot be compared
    // directly.
    EXPECT_EQ(static_cast<Store*>(r.Resolve<IReader>().get()), static_cast<Store*>(r.Resolve<IWriter>().get()));
    EXPECT_EQ(r.TryResolve<Store>(), nullptr) << "not as itself unless asked";
}

TEST(Container, ConstructorDependenciesAreDeclaredGivenOrOptional) {
    ContainerBuilder builder;
    auto journal = AddJournal(builder);
    builder.Register<Clock>();
    auto otherClock = std::make_shared<Clock>(journal);
    // A parameter can be a value or a function of the resolver. The scope has a Clock of its own,
    // so getting `otherClock` shows that the function was preferred.
    builder.Register<Balance>().WithParameter<int>(250).WithParameter<Clock>([otherClock](Resolver& r) {
        EXPECT_EQ(r.Resolve<Journal>(), otherClock->journal);
        return otherClock;
    });
    Scope scope = Scope::Build(std::move(builder));

    auto balance = scope.GetResolver().Resolve<Balance>();
    EXPECT_EQ(balance->journal, journal);
    EXPECT_EQ(balance->clock, otherClock) << "a given parameter wins over resolution";
    EXPECT_EQ(balance->profile, nullptr) << "an optional dependency that is absent";
    EXPECT_EQ(balance->start, 250);

    // The opposite case: with a Profile registered the optional dependency is filled, and without
    // a given Clock the scope's own one is used.
    ContainerBuilder withProfile;
    AddJournal(withProfile);
    withProfile.Register<Clock>();
    withProfile.Register<Profile>();
    withProfile.Register<Balance>().WithParameter<int>(0);
    Scope second = Scope::Build(std::move(withProfile));
    auto resolved = second.GetResolver().Resolve<Balance>();
    EXPECT_EQ(resolved->profile, second.GetResolver().Resolve<Profile>());
    EXPECT_EQ(resolved->clock, second.GetResolver().Resolve<Clock>());

    ContainerBuilder givenOptional;
    AddJournal(givenOptional);
    givenOptional.Register<Clock>();
    auto profile = std::make_shared<Profile>();
    // The value is given under the Optional type, exactly as the Inject list spells it. No Profile
    // is registered here, so it can come from nowhere else.
    givenOptional.Register<Balance>().WithParameter<int>(0).WithParameter<Engine::Optional<Profile>>(profile);
    Scope third = Scope::Build(std::move(givenOptional));
    EXPECT_EQ(third.GetResolver().Resolve<Balance>()->profile, profile);
}

TEST(Container, InjectedFieldsAreFilledForCreatedTypesButNotForInstances) {
    ContainerBuilder builder;
    AddJournal(builder);
    builder.Register<Clock>();
    builder.Register<Widget>();
    auto existing = std::make_shared<Widget>();
    builder.RegisterInstance(existing).As<Widget>();
    // The third registration of one type. ResolveAll keeps their order, so index 0 is built by the
    // container, 1 is the ready instance and 2 comes from this factory.
    builder.Register<Widget>([](Resolver&) { return std::make_shared<Widget>(); });
    Scope scope = Scope::Build(std::move(builder));
    Resolver& r = scope.GetResolver();

    auto all = r.ResolveAll<Widget>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->constructs, 1);
    EXPECT_EQ(all[0]->clock, r.Resolve<Clock>());
    EXPECT_EQ(all[1], existing);
    EXPECT_EQ(existing->constructs, 0) << "an instance is registered unchanged";
    EXPECT_EQ(all[2]->constructs, 0) << "a factory hands over a finished object";

    // An object that the container neither made nor registered can still be filled on request.
    Widget later;
    r.Inject(later);
    EXPECT_EQ(later.constructs, 1);
    EXPECT_EQ(later.clock, r.Resolve<Clock>());
}

TEST(Container, FailuresNameTheMissingTypeAndWhoAsked) {
    ContainerBuilder builder;
    builder.Register<NeedsProfile>();
    // Registered without its int. Journal and Clock are present and Profile is optional for it, so
    // the int is the one thing that can fail.
    builder.Register<Balance>();
    AddJournal(builder);
    builder.Register<Clock>();
    Scope scope = Scope::Build(std::move(builder));
    Resolver& r = scope.GetResolver();

    struct Case {
        std::function<void()> resolve;
        std::string message;
    };
    WidgetNeedsProfile widget;
    const std::vector<Case> cases = {
        {[&] { r.Resolve<Profile>(); }, "Cannot resolve 'Profile': nothing is registered under it."},
        {[&] { r.Resolve<NeedsProfile>(); },
         "Cannot resolve 'Profile' for 'NeedsProfile': nothing is registered under it."},
        {[&] { r.Inject(widget); },
         "Cannot resolve 'Profile' for 'WidgetNeedsProfile': nothing is registered under it."},
        {[&] { r.Resolve<Balance>(); },
         "No value given for the 'int' parameter of 'Balance': a plain value must be given at registration."},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveError(c.resolve), c.message);

    try {
        r.Resolve<NeedsProfile>();
    } catch (const ResolveException& error) {
        // The same facts as in the message, as separate values, so that a caller need not parse
        // the text.
        EXPECT_EQ(error.Missing(), "Profile");
        EXPECT_EQ(error.Requester(), "NeedsProfile");
    }
}

namespace {
// Declared ahead so that Chicken's list can name it. Each of the two needs the other in its
// constructor, so neither can be made first.
struct Egg;
struct Chicken {
    using Inject = Engine::Deps<Egg>;
    explicit Chicken(std::shared_ptr<Egg>) {}
};
struct Egg {
    using Inject = Engine::Deps<Chicken>;
    explicit Egg(std::shared_ptr<Chicken>) {}
};
}  // namespace

TEST(Container, ADependencyCycleThrowsWithTheChain) {
    ContainerBuilder builder;
    builder.Register<Chicken>();
    builder.Register<Egg>();
    Scope scope = Scope::Build(std::move(builder));
    // The chain starts at the type asked for and ends where it repeats: Chicken needs Egg, which
    // needs the Chicken still being made.
    EXPECT_THAT(ResolveError([&] { scope.GetResolver().Resolve<Chicken>(); }),
                HasSubstr("Circular dependency: Chicken -> Egg -> Chicken"));
}

namespace {
struct IState {
    virtual ~IState() = default;
    virtual std::string Id() const = 0;
};
// Each number gives a type of its own, so several can be registered under IState and told apart by
// Id.
template <int N>
struct State : IState {
    std::string Id() const override { return "state" + std::to_string(N); }
};
std::vector<std::string> Ids(const std::vector<std::shared_ptr<IState>>& states) {
    std::vector<std::string> ids;
    for (const auto& state : states) ids.push_back(state->Id());
    return ids;
}

// Lives in the parent and asks for a clock: it must get the parent's, whatever the child registers.
struct ParentService {
    using Inject = Engine::Deps<Engine::Optional<Clock>>;
    explicit ParentService(std::shared_ptr<Clock> clock) : clock(std::move(clock)) {}
    std::shared_ptr<Clock> clock;
};
}  // namespace

TEST(Container, ChildScopesFallBackToTheParentAndCollectInRegistrationOrder) {
    ContainerBuilder rootBuilder;
    auto journal = AddJournal(rootBuilder);
    rootBuilder.Register<State<1>>().As<IState>();
    rootBuilder.Register<State<2>>().As<IState>();
    rootBuilder.Register<ParentService>();
    Scope root = Scope::Build(std::move(rootBuilder));

    Scope child = root.CreateChild([](ContainerBuilder& b) {
        b.Register<State<3>>().As<IState>();
        b.Register<Clock>();
    });
    Resolver& r = child.GetResolver();
    // The parent's entries come first, then the child's own; the parent itself does not see
    // state3. A single Resolve in the child takes the last one, state3.
    EXPECT_THAT(Ids(r.ResolveAll<IState>()), ElementsAre("state1", "state2", "state3"));
    EXPECT_THAT(Ids(root.GetResolver().ResolveAll<IState>()), ElementsAre("state1", "state2"));
    EXPECT_EQ(r.Resolve<IState>()->Id(), "state3");
    EXPECT_EQ(r.Resolve<Journal>(), journal) << "falls back to the parent";
    // Asked through the child first, before the root has made it. The child has a Clock and the
    // root has none, so null shows which scope supplied the dependencies; the next line shows that
    // both share the one instance.
    EXPECT_EQ(r.Resolve<ParentService>()->clock, nullptr) << "a parent's instance is built from the parent";
    EXPECT_EQ(r.Resolve<ParentService>(), root.GetResolver().Resolve<ParentService>());
    EXPECT_EQ(r.Resolve<Clock>()->journal, journal) << "a child's instance sees the parent's services";
}

namespace {
// Its name arrives as a plain string parameter, which lets one type be registered several times
// and told apart in the journal. The name "failing" makes Start throw, after it has logged that it
// ran.
struct Starter : Engine::IStartable {
    using Inject = Engine::Deps<Journal, std::string>;
    Starter(std::shared_ptr<Journal> journal, std::string name) : journal(std::move(journal)), name(std::move(name)) {
        this->journal->Add(this->name + " made");
    }
    void Start() override {
        journal->Add(name + " started");
        if (name == "failing") throw std::runtime_error("start-up broke");
    }
    std::shared_ptr<Journal> journal;
    std::string name;
};

// Waits for `gate`, then fails when its name says so.
struct AsyncStarter : Engine::IAsyncStartable {
    using Inject = Engine::Deps<Journal, std::string>;
    AsyncStarter(std::shared_ptr<Journal> journal, std::string name)
        : journal(std::move(journal)), name(std::move(name)) {}
    // Everything up to the co_await runs while the scope is being built; the rest runs once the
    // test completes the gate. The token is kept so that a test can watch its cancellation, but
    // the wait itself does not observe it, so a cancelled start-up still ends only through the
    // gate.
    Engine::Task<> StartAsync(Engine::CancellationToken token) override {
        journal->Add(name + " async started");
        this->token = token;
        co_await gate.Task();
        if (name == "async failing") throw std::runtime_error("async start-up broke");
        journal->Add(name + " async finished");
    }
    std::shared_ptr<Journal> journal;
    std::string name;
    Engine::TaskCompletionSource<> gate;
    Engine::CancellationToken token;
};

struct IController {
    virtual ~IController() = default;
};
// Implements neither start-up interface, so registering it as an entry point gives the container
// nothing to start.
struct Controller : IController {
    using Inject = Engine::Deps<Journal>;
    explicit Controller(std::shared_ptr<Journal> journal) { journal->Add("controller made"); }
};

// Collects the messages of failures that nobody awaited, for as long as it lives, and then puts
// the previous handler back. The handler captures `this`, so the object must stay where it is;
// tests declare it before the scope, so that it is destroyed after it.
class UnobservedFailures {
public:
    UnobservedFailures() {
        _previous = Engine::SetUnobservedFailureHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                messages.push_back(e.what());
            }
        });
    }
    ~UnobservedFailures() { Engine::SetUnobservedFailureHandler(std::move(_previous)); }
    std::vector<std::string> messages;

private:
    Engine::UnobservedFailureHandler _previous;
};
}  // namespace

TEST(Container, BuildCallbacksRunOnceThenStartUpsThenAsynchronousStartUpsInRegistrationOrder) {
    UnobservedFailures failures;
    ContainerBuilder builder;
    auto journal = AddJournal(builder);
    builder.RegisterEntryPoint<AsyncStarter>().WithParameter<std::string>(std::string("async failing")).AsSelf();
    builder.RegisterEntryPoint<Starter>().WithParameter<std::string>(std::string("first")).AsSelf();
    builder.RegisterBuildCallback([journal](Resolver&) { journal->Add("callback 1"); });
    builder.RegisterEntryPoint<Controller>().As<IController>();
    builder.RegisterEntryPoint<Starter>().WithParameter<std::string>(std::string("failing"));
    builder.RegisterBuildCallback(
        [journal](Resolver& r) { journal->Add("callback 2 sees " + r.Resolve<Starter>()->name); });
    builder.RegisterEntryPoint<AsyncStarter>().WithParameter<std::string>(std::string("async ok"));
    builder.RegisterEntryPoint<Starter>().WithParameter<std::string>(std::string("last"));
    Scope scope = Scope::Build(std::move(builder));
    Resolver& r = scope.GetResolver();

    // Callbacks run before entry points are made. Callback 2 resolves Starter and gets the latest
    // registration, so "last" is made early, yet it is started only in its turn. The throw from
    // "failing" is reported and does not keep "last" from starting. The asynchronous start-ups
    // follow all the others, although "async failing" was registered first.
    EXPECT_THAT(journal->lines, ElementsAre("callback 1", "last made", "callback 2 sees last", "first made",
                                            "first started", "failing made", "failing started", "last started",
                                            "async failing async started", "async ok async started"));
    EXPECT_THAT(failures.messages, ElementsAre("start-up broke"));

    auto asyncStarters = r.ResolveAll<AsyncStarter>();
    ASSERT_EQ(asyncStarters.size(), 2u);
    journal->lines.clear();
    // Completing a gate resumes the waiting start-up within the call, so its outcome can be
    // checked straight away. The first one throws instead of logging, which is why only "async ok"
    // has a line.
    asyncStarters[0]->gate.TrySetResult();
    asyncStarters[1]->gate.TrySetResult();
    EXPECT_THAT(journal->lines, ElementsAre("async ok async finished"));
    EXPECT_THAT(failures.messages, ElementsAre("start-up broke", "async start-up broke"));

    journal->lines.clear();
    r.Resolve<IController>();
    EXPECT_THAT(journal->lines, ElementsAre("controller made")) << "not started, created when first resolved";
    EXPECT_EQ(r.ResolveAll<Starter>().front()->name, "first");

    auto token = asyncStarters[1]->token;
    EXPECT_FALSE(token.IsCancellationRequested());
    scope.Dispose();
    EXPECT_TRUE(token.IsCancellationRequested()) << "an asynchronous start-up stops with its scope";
}

TEST(Container, AnAsynchronousStartUpKeepsItsObjectUntilItEnds) {
    UnobservedFailures failures;
    ContainerBuilder builder;
    auto journal = AddJournal(builder);
    builder.RegisterEntryPoint<AsyncStarter>().WithParameter<std::string>(std::string("slow"));
    Scope scope = Scope::Build(std::move(builder));
    // Held weakly, so that the test does not keep the object alive itself. Once the scope is
    // disposed, the unfinished start-up is what still holds it.
    std::weak_ptr<AsyncStarter> starter = scope.GetResolver().Resolve<AsyncStarter>();
    scope.Dispose();

    ASSERT_FALSE(starter.expired()) << "still awaiting inside its start-up";
    // The temporary from lock() keeps the object, and the gate inside it, alive until the call
    // returns, even though the start-up ends and lets go of it during the call.
    starter.lock()->gate.TrySetResult();
    EXPECT_TRUE(starter.expired());
    EXPECT_THAT(journal->lines, ElementsAre("slow async started", "slow async finished"));
    EXPECT_TRUE(failures.messages.empty());
}

TEST(Container, AFailingBuildCallbackDisposesTheScopeAndReachesTheCaller) {
    ContainerBuilder builder;
    auto journal = AddJournal(builder);
    builder.Register<Clock>();
    // Makes an object before the next callback throws, so that there is something to release.
    // Entry points come after the callbacks, so "never" leaves no line in the journal.
    builder.RegisterBuildCallback([](Resolver& r) { r.Resolve<Clock>(); });
    builder.RegisterBuildCallback([](Resolver&) { throw std::runtime_error("wiring failed"); });
    builder.RegisterEntryPoint<Starter>().WithParameter<std::string>(std::string("never"));
    EXPECT_THROW(Scope::Build(std::move(builder)), std::runtime_error);
    EXPECT_THAT(journal->lines, ElementsAre("Clock made", "Clock gone"));
}

namespace {
// Each number is a separate type with its own line on destruction, to mark its place in the order
// of release.
template <int N>
struct Tag {
    using Inject = Engine::Deps<Journal>;
    explicit Tag(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    ~Tag() { journal->Add("Tag" + std::to_string(N) + " gone"); }
    std::shared_ptr<Journal> journal;
};
}  // namespace

TEST(Container, DisposingAScopeReleasesItsInstancesInReverseOrderOfCreation) {
    ContainerBuilder rootBuilder;
    auto journal = AddJournal(rootBuilder);
    Scope root = Scope::Build(std::move(rootBuilder));

    // Registered in another order than they are resolved below, so the expected result can follow
    // only from the order of creation.
    Scope child = root.CreateChild([](ContainerBuilder& b) {
        b.Register<Tag<1>>();
        b.Register<Balance>().WithParameter<int>(0);
        b.Register<Clock>();
        b.Register<Tag<2>>();
    });
    auto& resolver = child.GetResolver();
    resolver.Resolve<Tag<2>>();
    resolver.Resolve<Balance>();  // makes its clock first
    resolver.Resolve<Tag<1>>();
    journal->lines.clear();
    child.Dispose();

    // Created were Tag2, Clock, Balance, Tag1, and the release runs backwards through that.
    // Balance goes before the Clock it holds, so it can still use its Clock while it is being
    // destroyed.
    EXPECT_THAT(journal->lines, ElementsAre("Tag1 gone", "Balance gone", "Clock gone", "Tag2 gone"));
    EXPECT_TRUE(resolver.IsDisposed());
    // The parent still has a Journal, but a disposed child reports the error instead of falling
    // back to it.
    EXPECT_EQ(ResolveError([&] { resolver.Resolve<Journal>(); }),
              "Cannot resolve 'Journal': its scope has been disposed.");
    EXPECT_EQ(root.GetResolver().Resolve<Journal>(), journal) << "the parent is untouched";
}

namespace {
// The constructor takes 20 ms, long enough for other threads to ask while the first is still
// building the object.
struct Slow : IReader, IWriter {
    static inline std::atomic<int> made{0};
    Slow() {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};
}  // namespace

TEST(Container, ConcurrentResolvesUnderDifferentKeysCreateOneInstance) {
    ContainerBuilder builder;
    builder.Register<Slow>().As<IReader, IWriter>().AsSelf();
    Scope scope = Scope::Build(std::move(builder));
    Resolver& r = scope.GetResolver();
    Slow::made = 0;

    constexpr int threads = 12;
    // Sized in advance, so that each thread writes to an element of its own and no lock is needed.
    std::vector<Slow*> seen(threads);
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            // Spreads the 12 threads evenly, four to each key, so that requests for one object
            // meet under different keys.
            switch (i % 3) {
                case 0:
                    seen[i] = r.Resolve<Slow>().get();
                    break;
                case 1:
                    seen[i] = static_cast<Slow*>(r.Resolve<IReader>().get());
                    break;
                default:
                    seen[i] = static_cast<Slow*>(r.Resolve<IWriter>().get());
                    break;
            }
        });
    }
    // Releases the threads together; without this the first could finish before the last has even
    // started.
    go = true;
    // Joining comes before any reading of `seen`, as it makes the threads' writes visible here.
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(Slow::made, 1);
    for (Slow* s : seen) EXPECT_EQ(s, seen.front());
}
