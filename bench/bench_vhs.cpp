// What the VHS pass costs: level 1 driven by the autopilot, unpaced, with
// the pass off and on in alternating blocks of frames, so both see the same
// stretch of road and the same driver state; beside it the bare window (a
// frame that only clears and presents) in the same run. A frame is the
// whole of it: update, render (GPU finished) and present. Prints the
// median frame each way, the time of each labelled part of the render
// (GPU timer queries where the GL has them, and each part finished on its
// own), and the GL objects created and deleted in steady play (target 0).
// Run it under Xvfb:  xvfb-run -a -s "-screen 0 1920x1080x24" bench_vhs [--size WxH]
// and under two cores:  taskset -c 0,1 bench_vhs
#include "app/GameApp.h"
#include "bench/GlBenchWindow.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "game/render/VHSFeature.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int usableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

// The parts of a render as the renderer labelled them, median per label.
struct PartSamples {
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> samples;
  void add(const engine::RenderStats& stats) {
    for (int i = 0; i < stats.partCount; ++i) {
      const engine::RenderStats::PartTime& part = stats.parts[static_cast<std::size_t>(i)];
      if (!part.label) continue;
      if (!samples.count(part.label)) order.push_back(part.label);
      samples[part.label].push_back(part.ms);
    }
  }
  void print(const char* heading) const {
    std::printf("%s", heading);
    for (const std::string& label : order) std::printf("  %s %.3f", label.c_str(), median(samples.at(label)));
    std::printf("\n");
  }
  double of(const std::string& label) const {
    const auto found = samples.find(label);
    return found == samples.end() ? 0.0 : median(found->second);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
        std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "usage: bench_vhs [--size WxH]\n");
    return 2;
  }
  GlBenchWindow gl = openGlBenchWindow("bench_vhs", width, height);
  if (!gl) return 1;
  std::unique_ptr<engine::SdlWindow>& window = gl.window;
  std::unique_ptr<engine::GlRenderer>& renderer = gl.renderer;
  const std::string assets = std::string(NEON_SOURCE_DIR) + "/assets";
  game::VHSFeature vhs;
  renderer->addFeature(vhs);
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-vhs";
  app::Options options;
  options.level = 1;
  options.autopilot = true;
  // The level's own screen: the ad layer's consent dialog would open over
  // the pause and settings screens of a new player, and its UI is not the
  // play screen's.
  options.ads = false;
  options.dataDir = dataDir.string();
  options.assetsDir = assets;
  app::GameApp game(options);
  if (game.start() != 0) return 1;
  const engine::DrawableSize size = window->drawableSize();
  game.services().screen = {size.width, size.height};

  // The bare window: a frame that clears and presents, nothing more.
  engine::Services bareServices;
  engine::Scene bare("Bare", bareServices);
  std::vector<double> bareFrames;
  for (int frame = 0; frame < 200; ++frame) {
    const auto t0 = Clock::now();
    renderer->render(bare, size.width, size.height);
    renderer->finish();
    window->swap();
    if (frame >= 20) bareFrames.push_back(msSince(t0));
  }

  std::vector<double> off, on, updateOn;
  PartSamples partsOff, partsOn;
  constexpr int kWarmUp = 60, kBlock = 20, kFrames = 600;
  engine::gl::GlObjectTally steady;
  for (int frame = 0; frame < kFrames + kWarmUp; ++frame) {
    const bool withPass = (frame / kBlock) % 2 == 1;
    game::VHSFeature::isEnabled = withPass;
    if (frame == kWarmUp) steady = engine::GlRenderer::glObjects();
    const auto t0 = Clock::now();
    game.frame(1.0f / 60.0f);
    const double update = msSince(t0);
    renderer->render(*game.engine().scene(), size.width, size.height);
    renderer->finish();
    window->swap();
    const double whole = msSince(t0);
    if (frame < kWarmUp) continue;
    (withPass ? on : off).push_back(whole);
    if (withPass) updateOn.push_back(update);
    // The timer queries of a block's first frames may tell of the other
    // setting's frames: only the block's second half counts.
    if (frame % kBlock >= kBlock / 2) (withPass ? partsOn : partsOff).add(renderer->stats());
  }
  const engine::gl::GlObjectTally after = engine::GlRenderer::glObjects();
  const bool gpu = renderer->stats().gpuTimed;

  // The same again with every part waiting for the GPU: llvmpipe draws a
  // target's work only when the next target is bound, so its timer queries
  // put the world's cost into the part that follows.
  PartSamples finishedOff, finishedOn;
  renderer->setFinishEachPart(true);
  for (int frame = 0; frame < 200; ++frame) {
    const bool withPass = (frame / kBlock) % 2 == 1;
    game::VHSFeature::isEnabled = withPass;
    game.frame(1.0f / 60.0f);
    renderer->render(*game.engine().scene(), size.width, size.height);
    renderer->finish();
    window->swap();
    (withPass ? finishedOn : finishedOff).add(renderer->stats());
  }

  const double medianOff = median(off), medianOn = median(on);
  std::printf("frames: %d at %dx%d (level 1, autopilot), pass off and on in blocks of %d, %d CPUs\n", kFrames,
              size.width, size.height, kBlock, usableCpus());
  std::printf("bare window (clear, present): median %.3f ms\n", median(bareFrames));
  std::printf("frame, VHS off: median %.3f ms\n", medianOff);
  std::printf("frame, VHS on:  median %.3f ms (target at most 4.5 ms at 1280x720; 60 fps is 16.7 ms)\n",
              medianOn);
  std::printf("  of which update: median %.3f ms\n", median(updateOn));
  std::printf("render parts in ms, %s:\n", gpu ? "GPU timer queries" : "CPU, issuing");
  partsOff.print("  VHS off:");
  partsOn.print("  VHS on: ");
  std::printf("render parts in ms, each part finished on its own:\n");
  finishedOff.print("  VHS off:");
  finishedOn.print("  VHS on: ");
  std::printf("VHS pass: %.3f ms finished on its own, %.3f ms frame on minus off (target at most 1 ms)\n",
              finishedOn.of("VHS"), medianOn - medianOff);
  std::printf("GL objects in steady play: %ld created, %ld deleted (target 0); %ld alive\n",
              after.created - steady.created, after.deleted - steady.deleted, after.live());
  std::filesystem::remove_all(dataDir);
  return 0;
}
