# Precompiled headers: the standard library headers that most of our sources pull in, directly or through
# our own headers, are parsed once per tree instead of once per source (a fifth to a quarter of an
# average compile). The first library of cmake/layers.txt precompiles them and every library that links
# it reuses its header; testkit precompiles them with GoogleTest and every test executable reuses that
# (tests/CMakeLists.txt). A reused header needs the same compile flags as its owner's: g++ refuses it
# otherwise, and -Winvalid-pch with -Werror makes that an error instead of a silently slower build.
#
# Only the address-sanitizer tree builds with them (DICEGAME_PRECOMPILED_HEADERS, its preset): with g++
# 12, standard headers read from a precompiled header lose their system-header standing for the
# optimiser's warnings, and its known false -Warray-bounds reports on std::string concatenation then
# become failures under -Werror. They do in the optimised trees and in the thread sanitizer's; the
# address sanitizer's tree builds clean. Should one appear there too, the report names char_traits.h
# "inlined from" a string concatenation of ours: build that tree without them
# (-DDICEGAME_PRECOMPILED_HEADERS=OFF) rather than bending the code around the compiler.
#
# Only headers nearly every source includes belong here: loading a precompiled header costs every source
# time in proportion to its size, so a header that only some sources use (JSON, SDL, GoogleMock) slows
# the others down more than it speeds those up. They are named in angle brackets, so that the generated
# cmake_pch.hxx names no folder of the checkout and a clone in another folder is still served by the
# compiler cache.
set(DICEGAME_PRECOMPILED_STD
    <algorithm> <any> <atomic> <chrono> <cmath> <coroutine> <cstddef> <cstdint> <filesystem> <functional>
    <map> <memory> <mutex> <optional> <random> <span> <string> <thread> <typeindex> <utility> <variant>
    <vector>)
