// The bare window bench_startup compares the game with: a program that links
// SDL2 alone, opens a window with the GL context the game asks for, clears
// it once, swaps, and writes one byte to the pipe FD it is given; with
// FRAMES, it goes on clearing and swapping that many frames (bench_memory's
// floor, where the driver's buffers for a running window count).
//   bench_bare_window FD [FRAMES]
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: bench_bare_window FD [FRAMES]\n");
    return 2;
  }
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow(
      "bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
      SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  // GL entry points through SDL, so this program needs no GL headers.
  using ClearColor = void (*)(float, float, float, float);
  using Clear = void (*)(unsigned);
  const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  clearColor(0.02f, 0.0f, 0.08f, 1.0f);
  clear(0x00004000u | 0x00000100u);  // GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
  SDL_GL_SwapWindow(window);
  const char byte = 1;
  if (write(std::atoi(argv[1]), &byte, 1) != 1) std::perror("bench_bare_window: write");
  const int frames = argc == 3 ? std::atoi(argv[2]) : 1;
  for (int frame = 1; frame < frames; ++frame) {
    while (SDL_PollEvent(&event)) {
    }
    clear(0x00004000u | 0x00000100u);
    SDL_GL_SwapWindow(window);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
