/*
 * Owns the loaded scenes and the objects in them, and drives component lifecycles from the frame's
 * phases. Update first works through queued loads and unloads, then runs Start and Update;
 * LateUpdate follows, and the end of the frame carries out queued destroys. Components sit in one
 * registry whose slots are emptied rather than removed, so passes can walk it by index while
 * callbacks change it. Callbacks may destroy nearly anything, so code that calls them keeps Ref
 * handles and tests state again afterwards. Scene handles hold only an id and look up their record
 * on each use.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/scene/ChangeMarks.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Engine {

namespace {
SceneManager* g_current = nullptr;
// The progress a load shows once it reaches the head of the queue, until it is activated.
constexpr float HELD_PROGRESS = 0.9f;
}  // namespace

// ---- Scene handle ----------------------------------------------------------------------------------------

bool Scene::IsValid() const {
    // Ids come from a counter, so a handle to an unloaded scene finds no record instead of picking
    // up a later scene.
    return _manager && _manager->Record(_id) != nullptr;
}
bool Scene::IsLoaded() const {
    // The record can exist while this is false: during the scene's builder, and while listeners
    // hear of its unloading.
    auto* r = _manager ? _manager->Record(_id) : nullptr;
    return r && r->loaded;
}
std::string Scene::Name() const {
    auto* r = _manager ? _manager->Record(_id) : nullptr;
    return r ? r->name : std::string();
}
std::string Scene::Path() const {
    auto* r = _manager ? _manager->Record(_id) : nullptr;
    return r ? r->path : std::string();
}
int Scene::BuildIndex() const {
    auto* r = _manager ? _manager->Record(_id) : nullptr;
    return r ? r->buildIndex : -1;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (auto* r = _manager ? _manager->Record(_id) : nullptr) {
        for (auto& root : r->roots) out.push_back(root.get());
    }
    return out;
}
int Scene::RootCount() const {
    auto* r = _manager ? _manager->Record(_id) : nullptr;
    return r ? static_cast<int>(r->roots.size()) : 0;
}

// ---- construction ----------------------------------------------------------------------------------------

SceneManager* SceneManager::Current() {
    return g_current;
}

SceneManager::SceneManager(IFrame& frame) : _frame(frame) {
    // Current() hands out this single instance, and the destructor clears it so another manager
    // can be made later.
    if (g_current) throw std::logic_error("only one SceneManager may exist at a time");
    g_current = this;
    // The survivors' record has id 0 and is kept outside _scenes, so scene counts, name lookups
    // and the unload loops pass it by.
    _survivors = std::make_unique<SceneRecord>();
    _survivors->id = 0;
    _survivors->name = "DontDestroyOnLoad";
    // An untitled scene exists from the start, giving objects created before any load somewhere to
    // live.
    _activeSceneId = CreateRecord("", -1).id;

    _subscriptions.push_back(frame.AddPhaseHandler(FramePhase::Update, [this] { RunUpdate(); }));
    _subscriptions.push_back(frame.AddPhaseHandler(FramePhase::LateUpdate, [this] { RunLateUpdate(); }));
    _subscriptions.push_back(frame.AddPhaseHandler(FramePhase::EndOfFrame, [this] { RunEndOfFrame(); }));
    _subscriptions.push_back(frame.PauseChanged().Subscribe([this](bool paused) { DeliverPause(paused); }));
    _subscriptions.push_back(frame.Quitting().Subscribe([this] { DeliverQuit(); }));
}

SceneManager::~SceneManager() {
    // The frame handlers capture this, so they go first, before any state they use is torn down.
    _subscriptions.clear();
    // Tear down with callbacks, as a quitting app does: the scenes, then the survivors.
    while (!_scenes.empty()) UnloadRecord(_scenes.front()->id);
    while (!_survivors->roots.empty()) DestroyObjectNow(*_survivors->roots.front());
    // Whoever waits on an unfinished load or unload is let go rather than left suspended forever.
    auto operations = std::move(_operations);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    _operations.clear();
    for (auto& pending : operations) pending.op->Abandon();
    if (g_current == this) g_current = nullptr;
}

// ---- records -------------------------------------------------------------------------------------------

SceneManager::SceneRecord* SceneManager::Record(int id) const {
    if (id == 0) return _survivors.get();
    for (auto& r : _scenes) {
        if (r->id == id) return r.get();
    }
    return nullptr;
}

// Records are held by unique_ptr, so the returned reference survives growth of _scenes and ends
// only when the record is erased.
SceneManager::SceneRecord& SceneManager::CreateRecord(const std::string& path, int buildIndex) {
    auto record = std::make_unique<SceneRecord>();
    record->id = _nextSceneId++;
    record->path = path;
    record->name = path.empty() ? std::string() : SceneNameFromPath(path);
    record->buildIndex = buildIndex;
    _scenes.push_back(std::move(record));
    return *_scenes.back();
}

SceneManager::SceneRecord& SceneManager::ActiveRecord() {
    // The id may be -1, or name a record that is gone; both lead to a new scene below.
    if (auto* r = Record(_activeSceneId); r && r->id != 0) return *r;
    // Everything was unloaded: new objects land in a fresh, untitled scene.
    _activeSceneId = CreateRecord("", -1).id;
    return *Record(_activeSceneId);
}

SceneManager::SceneRecord& SceneManager::TargetRecordForNewRoot() {
    // While a builder runs, new roots belong to the scene being built. If that scene was unloaded
    // meanwhile, the active scene takes them.
    if (_buildTargetSceneId >= 0) {
        if (auto* r = Record(_buildTargetSceneId)) return *r;
    }
    return ActiveRecord();
}

// Finds the list that owns the object: its parent's children or, for a root, the roots of the
// scene its id names.
std::vector<std::unique_ptr<GameObject>>& SceneManager::SiblingsOf(GameObject& object) {
    if (object._parent) return object._parent->_children;
    SceneRecord* record = Record(object._sceneId);
    if (!record) throw std::logic_error("a root object without a scene");
    return record->roots;
}

// Hands ownership to the caller and keeps the order of the remaining siblings. The object's parent
// pointer and scene id are left as they were, so the caller must put it somewhere or let it die.
std::unique_ptr<GameObject> SceneManager::Detach(GameObject& object) {
    auto& siblings = SiblingsOf(object);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
    if (it == siblings.end()) throw std::logic_error("object missing from its parent");
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

// ---- build list --------------------------------------------------------------------------------------

void SceneManager::RegisterScene(std::string path, SceneBuilder builder, std::function<bool()> ready) {
    // Registering a path again without a readiness test drops the earlier one. The path is needed
    // as a key here, so it is moved from only at the end.
    if (ready) {
        _readiness[path] = std::move(ready);
    } else {
        _readiness.erase(path);
    }
    _builders[std::move(path)] = std::move(builder);
}

void SceneManager::SetBuildList(std::vector<std::string> paths) {
    _buildList = std::move(paths);
}

std::string SceneManager::GetScenePathByBuildIndex(int buildIndex) const {
    // An index out of range gives an empty path, which the load methods treat as not found.
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return {};
    return _buildList[static_cast<size_t>(buildIndex)];
}

std::string SceneManager::SceneNameFromPath(const std::string& path) {
    // Takes the file name without its folder and last extension: "levels/Cave.scene" becomes
    // "Cave".
    return std::filesystem::path(path).stem().string();
}

int SceneManager::ResolveBuildIndex(const std::string& path) const {
    // When a path is listed twice, the lowest index wins.
    for (size_t i = 0; i < _buildList.size(); ++i) {
        if (_buildList[i] == path) return static_cast<int>(i);
    }
    return -1;
}

// ---- scene queries -------------------------------------------------------------------------------------

Scene SceneManager::GetActiveScene() const {
    return Scene(this, _activeSceneId);
}
int SceneManager::LoadedSceneCount() const {
    return static_cast<int>(_scenes.size());
}

Scene SceneManager::GetSceneByName(const std::string& name) const {
    // Several scenes may share a name; the first in load order is returned.
    for (auto& r : _scenes) {
        if (r->name == name) return Scene(this, r->id);
    }
    return Scene();
}

Scene SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= LoadedSceneCount()) return Scene();
    return Scene(this, _scenes[static_cast<size_t>(index)]->id);
}

// ---- loading ---------------------------------------------------------------------------------------------

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode) {
    std::string path = GetScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list.");
        return nullptr;
    }
    if (!HasScene(path)) {
        Log::Error("Scene '" + path + "' of the build list has no registered builder.");
        return nullptr;
    }
    return QueueLoad(path, buildIndex);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& pathOrName, LoadSceneMode) {
    std::string path;
    // A full registered path takes precedence. Only then is the argument compared with each path's
    // short name, stopping at the first match.
    if (HasScene(pathOrName)) {
        path = pathOrName;
    } else {
        for (auto& [registered, builder] : _builders) {
            if (SceneNameFromPath(registered) == pathOrName) {
                path = registered;
                break;
            }
        }
    }
    if (path.empty()) {
        Log::Error("Scene '" + pathOrName + "' is not registered.");
        return nullptr;
    }
    return QueueLoad(path, ResolveBuildIndex(path));
}

// Nothing is loaded here. The caller and the queue share the operation, and ProcessSceneOperations
// advances it during an update.
std::shared_ptr<SceneLoadOperation> SceneManager::QueueLoad(const std::string& path, int buildIndex) {
    auto op = std::make_shared<SceneLoadOperation>();
    PendingOperation pending;
    pending.op = op;
    pending.path = path;
    pending.buildIndex = buildIndex;
    _operations.push_back(std::move(pending));
    return op;
}

Scene SceneManager::LoadSceneImmediate(int buildIndex) {
    std::string path = GetScenePathByBuildIndex(buildIndex);
    if (path.empty() || !HasScene(path)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " cannot be loaded.");
        return Scene();
    }
    // Runs at once, ahead of anything queued and without asking the path's readiness test.
    return ActivateScene(path, buildIndex);
}

std::shared_ptr<SceneLoadOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    if (!GetSceneByName(name).IsValid()) {
        Log::Error("Cannot unload scene '" + name + "': no loaded scene has that name.");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    PendingOperation pending;
    pending.op = op;
    pending.unload = true;
    // The name, not the scene, is kept: it is looked up again when the operation's turn comes, as
    // the scene may be gone by then.
    pending.unloadName = name;
    _operations.push_back(std::move(pending));
    return op;
}

void SceneManager::ProcessSceneOperations() {
    // A builder or callback run from the loop below could lead back here; the outer call carries
    // on with whatever was queued.
    if (_processingOperations) return;
    _processingOperations = true;
    // One operation finishes at a time, in the order asked; a held load blocks those behind it.
    while (!_operations.empty()) {
        PendingOperation& head = _operations.front();
        if (head.unload) {
            // Everything needed is copied out before the erase, because head refers into the
            // queue. Erasing before the work runs also lets callbacks queue new operations without
            // disturbing this one.
            auto op = head.op;
            std::string name = head.unloadName;
            _operations.erase(_operations.begin());
            Scene scene = GetSceneByName(name);
            // A scene that has already gone still completes the operation, with an invalid scene
            // as for every unload.
            if (scene.IsValid()) UnloadRecord(scene.Handle());
            op->Complete(Scene());
            continue;
        }
        if (!head.ready) {
            // The scene's content is code, so reading it takes this one frame.
            head.ready = true;
            head.op->_progress = HELD_PROGRESS;
        }
        // Leaving the loop keeps the operation at the head, so the activation flag and the
        // readiness test are asked again on the next update.
        if (!head.op->AllowSceneActivation()) break;
        if (auto gate = _readiness.find(head.path); gate != _readiness.end() && !gate->second()) break;
        auto op = head.op;
        std::string path = head.path;
        int buildIndex = head.buildIndex;
        _operations.erase(_operations.begin());
        Scene scene = ActivateScene(path, buildIndex);
        op->Complete(scene);
    }
    _processingOperations = false;
}

Scene SceneManager::ActivateScene(const std::string& path, int buildIndex) {
    // Taken before the unloading, so by the time listeners of the scene change receive it, this
    // handle no longer resolves.
    Scene previous = GetActiveScene();
    // Single mode: everything but the survivors goes first.
    while (!_scenes.empty()) UnloadRecord(_scenes.front()->id);

    SceneRecord& record = CreateRecord(path, buildIndex);
    record.loaded = false;
    // The id is kept because the record may be unloaded by a listener or the builder; after the
    // build it is looked up again.
    int id = record.id;
    _activeSceneId = id;
    Scene scene(this, id);
    _activeSceneChanged.Invoke(previous, scene);

    // A copy, so that registering this path again from inside the builder does not replace the
    // function while it runs.
    auto builder = _builders.at(path);
    int previousTarget = _buildTargetSceneId;
    _buildTargetSceneId = id;
    try {
        // The scope closes at the end of the try block, before the target is restored. Awake
        // callbacks released by it therefore still create their roots in this scene.
        BuildScope scope(*this);
        builder(scene);
    } catch (...) {
        _buildTargetSceneId = previousTarget;
        throw;
    }
    _buildTargetSceneId = previousTarget;
    // Set before listeners are told, so that IsLoaded is already true for them.
    if (auto* r = Record(id)) r->loaded = true;
    _sceneLoaded.Invoke(scene);
    return scene;
}

void SceneManager::UnloadRecord(int id) {
    SceneRecord* record = Record(id);
    // The survivors' record cannot be unloaded.
    if (!record || id == 0) return;
    while (!record->roots.empty()) DestroyObjectNow(*record->roots.front());
    Scene scene(this, id);
    std::string name = record->name;
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& r) { return r->id == id; });
    // Raised while the handle still resolves, so listeners can read the scene's name and path.
    record->loaded = false;
    _sceneUnloaded.Invoke(scene);
    // Searched again because listeners may have loaded or unloaded scenes, which invalidates the
    // earlier iterator.
    it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& r) { return r->id == id; });
    if (it != _scenes.end()) _scenes.erase(it);
    // The first remaining scene takes over. With none left the id becomes -1, and ActiveRecord
    // creates a scene when one is next needed.
    if (_activeSceneId == id) _activeSceneId = _scenes.empty() ? -1 : _scenes.front()->id;
}

void SceneManager::MarkSurvivor(GameObject& object) {
    // The whole tree moves, since a child cannot outlive the root that owns it.
    GameObject& root = object.Root();
    if (root._sceneId == 0 || root._destroying) return;
    // Detach finds the owning list through the scene id, so the id may change only afterwards.
    std::unique_ptr<GameObject> owned = Detach(root);
    root._sceneId = 0;
    _survivors->roots.push_back(std::move(owned));
}

// ---- lifecycle -----------------------------------------------------------------------------------------

SceneManager::BuildScope::BuildScope(SceneManager& manager) : _manager(manager) {
    ++_manager._buildDepth;
}

SceneManager::BuildScope::~BuildScope() {
    // Scopes may nest; only the outermost one releases the waiting components. This lets Awake see
    // all the objects the build made, whatever their order.
    if (--_manager._buildDepth == 0) _manager.EndBuild();
}

void SceneManager::EndBuild() {
    while (!_pendingActivation.empty()) {
        // The list is taken whole, so components queued by a callback go into a fresh list and are
        // picked up by the next round.
        auto pending = std::move(_pendingActivation);
        _pendingActivation.clear();
        for (auto& ref : pending) {
            Component* c = ref.Get();
            // Components destroyed or switched off during the build are skipped; the latter are
            // activated when their object becomes active.
            if (c && !c->_destroying && c->_gameObject->ActiveInHierarchy()) Activate(*c);
        }
    }
}

int SceneManager::NextKindId() {
    static int next = 0;
    // Each kind takes one bit of a 32-bit mask on the component, so the last usable id is 31.
    if (next >= 32) throw std::logic_error("too many component kinds in registries");
    return next++;
}

// Remembers the answer on the component, so the test runs once per component and kind. Kind 3 uses
// bit 8: _kindsTested says whether it was asked, _kinds what the answer was. The kind's test must
// be set before this is called.
bool SceneManager::IsOfKind(Component& c, int kind) {
    uint32_t bit = 1u << kind;
    if (!(c._kindsTested & bit)) {
        c._kindsTested |= bit;
        if (_kinds[static_cast<size_t>(kind)].test(c)) c._kinds |= bit;
    }
    return (c._kinds & bit) != 0;
}

const std::vector<Component*>& SceneManager::KindItems(int kind, bool (*test)(const Component&)) {
    if (static_cast<size_t>(kind) >= _kinds.size()) _kinds.resize(static_cast<size_t>(kind) + 1);
    KindRegistry& registry = _kinds[static_cast<size_t>(kind)];
    // A list is filled on its first request; from then on LiveChanged keeps it up to date.
    if (!registry.test) {
        // The first question for this kind: the components already live answer it.
        registry.test = test;
        for (Component* c : _registry) {
            if (c && c->_live && !c->_destroying && IsOfKind(*c, kind)) {
                registry.index.emplace(c, registry.items.size());
                registry.items.push_back(c);
            }
        }
    }
    return registry.items;
}

void SceneManager::LiveChanged(Component& c, bool live) {
    ChangeMarks::Structure();
    for (size_t kind = 0; kind < _kinds.size(); ++kind) {
        KindRegistry& registry = _kinds[kind];
        // Kinds that nobody has asked for have no test yet and need no upkeep.
        if (!registry.test || !IsOfKind(c, static_cast<int>(kind))) continue;
        auto it = registry.index.find(&c);
        if (live && it == registry.index.end()) {
            registry.index.emplace(&c, registry.items.size());
            registry.items.push_back(&c);
        } else if (!live && it != registry.index.end()) {
            size_t slot = it->second;
            registry.index.erase(it);
            // Removal fills the gap with the last item instead of shifting. Removing A from [A, B,
            // C] gives [C, B] with C's index set to 0, so the cost stays constant but the list's
            // order is not kept.
            if (slot + 1 != registry.items.size()) {
                registry.items[slot] = registry.items.back();
                registry.index[registry.items[slot]] = slot;
            }
            registry.items.pop_back();
        }
    }
}

void SceneManager::OnComponentAttached(Component& component) {
    // The slot is remembered so that Unregister can clear it without a search.
    component._registryIndex = static_cast<int>(_registry.size());
    _registry.push_back(&component);
    // On an inactive object the component is only registered; its Awake waits until the object
    // becomes active.
    if (component._gameObject->ActiveInHierarchy()) Activate(component);
}

void SceneManager::Activate(Component& c) {
    if (_buildDepth > 0) {
        // During a build nothing runs yet; EndBuild calls this method again for each queued
        // component.
        _pendingActivation.emplace_back(&c);
        return;
    }
    // Awake may destroy this very component, after which c must not be touched.
    Ref<Component> self(&c);
    if (!c._awoken) {
        // Set before the call, so activation from within Awake cannot run it twice. A disabled
        // component gets its Awake too, as _enabled is tested only below.
        c._awoken = true;
        c.Awake();
        if (!self.IsAlive()) return;
    }
    // Awake may have disabled the component, switched off its object or already made it live, so
    // all of it is tested now.
    if (c._enabled && !c._live && !c._destroying && c._gameObject->ActiveInHierarchy()) {
        c._live = true;
        // The kind lists are updated first, so OnEnable already finds the component in them.
        LiveChanged(c, true);
        c.OnEnable();
    }
}

void SceneManager::Deactivate(Component& c) {
    if (!c._live) return;
    // Cleared before the callbacks, so a nested call returns at the test above and OnDisable is
    // not repeated.
    c._live = false;
    LiveChanged(c, false);
    c.StopAllRoutines();
    c.OnDisable();
}

void SceneManager::PropagateActivation(GameObject& root, bool active) {
    // Objects whose own flag is off keep their state; so do their subtrees.
    std::vector<Ref<Component>> affected;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* node = stack.back();
        stack.pop_back();
        // The starting object is exempt from its own flag, because it is the one being switched.
        if (node != &root && !node->_activeSelf) continue;
        for (auto& c : node->_components) affected.emplace_back(c.get());
        // Pushed in reverse so the first child is popped first, which visits parents before
        // children and siblings in order.
        for (auto it = node->_children.rbegin(); it != node->_children.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& ref : affected) {
        Component* c = ref.Get();
        if (!c || c->_destroying) continue;
        // A callback earlier in the walk may have flipped the state again.
        if (c->_gameObject->ActiveInHierarchy() != active) continue;
        if (active) {
            Activate(*c);
        } else {
            Deactivate(*c);
        }
    }
}

void SceneManager::Unregister(Component& c) {
    // Takes a component that is still live out of the kind lists without calling OnDisable.
    if (c._live) {
        c._live = false;
        LiveChanged(c, false);
    }
    if (c._registryIndex >= 0 && c._registryIndex < static_cast<int>(_registry.size()) &&
        _registry[static_cast<size_t>(c._registryIndex)] == &c) {
        // The slot is emptied, not erased: RunUpdate or RunLateUpdate may be walking the registry
        // by index, and erasing would shift the components behind it.
        _registry[static_cast<size_t>(c._registryIndex)] = nullptr;
        ++_registryHoles;
    }
    c._registryIndex = -1;
}

void SceneManager::DestroyObjectNow(GameObject& object) {
    if (object._destroying) return;
    ChangeMarks::Structure();
    std::vector<GameObject*> nodes;
    object.CollectSubtree(nodes, true);
    // Marked before any callback runs, so destroying any object of this subtree from a callback
    // returns at once, and none of them can become a survivor.
    for (auto* node : nodes) node->_destroying = true;

    std::vector<Ref<Component>> components;
    for (auto* node : nodes) {
        for (auto& c : node->_components) components.emplace_back(c.get());
    }
    // Every component is disabled before the first OnDestroy, so no OnDestroy meets a neighbour
    // from the original set that is still live.
    for (auto& ref : components) {
        if (Component* c = ref.Get()) Deactivate(*c);
    }
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c) continue;
        c->_destroying = true;
        c->EndAsyncWork();
        // A component that never had its Awake gets no OnDestroy either.
        if (c->_awoken) c->OnDestroy();
    }
    // Callbacks may have added components or children; everything under the object dies now.
    nodes.clear();
    object.CollectSubtree(nodes, true);
    // All handles are marked dead before any memory is freed, so a Ref used by a destructor
    // already reports its target as gone.
    for (auto* node : nodes) {
        for (auto& c : node->_components) {
            c->_destroying = true;
            Unregister(*c);
            c->MarkDead();
        }
        node->_destroying = true;
        node->MarkDead();
    }
    // Removed from its owner's list first, so that list no longer holds the object while its
    // destructors run.
    std::unique_ptr<GameObject> owned = Detach(object);
    owned.reset();
}

void SceneManager::DestroyComponentNow(Component& c) {
    if (c._destroying) return;
    ChangeMarks::Structure();
    Deactivate(c);
    // Set after OnDisable but before OnDestroy, so a second destroy request from OnDestroy returns
    // at the top.
    c._destroying = true;
    c.EndAsyncWork();
    if (c._awoken) c.OnDestroy();
    Unregister(c);
    c.MarkDead();
    auto& list = c._gameObject->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    // Erasing frees the component, so c must not be used after this. The search comes after the
    // callbacks because they may have changed the list.
    if (it != list.end()) list.erase(it);
}

void SceneManager::QueueDestroy(Object& target) {
    // Held as a Ref, so a target queued twice or destroyed earlier is seen as null when its turn
    // comes.
    _pendingDestroy.emplace_back(&target);
    _frame.RequestFrame();
}

// ---- frame work ------------------------------------------------------------------------------------------

void SceneManager::RunUpdate() {
    // Comes first, so components of a scene activated now are started and updated in this same
    // frame.
    ProcessSceneOperations();
    // Compacts once at least half the slots are empty: 50 holes in 100 slots do, 49 do not. It
    // must not happen inside a walk, since the remaining components change index.
    if (_iterating == 0 && _registryHoles > 0 && _registryHoles * 2 >= static_cast<int>(_registry.size())) {
        std::erase(_registry, nullptr);
        for (size_t i = 0; i < _registry.size(); ++i) _registry[i]->_registryIndex = static_cast<int>(i);
        _registryHoles = 0;
    }
    ++_iterating;
    // Slots added from here on lie past this count, which keeps newly created components out of
    // both passes.
    size_t count = _registry.size();
    // Start for everything that became live before this frame, then Update; components created during
    // these passes wait for the next frame.
    std::vector<Ref<Component>> starting;
    for (size_t i = 0; i < count; ++i) {
        Component* c = _registry[i];
        if (c && c->_live && !c->_started) starting.emplace_back(c);
    }
    for (auto& ref : starting) {
        Component* c = ref.Get();
        // An earlier Start in this loop may have destroyed, disabled or already started this one.
        if (!c || c->_started || !c->_live || c->_destroying) continue;
        c->_started = true;
        c->Start();
    }
    for (size_t i = 0; i < count && i < _registry.size(); ++i) {
        Component* c = _registry[i];
        // Reading the slot afresh skips components removed by an earlier Update. One enabled
        // during these passes has not started yet, so it waits too.
        if (c && c->_live && c->_started && !c->_destroying) c->Update();
    }
    --_iterating;
}

void SceneManager::RunLateUpdate() {
    ++_iterating;
    size_t count = _registry.size();
    // The count is taken anew, but components added since Update have not been started and are
    // passed over.
    for (size_t i = 0; i < count && i < _registry.size(); ++i) {
        Component* c = _registry[i];
        if (c && c->_live && c->_started && !c->_destroying) c->LateUpdate();
    }
    --_iterating;
}

void SceneManager::RunEndOfFrame() {
    // Destroys asked for by OnDestroy callbacks are carried out in the same pass.
    while (!_pendingDestroy.empty()) {
        // Requests made by callbacks collect in the emptied list, and the loop runs again until
        // none are left.
        auto pending = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto& ref : pending) GameObject::DestroyImmediate(ref.Get());
    }
    // A load in progress (or held until its activation is allowed) is checked at every frame.
    if (!_operations.empty()) _frame.RequestFrame();
}

void SceneManager::DeliverPause(bool paused) {
    std::vector<Ref<Component>> targets;
    for (Component* c : _registry) {
        // Tests for Awake rather than for being live, so disabled components on active objects are
        // told as well.
        if (c && c->_awoken && !c->_destroying && c->_gameObject->ActiveInHierarchy()) targets.emplace_back(c);
    }
    for (auto& ref : targets) {
        // An earlier callback may have destroyed a later target; its handle then gives null.
        if (Component* c = ref.Get()) c->OnApplicationPause(paused);
    }
}

void SceneManager::DeliverQuit() {
    std::vector<Ref<Component>> targets;
    for (Component* c : _registry) {
        // The same choice as for a pause: awoken components on active objects, enabled or not.
        if (c && c->_awoken && !c->_destroying && c->_gameObject->ActiveInHierarchy()) targets.emplace_back(c);
    }
    for (auto& ref : targets) {
        if (Component* c = ref.Get()) c->OnApplicationQuit();
    }
}

}  // namespace Engine
