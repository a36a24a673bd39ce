/*
 * Forwards the chainable building calls to the SequenceNode behind the handle, choosing the time
 * at which each step goes. Append uses the end of what is built so far, Join the time of the last
 * insertion, and Insert the caller's time. The node decides whether a step is accepted.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceNode.h"

namespace Engine {

// Checks IsSequence before the static cast, which verifies nothing itself. A null result turns the
// building calls into no-ops that still return the handle for chaining.
std::shared_ptr<SequenceNode> Sequence::Seq() const {
    auto node = Node();
    if (!node || !node->IsSequence()) return nullptr;
    return std::static_pointer_cast<SequenceNode>(node);
}

namespace {
std::shared_ptr<TweenNode> StepNode(const Tween& step, const std::shared_ptr<TweenNode>& alive) {
    if (!alive) Log::Warning("[Tween] a dead or empty tween cannot be placed in a sequence");
    (void)step;
    return alive;
}
}  // namespace

Sequence& Sequence::Append(const Tween& step) {
    auto seq = Seq();
    auto node = StepNode(step, step.Node());
    if (seq && node) seq->Place(node, seq->BuildEnd());
    return *this;
}

Sequence& Sequence::Join(const Tween& step) {
    auto seq = Seq();
    auto node = StepNode(step, step.Node());
    // LastInsert excludes the last step's own delay. After AppendInterval it is the interval's
    // start: a 1 s step and a 0.5 s interval make Join place at 1, not 1.5.
    if (seq && node) seq->Place(node, seq->LastInsert());
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& step) {
    auto seq = Seq();
    auto node = StepNode(step, step.Node());
    if (seq && node) seq->Place(node, atSeconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto seq = Seq()) seq->AddInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto seq = Seq()) seq->PlaceCallback(std::move(callback), seq->BuildEnd());
    return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> callback) {
    if (auto seq = Seq()) seq->PlaceCallback(std::move(callback), seq->LastInsert());
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (auto seq = Seq()) seq->PlaceCallback(std::move(callback), atSeconds);
    return *this;
}

}  // namespace Engine
