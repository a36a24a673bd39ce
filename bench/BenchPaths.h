#pragma once

// Where the build put the programs the process benchmarks start. They come from one generated source
// file rather than compile definitions, so that no benchmark's compile line names the checkout's folder
// and a fresh clone's build is served by the compiler cache.
namespace BenchPaths {

const char* Executable();     // the game
const char* AppTests();       // the app's test executable; empty when the tests are not built
const char* MinimalWindow();  // the least SDL program that shows a frame

}  // namespace BenchPaths
