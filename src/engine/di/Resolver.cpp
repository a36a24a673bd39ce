/*
 * Looks up, creates, injects and releases the instances of one scope. A lookup climbs the parent
 * chain to a binding, and the resolver that owns the registration then creates the instance under
 * that registration's lock. A per-thread stack of frames runs alongside creation and injection;
 * error messages take the requester from it, and cycles are found in it. Finished instances are
 * listed in order of completion, which disposal walks backwards.
 */
#include "engine/di/Resolver.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Engine {

namespace DiDetail {

namespace {
// One step in progress on this thread. The registration is null when an existing object is being
// injected; such a frame lends its name to messages but can never match in the cycle search.
struct Frame {
    std::string name;
    const Registration* registration;
};
thread_local std::vector<Frame> t_frames;
}  // namespace

RequesterFrame::RequesterFrame(std::string name, const Registration* registration) {
    t_frames.push_back({std::move(name), registration});
}

RequesterFrame::~RequesterFrame() {
    t_frames.pop_back();
}

std::string CurrentRequester() {
    return t_frames.empty() ? std::string() : t_frames.back().name;
}

void ThrowNoValueGiven(const std::string& valueType) {
    std::string requester = CurrentRequester();
    throw ResolveException("No value given for the '" + valueType + "' parameter of '" + requester +
                               "': a plain value must be given at registration.",
                           valueType, requester);
}

namespace {
// The chain of registrations being built on this thread, when `registration` is already among them.
std::string FindCycle(const Registration& registration) {
    // The search runs from the outermost frame, so the chain starts at the repeated registration
    // and leaves out whoever asked for it. If A needs B and B needs A, the frames are A, B when A
    // is asked for again, giving "A -> B -> A".
    auto it = std::find_if(t_frames.begin(), t_frames.end(),
                           [&](const Frame& frame) { return frame.registration == &registration; });
    if (it == t_frames.end()) return {};
    std::string chain;
    for (; it != t_frames.end(); ++it) chain += it->name + " -> ";
    return chain + registration.name;
}
}  // namespace

}  // namespace DiDetail

Resolver::Resolver(std::vector<std::unique_ptr<DiDetail::Registration>> registrations, std::shared_ptr<Resolver> parent)
    : _registrations(std::move(registrations)), _parent(std::move(parent)) {
    for (auto& registration : _registrations) {
        registration->owner = this;
        // A registration without explicit keys can be resolved by its concrete type.
        if (registration->keys.empty()) registration->AddKey(registration->concrete, registration->self);
        for (const auto& key : registration->keys) _bindings[key.type].push_back({registration.get(), key.cast});
        if (!registration->create) {
            // An existing instance counts as created when its scope is built, before anything the scope makes.
            registration->ready.store(true);
            _created.push_back(registration.get());
        }
    }
}

Resolver::~Resolver() {
    Dispose();
}

Resolver::Binding Resolver::FindBinding(std::type_index key) const {
    // The nearest scope with a binding wins, and within it the last one registered: with X then Y
    // under one key here, Y is returned and the parent is not consulted.
    for (const Resolver* scope = this; scope != nullptr; scope = scope->_parent.get()) {
        auto it = scope->_bindings.find(key);
        if (it != scope->_bindings.end() && !it->second.empty()) return it->second.back();
    }
    return {};
}

void Resolver::ThrowIfDisposed(const std::string& keyName) const {
    if (!_disposed.load()) return;
    std::string requester = DiDetail::CurrentRequester();
    throw ResolveException("Cannot resolve '" + keyName + "'" + (requester.empty() ? "" : " for '" + requester + "'") +
                               ": its scope has been disposed.",
                           keyName, requester);
}

std::shared_ptr<void> Resolver::ResolveKey(std::type_index key, const std::string& keyName, bool required) {
    ThrowIfDisposed(keyName);
    Binding binding = FindBinding(key);
    if (binding.registration == nullptr) {
        if (!required) return nullptr;
        std::string requester = DiDetail::CurrentRequester();
        throw ResolveException("Cannot resolve '" + keyName + "'" +
                                   (requester.empty() ? "" : " for '" + requester + "'") +
                                   ": nothing is registered under it.",
                               keyName, requester);
    }
    // Creation goes to the owner, not to this resolver, so an instance registered in a parent
    // takes its dependencies from the parent's scope even when a child asks first.
    std::shared_ptr<void> instance = binding.registration->owner->Instantiate(*binding.registration);
    if (!instance) {
        if (!required) return nullptr;
        std::string requester = DiDetail::CurrentRequester();
        throw ResolveException("Cannot resolve '" + keyName + "'" +
                                   (requester.empty() ? "" : " for '" + requester + "'") +
                                   ": the component behind it has been destroyed.",
                               keyName, requester);
    }
    // The stored pointer is to the concrete type and may differ from the address of a base, so it
    // must pass through the key's own cast before the caller casts it statically.
    return binding.cast(instance);
}

