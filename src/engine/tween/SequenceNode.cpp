/*
 * Plays a timeline of child tweens and callbacks as a single tween. While it is being built, each
 * accepted step goes into a list sorted by start time and may extend `_buildEnd`, which `duration`
 * follows. During play, Render turns the cycle's position into a position and direction on that
 * timeline, and MoveChildren brings the entries there. Callbacks fire only when the timeline
 * itself moves forward; backward moves rewind children silently and re-arm callbacks.
 */
#include "engine/tween/SequenceNode.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Linear leaves the timeline unwarped, so Render can use positions without converting them through
// progress.
SequenceNode::SequenceNode(TweenManager* owner) : TweenNode(owner) {
    ease = Ease::Linear;
}

bool SequenceNode::Contains(const TweenNode* node) const {
    for (const auto& e : _entries) {
        if (e.node.get() == node) return true;
        if (e.node && e.node->IsSequence() && static_cast<const SequenceNode&>(*e.node).Contains(node)) return true;
    }
    return false;
}

bool SequenceNode::HasTarget(const void* key) const {
    if (targetKey == key) return true;
    for (const auto& e : _entries) {
        if (!e.node) continue;
        if (e.node->targetKey == key) return true;
        if (e.node->IsSequence() && static_cast<const SequenceNode&>(*e.node).HasTarget(key)) return true;
    }
    return false;
}

void SequenceNode::Insert(Entry entry) {
    // Equal start times keep their placement order, and MoveChildren relies on the sorting to stop
    // early.
    auto at = std::upper_bound(_entries.begin(), _entries.end(), entry.start,
                               [](double t, const Entry& e) { return t < e.start; });
    _entries.insert(at, std::move(entry));
}

bool SequenceNode::CanTakeSteps() const {
    // A placed sequence's length is already part of its parent's timeline.
    if (startedUp || dead || playedOnce || parent) {
        Log::Warning("[Tween] a sequence takes new steps only before it starts and before it is placed");
        return false;
    }
    return true;
}

bool SequenceNode::Place(const std::shared_ptr<TweenNode>& child, double at) {
    if (!CanTakeSteps()) return false;
    if (!child || child->dead || child->startedUp || child->playedOnce || child->parent || child.get() == this) {
        Log::Warning("[Tween] only a fresh tween that is in no sequence can be placed in a sequence");
        return false;
    }
    // Contains searches nested sequences too, so a cycle through several levels is caught.
    if (child->IsSequence() && static_cast<const SequenceNode&>(*child).Contains(this)) {
        Log::Warning("[Tween] a sequence cannot be placed inside itself");
        return false;
    }
    // An endless child would have no finite length to add to the timeline.
    if (child->loops < 0) {
        Log::Warning("[Tween] a tween looping forever cannot be placed in a sequence; it plays once");
        child->loops = 1;
    }
    at = std::max(at, 0.0);
    // The delay moves into the entry's start. Placed at 2 with a delay of 0.5 and a length of 1,
    // the child starts at 2.5 and the sequence lasts at least 3.5, while `_lastInsert` stays 2 so
    // that a joined step ignores the delay.
    double start = at + std::max(child->delay, 0.0);
    child->delay = 0.0;
    // Marks the child as taken: Place refuses it a second time, and a child sequence accepts no
    // further steps.
    child->parent = this;
    _lastInsert = at;
    _buildEnd = std::max(_buildEnd, start + child->FullDuration());
    duration = _buildEnd;
    Insert(Entry{child, {}, start, false});
    return true;
}

void SequenceNode::PlaceCallback(std::function<void()> callback, double at) {
    if (!CanTakeSteps()) return;
    at = std::max(at, 0.0);
    _lastInsert = at;
    _buildEnd = std::max(_buildEnd, at);
    duration = _buildEnd;
    Insert(Entry{nullptr, std::move(callback), at, false});
}

void SequenceNode::AddInterval(double seconds) {
    if (!CanTakeSteps()) return;
    // An interval has no entry of its own; it only moves the end at which the next appended step
    // lands.
    _lastInsert = _buildEnd;
    _buildEnd += std::max(seconds, 0.0);
    duration = _buildEnd;
}

