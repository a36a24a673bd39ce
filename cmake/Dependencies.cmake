# Every library comes from Debian's packages (scripts/setup-deps installs them).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
# Dear ImGui for the debug panel; Debian ships it as a static library without the renderer backends.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(OpenSSL 3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(msgpack REQUIRED CONFIG)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(Threads REQUIRED)

find_file(DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
find_file(DEJAVU_SANS_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)

add_library(dicegame_deps INTERFACE)
target_link_libraries(dicegame_deps INTERFACE
    PkgConfig::SDL2 PkgConfig::LZ4 OpenSSL::Crypto nlohmann_json::nlohmann_json fmt::fmt CLI11::CLI11
    msgpackc-cxx ICU::uc ICU::i18n Threads::Threads)
target_compile_definitions(dicegame_deps INTERFACE MSGPACK_NO_BOOST)
add_library(dicegame::deps ALIAS dicegame_deps)
