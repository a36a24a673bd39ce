/*
 * Logs its lifecycle calls and pairs the base class's enter and exit, starting no transition of
 * its own.
 */
#include "core/states/LoginState.h"

#include "engine/core/Log.h"

namespace ZAV::Runtime::Core {

void LoginState::OnInitialize() {
    Engine::Log::Info("[FSM] Initialize Login");
}

void LoginState::OnEnter() {
    BaseState::OnEnter();
    Engine::Log::Info("[FSM] Enter Login");
}

void LoginState::OnExit() {
    BaseState::OnExit();
    Engine::Log::Info("[FSM] Exit Login");
}

}  // namespace ZAV::Runtime::Core
