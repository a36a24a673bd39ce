#pragma once

// Where the build put the game and its tools, and where the checkout is. They come from one generated
// source file rather than compile definitions, so that no other compile line names the checkout's folder
// and a fresh clone's build is served by the compiler cache.
namespace TestPaths {

const char* SourceDir();   // the checkout's root
const char* Executable();  // the game
const char* SoundSynth();  // the build-time sound synthesiser
const char* AssetDir();    // the build's copy of the assets, with the fonts and synthesised clips
const char* ProgramDir();  // the tests' own programs (tests/<folder>/programs/X.cpp -> X)

}  // namespace TestPaths
