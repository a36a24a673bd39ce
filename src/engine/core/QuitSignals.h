#pragma once
// The signals that ask a desktop game to quit: SIGINT (Ctrl-C), SIGTERM (a shutdown, `kill`) and SIGHUP
// (the terminal closed, the session logged out). Each takes the same path as closing the window, so the
// game is paused (and saves) before it exits instead of dying where it stands.

namespace Engine {

// Installs the handlers once per process; later calls do nothing. SDL's own handlers are left out.
void InstallQuitSignalHandlers();

// True once per received quit signal (or several arriving together). Safe from any thread.
bool TakeQuitSignal();

}  // namespace Engine
