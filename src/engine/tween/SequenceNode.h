#pragma once
// A sequence: a timeline of tweens, nested sequences, intervals and callbacks, each placed at a time.
// Children are moved in time order when time runs forward and in reverse order when it runs backward,
// so chained steps on one property always leave it as the later step says.

#include "engine/tween/TweenNode.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class SequenceNode final : public TweenNode {
public:
    explicit SequenceNode(TweenManager* manager);

    bool IsSequence() const override { return true; }

    // Places a fresh child at `at` seconds (its own delay is added to that). False when the child cannot
    // be placed (already placed, started, dead, this sequence itself or one of its ancestors).
    bool Place(const std::shared_ptr<TweenNode>& child, double at);
    void PlaceCallback(std::function<void()> callback, double at);
    void AddInterval(double seconds);

    // The end of the last step: where Append places.
    double BuildEnd() const { return _buildEnd; }
    // Where the last step added was placed: where Join places.
    double LastInsert() const { return _lastInsert; }
    bool Contains(const TweenNode* node) const;
    bool HasTarget(const void* key) const;

protected:
    void Render(int cycle, double a, double b, bool forward, bool fire) override;
    void BeginCycle(int cycle, bool forward) override;
    void OnDie(bool completedRun) override;

private:
    struct Entry {
        std::shared_ptr<TweenNode> node;
        std::function<void()> callback;
        double start = 0.0;
        bool reached = false;
    };
    // Brings every child to sequence time b.
    bool CanTakeSteps() const;
    void MoveChildren(double b, bool forward, bool fire);
    void Insert(Entry entry);

    std::vector<Entry> _entries;  // sorted by start, stable
    double _buildEnd = 0.0;
    double _lastInsert = 0.0;
};

}  // namespace Engine
