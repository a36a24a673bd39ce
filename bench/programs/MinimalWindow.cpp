// The least an SDL program does to show a first frame, timed beside the game: "window software" opens a
// window of the game's size with SDL's software renderer on the window's own surface (as the game's
// software path does), "window accelerated" with the accelerated renderer, "headless" draws into a surface
// in memory on the dummy video driver. It writes "frame" once the frame is presented, then exits.

#include <SDL.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "headless") == 0;
    const bool software = argc > 2 && std::strcmp(argv[2], "software") == 0;
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        window = SDL_CreateWindow("Minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        renderer = window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
                          : nullptr;
    }
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 16, 80, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    [[maybe_unused]] ssize_t written = ::write(STDOUT_FILENO, "frame\n", 6);
    SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
