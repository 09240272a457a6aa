// Frame rates of the game's screens in a real window, counted by buffer
// swaps: the menu, the level list, level 1 (VHS pass on) and the transition
// at its end (the portal, the level dissolving, the result screen), each after a warm-up,
// beside a bare window (clear and swap) in the same run. Frames are paced
// to 60 a second as the game paces them; each 1-second bucket's swap count
// and the worst frame are printed beside the target (59 fps in every
// bucket, no frame over 20 ms) with the worst frames over 20 ms one by one
// (where the time between their swaps went, what the renderer did in
// them), and where each screen's frame goes: its
// labelled parts, its UI quads (how many laid from the cache of a UI that
// stands still) and the pixels the UI blends, in windows' worth.
// Run it as a phone stands in here, on two cores under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 bench_screens [SECONDS] [WxH] [SCALE]
// SECONDS per screen (default 10), the window size (default 1280x720) and
// the render scale: a fixed share (default 1) or auto, as the game chooses it.
#include "app/GameApp.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderScale.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/render/VHSFeature.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  std::vector<int> buckets;    // swaps in each whole second
  std::vector<double> frames;  // ms between swaps
  float lowestScale = 1.0f;
  float lastScale = 1.0f;
  std::vector<std::pair<double, std::string>> late;  // each frame over the target: its ms, its line
  int lateCount = 0;
};

constexpr double kLateMs = 20.0;
constexpr int kMostLateLines = 12;

// Where the time between two swaps went, for the frames over the target:
// the game's frame, the render's calls, finishing the drawing (where
// llvmpipe draws the pixels), the pacer's wait and the swap (where Xvfb
// takes the picture), and what the renderer did in it.
struct FrameClock {
  double gameMs = 0.0;
  double renderMs = 0.0;
};
FrameClock frameClock;
const engine::GlRenderer* watchedRenderer = nullptr;

// With SCALE "auto": the render scale follows each frame's busy time (its
// work, the drawing finished and the swap, not the pacer's wait), as in
// the game.
engine::RenderScaleController* autoScale = nullptr;
engine::GlRenderer* scaledRenderer = nullptr;
const engine::Services* gameServices = nullptr;  // the heavy frames the game announces

void followFrameTime(double busySeconds, Figures* figures) {
  if (!autoScale || !scaledRenderer) return;
  if (autoScale->expectHeavyFrames(gameServices && gameServices->heavyFrames) ||
      autoScale->observe(busySeconds, 1.0 / 60.0,
                         scaledRenderer->waitingToBringUp() || scaledRenderer->broughtUpLastFrame()))
    scaledRenderer->setRenderScale(autoScale->scale());
  if (figures) {
    figures->lowestScale = std::min(figures->lowestScale, autoScale->scale());
    figures->lastScale = autoScale->scale();
  }
}

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One frame in the game's order (app/RunLoop.cpp, a window whose swap does
// not wait for the display): the frame's work, its drawing finished, the
// pacer's wait for its slot, then the swap.
struct FrameSteps {
  Clock::time_point started, drawn, waited, swapped;
};
FrameSteps pacedFrame(engine::SdlWindow& window, engine::FramePacer& pacer, float& delta,
                      const std::function<void(float)>& frame, Figures* figures) {
  FrameSteps steps;
  steps.started = Clock::now();
  frame(delta);
  glFinish();
  steps.drawn = Clock::now();
  delta = pacer.endFrame();
  steps.waited = Clock::now();
  window.swap();
  steps.swapped = Clock::now();
  followFrameTime(
      std::chrono::duration<double>((steps.drawn - steps.started) + (steps.swapped - steps.waited)).count(),
      figures);
  return steps;
}

