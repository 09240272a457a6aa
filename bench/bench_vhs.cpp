// What the VHS pass costs: level 1 driven by the autopilot at 1280x720,
// unpaced, the render (GPU finished) measured with the pass off and on in
// alternating blocks of frames, so both see the same stretch of road and
// the same driver state. Also counts the colour targets allocated in
// steady play (target 0).
// Run it under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" bench_vhs
#include "app/GameApp.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/render/VHSFeature.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.vsync = false;
  windowSettings.width = 1280;
  windowSettings.height = 720;
  auto window = engine::SdlWindow::create(windowSettings, &error);
  if (!window) {
    std::fprintf(stderr, "bench_vhs: %s\n", error.c_str());
    return 1;
  }
  const std::string assets = std::string(NEON_SOURCE_DIR) + "/assets";
  auto renderer = engine::GlRenderer::create(std::filesystem::path(assets) / "shaders", &error);
  if (!renderer) {
    std::fprintf(stderr, "bench_vhs: %s\n", error.c_str());
    return 1;
  }
  game::VHSFeature vhs;
  renderer->addFeature(vhs);
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-vhs";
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
  std::vector<double> off, on;
  constexpr int kWarmUp = 60, kBlock = 20, kFrames = 600;
  int steadyAllocations = -1;
  for (int frame = 0; frame < kFrames + kWarmUp; ++frame) {
    const bool withPass = (frame / kBlock) % 2 == 1;
    game::VHSFeature::isEnabled = withPass;
    game.frame(1.0f / 60.0f);
    const auto t0 = Clock::now();
    renderer->render(*game.engine().scene(), size.width, size.height);
    renderer->finish();
    const auto t1 = Clock::now();
    window->swap();
    if (frame == kWarmUp) steadyAllocations = renderer->targetAllocations();
    if (frame < kWarmUp) continue;
    (withPass ? on : off).push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  const double medianOff = median(off), medianOn = median(on);
  std::printf("frames: %d at %dx%d (level 1, autopilot), pass off and on in blocks of %d\n", kFrames,
              size.width, size.height, kBlock);
  std::printf("render, VHS off: median %.3f ms\n", medianOff);
  std::printf("render, VHS on:  median %.3f ms\n", medianOn);
  std::printf("VHS pass: %.3f ms (target at most 1 ms)\n", medianOn - medianOff);
  std::printf("colour targets allocated in steady play: %d (target 0)\n",
              renderer->targetAllocations() - steadyAllocations);
  std::filesystem::remove_all(dataDir);
  return 0;
}
