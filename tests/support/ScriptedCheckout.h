#pragma once
// The local store's checkout answered from a script: each purchase takes the next decision of the
// queue, at once, or waits for the test to answer it when the queue holds none and holding is on.
// Records what each checkout was asked.

#include "engine/async/TaskCompletionSource.h"
#include "engine/outside/ICheckoutDecider.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

namespace TestSupport {

class ScriptedCheckout final : public Engine::ICheckoutDecider {
public:
    explicit ScriptedCheckout(std::vector<Engine::CheckoutDecision> script = {}, bool holdWhenEmpty = false)
        : _script(script.begin(), script.end()), _hold(holdWhenEmpty) {}

    void Push(Engine::CheckoutDecision decision) { _script.push_back(decision); }

    Engine::Task<Engine::CheckoutDecision> DecideAsync(const Engine::CheckoutRequest& request) override {
        Requests.push_back(request);
        if (_script.empty()) {
            if (_hold) {
                _held = Engine::TaskCompletionSource<Engine::CheckoutDecision>();
                return _held->Task();
            }
            ADD_FAILURE() << "a checkout nobody scripted, for " << request.ProductId;
            return Answer(Engine::CheckoutDecision::Cancel);
        }
        const Engine::CheckoutDecision next = _script.front();
        _script.pop_front();
        return Answer(next);
    }

    // Answers the checkout waiting for the test.
    void AnswerWaiting(Engine::CheckoutDecision decision) {
        ASSERT_TRUE(_held.has_value()) << "no checkout is waiting";
        auto held = *_held;
        _held.reset();
        held.TrySetResult(decision);
    }
    bool IsWaiting() const { return _held.has_value(); }

    std::vector<Engine::CheckoutRequest> Requests;

private:
    static Engine::Task<Engine::CheckoutDecision> Answer(Engine::CheckoutDecision decision) { co_return decision; }

    std::deque<Engine::CheckoutDecision> _script;
    bool _hold = false;
    std::optional<Engine::TaskCompletionSource<Engine::CheckoutDecision>> _held;
};

}  // namespace TestSupport
