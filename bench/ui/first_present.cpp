// Preloaded into a program (LD_PRELOAD) to tell when it first shows a frame: the first call of
// SDL_RenderPresent presents, then writes the monotonic clock in nanoseconds to the file named by
// QUORREL_FIRST_PRESENT_FILE. scripts/measure-start-up subtracts the time it started the program.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto present = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static bool presented = false;
  if (present != nullptr) present(renderer);
  if (presented) return;
  presented = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* path = std::getenv("QUORREL_FIRST_PRESENT_FILE");
  if (path == nullptr) return;
  if (std::FILE* out = std::fopen(path, "w")) {
    std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fclose(out);
  }
}
