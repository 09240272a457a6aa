// Frame times of the windowed game: level 1 driven by the autopilot for 10 s
// of game time at 1280x720, unpaced, split into the game update and the
// render (GPU finished). Also counts heap allocations made by the update.
// Run it under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" bench_frame
#include "app/GameApp.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

namespace {
// Calls to the replaced operator new below, from whichever thread, raise this one counter; main
// reads it before and after game.frame(), and the difference is that frame's count. Direct malloc
// calls and over-aligned new don't pass through here, so they go uncounted.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would be mistaken for running out of memory, so a zero size
  // asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Nearest rank on a sorted copy, so the caller's frame order stays as it was. With 600 values, p =
// 0.99 gives 0.99 * 599 + 0.5 = 593.51, so index 593. The list must not be empty, as size() - 1
// would wrap, and p must lie in 0 to 1.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

}  // namespace

int main() {
  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.vsync = false;
  auto window = engine::SdlWindow::create(windowSettings, &error);
  if (!window) {
    std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
    return 1;
  }
  const std::string assets = std::string(NEON_SOURCE_DIR) + "/assets";
  auto renderer = engine::GlRenderer::create(std::filesystem::path(assets) / "shaders", &error);
  if (!renderer) {
    std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
    return 1;
  }
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-frame";
  app::Options options;
  options.level = 1;
  options.autopilot = true;
  options.dataDir = dataDir.string();
  options.assetsDir = assets;
  app::GameApp game(options);
  if (game.start() != 0) return 1;
  const engine::DrawableSize size = window->drawableSize();
  game.services().screen = {size.width, size.height};

  using Clock = std::chrono::steady_clock;
  std::vector<double> update, render;
  long updateAllocations = 0;
  long updateFramesWithAllocations = 0;
  constexpr int kWarmUp = 60;
  // The first 60 frames run in full but are not recorded, which leaves the 600 that the printed
  // lines name as a literal.
  for (int frame = 0; frame < 600 + kWarmUp; ++frame) {
    const long before = allocations.load();
    const auto t0 = Clock::now();
    game.frame(1.0f / 60.0f);
    const auto t1 = Clock::now();
    // Taken before the render and the push_back calls below, so their allocations stay out of the
    // update's count.
    const long made = allocations.load() - before;
    renderer->render(*game.engine().scene(), size.width, size.height);
    // Waiting for the GPU here puts the drawing itself, not just the issuing of commands, between
    // t1 and t2.
    renderer->finish();
    const auto t2 = Clock::now();
    // The swap comes after t2, so its cost falls in neither figure.
    window->swap();
    if (frame < kWarmUp) continue;
    update.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    render.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    updateAllocations += made;
    if (made > 0) ++updateFramesWithAllocations;
  }
  std::printf("frames: 600 at %dx%d (level 1, autopilot)\n", size.width, size.height);
  std::printf("update: median %.3f ms, p99 %.3f ms\n", percentile(update, 0.5), percentile(update, 0.99));
  std::printf("render: median %.3f ms, p99 %.3f ms (target median < 4 ms)\n", percentile(render, 0.5),
              percentile(render, 0.99));
  std::printf("update heap allocations: %ld in %ld of 600 frames (target 0)\n", updateAllocations,
              updateFramesWithAllocations);
  // Read once after the loop, so this is the last frame's count, not an average.
  std::printf("draw calls per frame: %d\n", renderer->stats().drawCalls);
  std::filesystem::remove_all(dataDir);
  return 0;
}