void SequenceNode::MoveChildren(double b, bool forward, bool fire) {
    double end = duration;
    b = std::min(b, end);
    // Moving backward to 0 (or below) means "before everything": steps placed at 0 are undone too.
    bool beforeAll = b <= 0.0;
    if (forward) {
        // Index loop: a callback may not add entries (the sequence has started), but it may kill us.
        for (size_t i = 0; i < _entries.size() && !dead; ++i) {
            Entry& e = _entries[i];
            if (b < e.start) break;
            if (!e.node) {
                if (!e.reached) {
                    e.reached = true;
                    if (fire) Invoke(e.callback);
                }
                continue;
            }
            // This copy keeps the child alive during Goto, which may run user callbacks.
            auto node = e.node;
            double len = node->FullDuration();
            // Capping at the length lets a large time step finish a child it jumps over: with
            // start 2.5 and length 1, b = 3 gives 0.5 and b = 5 gives 1.
            double local = std::min(b - e.start, len);
            // Skips a child that is already in place. A zero-length child is at 0 both before and
            // after running, so only `completed` tells the two apart.
            if (node->startedUp && node->position == local && (len > 0.0 || node->completed)) continue;
            node->Goto(local, true, fire);
        }
    } else {
        // Goes through the entries last to first, so where several steps drive the same value, the
        // earliest one writes last and its state remains.
        for (size_t i = _entries.size(); i-- > 0 && !dead;) {
            Entry& e = _entries[i];
            if (!e.node) {
                if (b < e.start || beforeAll) e.reached = false;
                continue;
            }
            auto node = e.node;
            if (!node->startedUp) continue;
            double len = node->FullDuration();
            if (len <= 0.0) {
                if (b < e.start || beforeAll) node->Goto(0.0, false, false);
                continue;
            }
            double local = std::clamp(b - e.start, 0.0, len);
            if (node->position == local && local < len) continue;
            node->Goto(local, false, false);
        }
    }
}

void SequenceNode::Render(int cycle, double a, double b, bool forward, bool fire) {
    double d = duration;
    if (d <= 0.0) {
        // With no length, direction alone decides: 0 reaches the steps at the start, and -1 lies
        // before every start, since Place and PlaceCallback clamp starts to 0 or more.
        MoveChildren(forward ? 0.0 : -1.0, forward, fire);
        return;
    }
    // The sequence's own ease warps its time line; yoyo cycles run it backward.
    bool linear = ease == Ease::Linear;  // kept exact: steps placed at a time start right on it
    double ea = linear ? a : d * EasedProgress(a);
    double eb = linear ? b : d * EasedProgress(b);
    // In an odd cycle of length 4, moving from 0 to 1 becomes moving from 4 to 3, so the children
    // run backward.
    if (loopType == LoopType::Yoyo && (cycle % 2) == 1) {
        ea = d - ea;
        eb = d - eb;
    }
    // Direction is taken from the warped positions, since yoyo or a falling ease can reverse it.
    // Without movement, the sequence's own direction is kept.
    bool childForward = forward ? eb >= ea : eb > ea;
    MoveChildren(eb, childForward, fire);
    // A rewinding loop puts its children back at the start, silently, once the cycle reaches its
    // end.
    if (!dead && forward && loopType == LoopType::Rewind && b >= d) MoveChildren(0.0, false, false);
}

void SequenceNode::BeginCycle(int /*cycle*/, bool forward) {
    if (loopType == LoopType::Yoyo) return;  // a yoyo cycle begins where the last one ended
    if (forward) {
        MoveChildren(0.0, false, false);
        for (auto& e : _entries) e.reached = false;
    } else {
        // A cycle entered backward starts from its end, so the children are first brought there
        // without firing callbacks.
        MoveChildren(duration, true, false);
    }
}

void SequenceNode::OnDie(bool completedRun) {
    for (auto& e : _entries) {
        if (e.node) e.node->Die(completedRun);  // a finished step of a killed sequence still completed
    }
}

}  // namespace Engine