// Runs `frame` paced at 60 a second for `seconds` of wall time (after
// `warmSeconds` not counted), swapping after each; the seconds are counted
// from the last swap of the warm-up.
Figures measure(engine::SdlWindow& window, double warmSeconds, double seconds,
                const std::function<void(float)>& frame) {
  engine::FramePacer pacer(60);
  Figures figures;
  float delta = 1.0f / 60.0f;
  const auto warmEnd =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(warmSeconds));
  auto last = pacedFrame(window, pacer, delta, frame, nullptr).swapped;
  while (last < warmEnd) last = pacedFrame(window, pacer, delta, frame, nullptr).swapped;
  const auto start = last;
  figures.buckets.assign(static_cast<std::size_t>(seconds), 0);
  if (autoScale) figures.lowestScale = figures.lastScale = autoScale->scale();
  for (int index = 0;; ++index) {
    frameClock = {};
    const int allocationsBefore = watchedRenderer ? watchedRenderer->targetAllocations() : 0;
    const engine::GlRenderer::BringUpTally upBefore =
        watchedRenderer ? watchedRenderer->broughtUp() : engine::GlRenderer::BringUpTally{};
    const float scaleBefore = watchedRenderer ? watchedRenderer->renderScale() : 1.0f;
    const FrameSteps steps = pacedFrame(window, pacer, delta, frame, &figures);
    // Half a period early, so that the swaps on their slots fall in the
    // middle of the seconds rather than on their edges.
    const double at = std::chrono::duration<double>(steps.swapped - start).count() - 0.5 / 60.0;
    if (at >= seconds) break;
    ++figures.buckets[static_cast<std::size_t>(std::max(at, 0.0))];
    const double frameMs = msBetween(last, steps.swapped);
    figures.frames.push_back(frameMs);
    last = steps.swapped;
    if (frameMs <= kLateMs) continue;
    ++figures.lateCount;
    char line[400];
    int n = std::snprintf(
        line, sizeof line,
        "             late frame %d at %.2f s: %.1f ms = game %.1f + render %.1f + finish %.1f + wait %.1f + "
        "swap %.1f",
        index, at, frameMs, frameClock.gameMs, frameClock.renderMs,
        msBetween(steps.started, steps.drawn) - frameClock.gameMs - frameClock.renderMs,
        msBetween(steps.drawn, steps.waited), msBetween(steps.waited, steps.swapped));
    const auto add = [&](const char* format, auto... values) {
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), format, values...);
    };
    if (watchedRenderer) {
      const engine::GlRenderer::BringUpTally up = watchedRenderer->broughtUp();
      const int allocations = watchedRenderer->targetAllocations() - allocationsBefore;
      add("; scale %.2f", static_cast<double>(scaleBefore));
      if (allocations) add(", %d targets made", allocations);
      if (up.programs != upBefore.programs || up.meshes != upBefore.meshes)
        add(", %d programs and %d meshes brought up", up.programs - upBefore.programs,
            up.meshes - upBefore.meshes);
      const engine::RenderStats& stats = watchedRenderer->stats();
      if (stats.worldHidden)
        add(", world hidden");
      else if (stats.worldWidth > 0)
        add(", world %dx%d", stats.worldWidth, stats.worldHeight);
      add(", UI %d quads (%d cached)", stats.uiQuads, stats.uiQuadsFromCache);
    }
    figures.late.emplace_back(frameMs, line);
  }
  return figures;
}

void print(const char* name, const Figures& f) {
  std::vector<double> sorted = f.frames;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  const double worst = sorted.empty() ? 0.0 : sorted.back();
  const int worstBucket = f.buckets.empty() ? 0 : *std::min_element(f.buckets.begin(), f.buckets.end());
  long total = 0;
  for (int b : f.buckets) total += b;
  std::printf(
      "%-12s %6.1f fps, worst second %2d (target >= 59), worst frame %5.1f ms (target <= 20), median "
      "%.1f ms\n             buckets:",
      name, f.buckets.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(f.buckets.size()),
      worstBucket, worst, median);
  for (int b : f.buckets) std::printf(" %d", b);
  if (autoScale) std::printf("; render scale %.2f to %.2f", f.lowestScale, f.lastScale);
  std::printf("\n             frames over %.0f ms: %d of %zu\n", kLateMs, f.lateCount, f.frames.size());
  // The worst of them, in the order they came.
  std::vector<double> slowest;
  for (const auto& late : f.late) slowest.push_back(late.first);
  std::sort(slowest.begin(), slowest.end(), std::greater<>());
  const double shownFrom =
      slowest.size() > static_cast<std::size_t>(kMostLateLines) ? slowest[kMostLateLines - 1] : 0.0;
  int shown = 0;
  for (const auto& late : f.late)
    if (late.first >= shownFrom && shown++ < kMostLateLines) std::printf("%s\n", late.second.c_str());
  std::fflush(stdout);
}

