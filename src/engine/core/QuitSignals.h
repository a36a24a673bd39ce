#pragma once
// The signals that ask a desktop game to quit: SIGINT (Ctrl-C), SIGTERM (a shutdown, `kill`) and SIGHUP
// (the terminal closed, the session logged out). Each takes the same path as closing the window, so the
// game is paused (and saves) before it exits instead of dying where it stands.

namespace Engine {

// Installs the handlers once per process; later calls do nothing. SDL's own handlers are left out. A
// SIGHUP that the process was started ignoring (under nohup) stays ignored.
void InstallQuitSignalHandlers();

// True once per received quit signal (or several arriving together). Safe from any thread.
bool TakeQuitSignal();

// The quit path runs on the main thread, which a signal cannot interrupt: a main thread that is stuck
// would never get there. From this call on, a process still running `seconds` after its first quit
// signal ends itself at once, with one line on stderr and the exit code 128 + the signal's number (what
// a shell reports for a process the signal ended). Later signals neither shorten nor restart that time,
// so a quit save that is under way is never cut short by a second one. Call once, before anything can
// block; later calls do nothing.
void EndSoonAfterQuitSignal(double seconds);

}  // namespace Engine
