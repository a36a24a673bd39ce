/*
 * Keeps the tween nodes in two lists and steps them once per update. Nodes made while Update walks
 * _tweens wait in _added; Compact then merges them and drops nodes that have died or been placed
 * in a sequence. Nodes with a parent are skipped throughout, because their sequence moves them.
 * Callbacks may create or kill tweens at any point, which is why the kill methods work on copies
 * of the lists.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/tween/SequenceNode.h"

#include <algorithm>

namespace Engine {

namespace {
// Live managers, oldest first; Current() is the newest.
std::vector<TweenManager*>& Live() {
    // Built on first use, so a manager created during static initialisation finds it ready. The
    // pointers do not own; each destructor removes its own.
    static std::vector<TweenManager*> live;
    return live;
}
constexpr uint64_t DEFAULT_SEED = 0x7765656e;
}  // namespace

TweenManager::TweenManager() : _random(DEFAULT_SEED) {
    Live().push_back(this);
}

// Both handlers capture the frame or its time by reference, so these must outlive the
// subscriptions, which the destructor resets.
TweenManager::TweenManager(IFrame& frame) : _random(frame.GetRandom().NextU64()) {
    Live().push_back(this);
    Time& time = frame.GetTime();
    _phase = frame.AddPhaseHandler(FramePhase::Tweens,
                                   [this, &time] { Update(time.DeltaTime(), time.UnscaledDeltaTime()); });
    // Last in the frame, after whatever may have started or resumed a tween since the tween phase.
    _frameDemand = frame.AddPhaseHandler(FramePhase::Render, [this, &frame] {
        if (HasRunning()) frame.RequestFrame();
    });
}

bool TweenManager::HasRunning() const {
    auto running = [](const std::shared_ptr<TweenNode>& n) { return !n->dead && !n->parent && !n->paused; };
    return std::any_of(_tweens.begin(), _tweens.end(), running) || std::any_of(_added.begin(), _added.end(), running);
}

TweenManager::~TweenManager() {
    // The handlers go first, so no frame phase can call into a manager that is being torn down.
    _phase.Reset();
    _frameDemand.Reset();
    // Awaiters of tweens still running are told that they were killed, not left waiting.
    KillAll(false);
    _tweens.clear();
    _added.clear();
    std::erase(Live(), this);
}

TweenManager* TweenManager::Current() {
    return Live().empty() ? nullptr : Live().back();
}

Tween TweenManager::Add(std::shared_ptr<TweenNode> node, float duration) {
    // A duration that is not above zero becomes 0, which Goto plays as a single instant step.
    // Update rereads the list size on each pass of its loop, so a node appended to _tweens there
    // would move in the same update; _added holds it back.
    node->duration = duration > 0.f ? duration : 0.0;
    (_updating ? _added : _tweens).push_back(node);
    return Tween(node);
}

Tween TweenManager::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    auto setter = [cb = std::move(onValue)](const float& v) {
        if (cb) cb(v);
    };
    return FromTo<float>(nullptr, std::move(setter), from, to, duration);
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> callback) {
    // The wait is the tween's duration, not its delay, so Elapsed() counts it. The callback is the
    // completion, so a plain kill drops it.
    return Add(std::make_shared<ValueTweenNode<float>>(this, nullptr, nullptr, 0.f), seconds)
        .SetEase(Ease::Linear)
        .OnComplete(std::move(callback));
}

Sequence TweenManager::NewSequence() {
    auto node = std::make_shared<SequenceNode>(this);
    (_updating ? _added : _tweens).push_back(node);
    return Sequence(node);
}

void TweenManager::Advance(TweenNode& node, double dt) {
    node.playedOnce = true;
    if (node.delayElapsed < node.delay) {
        node.delayElapsed += dt;
        if (node.delayElapsed < node.delay) return;
        // Time beyond the delay is not lost: with a delay of 0.5, 0.4 already waited and a step of
        // 0.3, the tween moves by the remaining 0.2.
        dt = node.delayElapsed - node.delay;
        node.delayElapsed = node.delay;
    }
    node.Goto(node.position + dt, true, true);
    // Goto only marks completion; the node dies here, unless a callback has already killed it.
    if (!node.dead && node.completed) node.Die(true);
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    _updating = true;
    for (size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<TweenNode> node = _tweens[i];  // keeps it alive through its own callbacks
        if (node->dead || node->parent) continue;
        // Checked before the pause, so a paused tween also dies once its target is gone.
        if (!node->TargetAlive()) {
            node->Die(false);
            continue;
        }
        if (node->paused) continue;
        double dt = node->timeMode == TimeMode::Unscaled ? unscaledDelta : scaledDelta;
        try {
            Advance(*node, std::max(dt, 0.0));
        } catch (const std::exception& e) {
            // A throwing getter or setter: the tween cannot go on, the others must.
            Log::Exception(e);
            node->Die(false);
        }
    }
    _updating = false;
    Compact();
}

// Must not run while Update walks _tweens by index, since erasing would shift nodes past the
// cursor. That is why KillAll and Kill call it only outside an update.
void TweenManager::Compact() {
    std::erase_if(_tweens, [](const auto& n) { return n->dead || n->parent; });
    for (auto& n : _added) {
        if (!n->dead && !n->parent) _tweens.push_back(std::move(n));
    }
    _added.clear();
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    // Iterates over a copy, because the callbacks of a kill may add tweens to the lists. Those new
    // tweens are not in the copy and survive; a node killed by an earlier callback is skipped and
    // not counted.
    auto all = _tweens;
    all.insert(all.end(), _added.begin(), _added.end());
    for (auto& node : all) {
        if (node->dead || node->parent) continue;
        ++count;
        Tween(node).Kill(complete);
    }
    if (!_updating) Compact();
    return count;
}

int TweenManager::Kill(const void* key, bool complete) {
    if (!key) return 0;
    int count = 0;
    auto all = _tweens;
    all.insert(all.end(), _added.begin(), _added.end());
    for (auto& node : all) {
        // A child is passed over even when its key matches: only the sequence's own key decides
        // whether it is killed.
        if (node->dead || node->parent || node->targetKey != key) continue;
        ++count;
        Tween(node).Kill(complete);
    }
    if (!_updating) Compact();
    return count;
}

bool TweenManager::IsTweening(const void* key) const {
    auto match = [key](const auto& n) { return !n->dead && !n->parent && n->targetKey == key; };
    return key &&
           (std::any_of(_tweens.begin(), _tweens.end(), match) || std::any_of(_added.begin(), _added.end(), match));
}

int TweenManager::ActiveCount() const {
    // Paused tweens and those still in their delay count as well.
    auto alive = [](const auto& n) { return !n->dead && !n->parent; };
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), alive) +
                            std::count_if(_added.begin(), _added.end(), alive));
}

}  // namespace Engine