// Where a frame's time goes on this screen: 30 frames with each labelled
// part waited for and timed on its own (which costs the frame its
// parallelism, so these are not the frames counted above).
void printParts(engine::SdlWindow& window, engine::GlRenderer& renderer,
                const std::function<void(float)>& frame) {
  renderer.setFinishEachPart(true);
  std::vector<std::pair<std::string, double>> sums;
  constexpr int kFrames = 30;
  for (int i = 0; i < kFrames; ++i) {
    frame(1.0f / 60.0f);
    window.swap();
    const engine::RenderStats& stats = renderer.stats();
    for (int p = 0; p < stats.partCount; ++p) {
      const auto& part = stats.parts[static_cast<std::size_t>(p)];
      auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == part.label; });
      if (it == sums.end())
        sums.emplace_back(part.label, part.ms);
      else
        it->second += part.ms;
    }
  }
  renderer.setFinishEachPart(false);
  std::printf("             parts:");
  for (const auto& [label, ms] : sums) std::printf(" %s %.2f ms", label.c_str(), ms / kFrames);
  const engine::RenderStats& last = renderer.stats();
  std::printf(", %d draw calls; UI %d quads (%d from its cache), blending %.2f windows of pixels\n",
              last.drawCalls, last.uiQuads, last.uiQuadsFromCache,
              last.uiBlendedPixels / (static_cast<double>(window.drawableSize().width) *
                                      static_cast<double>(window.drawableSize().height)));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
  int width = 1280, height = 720;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "bench_screens: the size is WxH, got '%s'\n", argv[2]);
    return 1;
  }
  const bool automatic = argc > 3 && std::string(argv[3]) == "auto";
  const float scale = argc > 3 && !automatic ? static_cast<float>(std::atof(argv[3])) : 1.0f;
  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.width = width;
  windowSettings.height = height;
  windowSettings.vsync = false;
  auto window = engine::SdlWindow::create(windowSettings, &error);
  if (!window) {
    std::fprintf(stderr, "bench_screens: %s\n", error.c_str());
    return 1;
  }
  const engine::DrawableSize size = window->drawableSize();
  if (automatic)
    std::printf("bench_screens: %dx%d, %.0f s per screen after a warm-up, paced at 60, render scale auto\n",
                size.width, size.height, seconds);
  else
    std::printf("bench_screens: %dx%d, %.0f s per screen after a warm-up, paced at 60, render scale %.2f\n",
                size.width, size.height, seconds, static_cast<double>(scale));

  print("bare window", measure(*window, 1.0, seconds, [](float) {
          glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
          glClear(GL_COLOR_BUFFER_BIT);
        }));

  const std::string assets = std::string(NEON_SOURCE_DIR) + "/assets";
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-screens";
  std::filesystem::remove_all(dataDir);
  auto run = [&](std::optional<int> level,
                 const std::function<void(app::GameApp&, engine::GlRenderer&)>& body) {
    auto renderer =
        engine::GlRenderer::create(std::filesystem::path(assets) / "shaders", &error,
                                   {engine::EarlyCompile::WhereItPays, &engine::SdlWindow::glFunction});
    if (!renderer) {
      std::fprintf(stderr, "bench_screens: %s\n", error.c_str());
      std::exit(1);
    }
    game::VHSFeature vhs;
    game::VHSFeature::isEnabled = true;
    renderer->addFeature(vhs);
    // Set up as the game sets it up (app/WindowedGame.cpp): one new program
    // and about 128 KB of new meshes a frame.
    renderer->setNewProgramsPerFrame(1);
    renderer->setMeshBytesPerFrame(128 * 1024);
    renderer->setRenderScale(scale);
    engine::RenderScaleController controller;
    autoScale = automatic ? &controller : nullptr;
    scaledRenderer = renderer.get();
    watchedRenderer = renderer.get();
    app::Options options;
    options.level = level;
    options.autopilot = level.has_value();
    options.ads = false;
    options.dataDir = dataDir.string();
    options.assetsDir = assets;
    app::GameApp game(options);
    if (game.start() != 0) std::exit(1);
    game.services().screen = {size.width, size.height};
    gameServices = &game.services();
    body(game, *renderer);
    gameServices = nullptr;
    autoScale = nullptr;
    scaledRenderer = nullptr;
    watchedRenderer = nullptr;
  };
  auto frameOf = [&](app::GameApp& game, engine::GlRenderer& renderer) {
    return [&game, &renderer, size](float delta) {
      const auto started = Clock::now();
      game.frame(delta);
      const auto played = Clock::now();
      game::VHSFeature::isEnabled = true;  // whatever the saved setting
      if (engine::Scene* scene = game.session().scene()) renderer.render(*scene, size.width, size.height);
      frameClock.gameMs = std::chrono::duration<double, std::milli>(played - started).count();
      frameClock.renderMs = std::chrono::duration<double, std::milli>(Clock::now() - played).count();
    };
  };

  run(std::nullopt, [&](app::GameApp& game, engine::GlRenderer& renderer) {
    // The boot's splash hands over to the menu after 3 s.
    print("menu", measure(*window, 5.0, seconds, frameOf(game, renderer)));
    printParts(*window, renderer, frameOf(game, renderer));
    game::UIManager::openLevelSelect();
    print("level list", measure(*window, 2.0, seconds, frameOf(game, renderer)));
    printParts(*window, renderer, frameOf(game, renderer));
  });
  run(1, [&](app::GameApp& game, engine::GlRenderer& renderer) {
    print("level 1", measure(*window, 2.0, seconds, frameOf(game, renderer)));
    printParts(*window, renderer, frameOf(game, renderer));
    // Driven on to just before the level's end, then its end measured.
    const auto frame = frameOf(game, renderer);
    engine::FramePacer pacer(60);
    float delta = 1.0f / 60.0f;
    const auto giveUp = Clock::now() + std::chrono::seconds(90);
    // Level 1 ends 23.8 s into the drive (autopilot): the portal, the
    // level dissolving and the result screen over it.
    constexpr double kBeforeTheEnd = 23.0;
    while (game.services().time.time < kBeforeTheEnd && Clock::now() < giveUp)
      pacedFrame(*window, pacer, delta, frame, nullptr);
    if (game.services().time.time < kBeforeTheEnd)
      std::printf("transition   level 1 did not reach its end within 90 s\n");
    else {
      print("transition", measure(*window, 0.0, seconds, frame));
      printParts(*window, renderer, frame);
    }
  });
  std::filesystem::remove_all(dataDir);
  return 0;
}