std::vector<std::shared_ptr<void>> Resolver::ResolveAllKey(std::type_index key, const std::string& keyName) {
    ThrowIfDisposed(keyName);
    std::vector<std::shared_ptr<void>> all;
    CollectAll(key, all);
    return all;
}

void Resolver::CollectAll(std::type_index key, std::vector<std::shared_ptr<void>>& out) {
    if (_parent) _parent->CollectAll(key, out);
    auto it = _bindings.find(key);
    if (it == _bindings.end()) return;
    for (const auto& binding : it->second) {
        // A destroyed component counts as none.
        if (std::shared_ptr<void> instance = Instantiate(*binding.registration)) out.push_back(binding.cast(instance));
    }
}

std::shared_ptr<void> Resolver::Instantiate(DiDetail::Registration& registration) {
    // Fast path without the lock. The acquire pairs with the release store at the end, so a thread
    // that sees ready also sees the stored instance.
    if (registration.ready.load(std::memory_order_acquire)) {
        return registration.IsGone() ? nullptr : registration.instance;
    }

    // Checked before taking the lock: on this thread the lock is already held by the outer step.
    if (std::string cycle = DiDetail::FindCycle(registration); !cycle.empty()) {
        throw ResolveException("Circular dependency: " + cycle + ".", registration.name, DiDetail::CurrentRequester());
    }

    std::lock_guard lock(registration.mutex);
    // Another thread may have finished the instance while this one waited for the lock; without
    // this second look it would be created twice.
    if (registration.ready.load(std::memory_order_acquire)) {
        return registration.IsGone() ? nullptr : registration.instance;
    }
    // After disposal ready is false again, so this check also keeps an existing instance, whose
    // create is empty, from reaching the call below.
    ThrowIfDisposed(registration.name);

    // If create throws, nothing has been stored and ready stays false, so a later resolve tries
    // again. The frame ends with this block, which makes CurrentRequester below name whoever asked
    // for this registration rather than the registration itself.
    std::shared_ptr<void> made;
    {
        DiDetail::RequesterFrame frame(registration.name, &registration);
        made = registration.create(*this, registration);
    }
    if (!made) {
        std::string requester = DiDetail::CurrentRequester();
        throw ResolveException("Cannot resolve '" + registration.name + "'" +
                                   (requester.empty() ? "" : " for '" + requester + "'") +
                                   ": its registration gave no instance.",
                               registration.name, requester);
    }
    registration.instance = made;
    {
        // Recorded only after create has returned. Dependencies made during that call are
        // therefore already in the list, and the reverse walk in Dispose releases this instance
        // before them.
        std::lock_guard createdLock(_createdMutex);
        _created.push_back(&registration);
    }
    registration.ready.store(true, std::memory_order_release);
    return made;
}

void Resolver::InjectGameObject(GameObject& root) {
    ThrowIfDisposed(TypeName<GameObject>());
    // Collected first: a component's Construct may add objects, and those are not ours to inject; and held
    // by handle, since it may also destroy some.
    std::vector<Ref<Component>> components;
    for (Component* component : root.GetComponentsInChildren<Component>(true)) components.emplace_back(component);
    for (const auto& component : components) {
        if (Component* live = component.Get()) Inject(*live);
    }
}

void Resolver::Dispose() {
    // The exchange lets one call through; repeated calls, including the one from the destructor,
    // return here.
    if (_disposed.exchange(true)) return;
    std::vector<DiDetail::Registration*> created;
    {
        std::lock_guard lock(_createdMutex);
        created.swap(_created);
    }
    // Later instances may use earlier ones while they go, so they go first.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        std::shared_ptr<void> doomed;
        {
            // The instance is moved out under the lock but released after it, so a destructor does
            // not run with the registration's mutex held. Only the container's reference is
            // dropped: an object that others still share lives on.
            std::lock_guard lock((*it)->mutex);
            doomed = std::move((*it)->instance);
            (*it)->ready.store(false);
        }
        doomed.reset();
    }
}

}  // namespace Engine
