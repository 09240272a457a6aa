// The boot and the session recording, in a window as a player starts the
// game (run it under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" bench_boot):
//   - every frame's time through the splash and 2 s of the menu after it,
//     frames back to back (no pacer), so the menu's first frame after the
//     load can be set beside the median frame (goal: no longer); each boot a
//     launch of its own, five by default (bench_boot RUNS), and the figures
//     their medians, as one launch alone swings with the machine;
//     `bench_boot --frames` prints one boot's frames around the load instead:
//     each one's draws, what it brought up or uploaded, its UI quads laid
//     from the cache, and its parts' times;
//   - the recording's cost: main-thread CPU per frame of the recorder
//     (goal: at most 5 us) and bytes per minute of play at the pacer's
//     jittering frame times with a player's input (goal: at most 20 KB).
#include "app/CommandLine.h"
#include "app/RunLoop.h"
#include "app/SessionRecorder.h"
#include "app/WindowedGame.h"
#include "engine/input/InputSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

struct BootFigures {
  double firstBoot = -1, bootMedian = 0, bootSlowest = 0;
  double menuMedian = 0, menuSlowest = 0, firstMenu = -1, allMedian = 0, secondMenu = -1;
};

// One boot in this process: every frame's time, back to back.
int bootFrames(BootFigures& out, bool printFrames) {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-boot";
  std::filesystem::remove_all(dataDir);
  app::Options options;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  int status = 0;
  auto run = app::openWindowedGame(options, {}, &status);
  if (!run) return status;
  app::RunParts parts = run->runParts();
  parts.pacer = nullptr;  // back to back: the frames' own cost
  app::RunLoop loop(run->game->session(), parts);
  // Each part waits for the GPU when the frames are printed, so their
  // times tell the parts apart (at some cost to the frame).
  if (printFrames) run->renderer->setFinishEachPart(true);
  std::vector<double> boot, menu;
  double firstMenu = -1;
  double firstBoot = -1;
  game::GameSession& session = run->game->session();
  for (int frame = 0; frame < 180 + 120; ++frame) {
    const auto start = Clock::now();
    if (!loop.frame()) break;
    run->renderer->finish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const bool inMain = session.scene()->name() == "Main";
    // The last splash frames and the menu's first ones, one line each: what
    // was drawn, laid from the UI's cache, brought up or uploaded.
    if (printFrames && (inMain ? menu.size() < 12 : frame >= 174)) {
      const engine::RenderStats& st = run->renderer->stats();
      std::printf(
          "%3d %s %6.2f ms: draws %2d, programs +%d, meshes +%d, UI quads %3d (%3d from the cache), world "
          "%dx%d;",
          frame, inMain ? "menu  " : "splash", ms, st.drawCalls, st.programsBroughtUp, st.meshesUploaded,
          st.uiQuads, st.uiQuadsFromCache, st.worldWidth, st.worldHeight);
      for (int i = 0; i < st.partCount; ++i) std::printf(" %s %.2f", st.parts[i].label, st.parts[i].ms);
      std::printf("\n");
    }
    if (frame == 0) firstBoot = ms;
    if (inMain && firstMenu < 0) {
      firstMenu = ms;
      continue;
    }
    (inMain ? menu : boot).push_back(ms);
  }
  std::vector<double> all = boot;
  all.insert(all.end(), menu.begin(), menu.end());
  out.firstBoot = firstBoot;
  out.bootMedian = median(boot);
  out.bootSlowest = boot.size() > 1 ? *std::max_element(boot.begin() + 1, boot.end()) : 0.0;
  out.menuMedian = median(menu);
  out.menuSlowest = menu.empty() ? 0.0 : *std::max_element(menu.begin(), menu.end());
  out.firstMenu = firstMenu;
  out.secondMenu = menu.empty() ? -1.0 : menu.front();
  out.allMedian = median(all);
  return firstMenu < 0 ? 1 : 0;
}

// A boot in a process of its own, as each launch is (a fresh GL driver):
// its figures on one line.
int bootChild() {
  BootFigures f;
  if (const int status = bootFrames(f, false); status != 0) return status;
  std::printf("%f %f %f %f %f %f %f %f\n", f.firstBoot, f.bootMedian, f.bootSlowest, f.menuMedian,
              f.menuSlowest, f.firstMenu, f.allMedian, f.secondMenu);
  return 0;
}

// Several launches, one after another; each figure is the median of the
// runs', the ratio the median of each run's own ratio.
int bootRuns(int runs) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::vector<BootFigures> all;
  std::vector<double> ratios;
  for (int run = 0; run < runs; ++run) {
    FILE* child = popen((self + " --boot-run 2>/dev/null").c_str(), "r");
    if (!child) return 1;
    BootFigures f;
    const int read =
        std::fscanf(child, "%lf %lf %lf %lf %lf %lf %lf %lf", &f.firstBoot, &f.bootMedian, &f.bootSlowest,
                    &f.menuMedian, &f.menuSlowest, &f.firstMenu, &f.allMedian, &f.secondMenu);
    if (pclose(child) != 0 || read != 8) {
      std::fprintf(stderr, "bench_boot: a boot did not finish (run it under xvfb-run)\n");
      return 1;
    }
    all.push_back(f);
    ratios.push_back(f.firstMenu / f.menuMedian);
  }
  const auto of = [&all](double BootFigures::*field) {
    std::vector<double> values;
    for (const BootFigures& f : all) values.push_back(f.*field);
    return median(values);
  };
  std::printf("boot, frames back to back at 1280x720 (ms), median of %d launches:\n", runs);
  std::printf("  first splash frame:          %7.2f\n", of(&BootFigures::firstBoot));
  std::printf("  splash frames: median %6.2f, slowest %6.2f (preparing Main in slices)\n",
              of(&BootFigures::bootMedian), of(&BootFigures::bootSlowest));
  std::printf("  menu frames:   median %6.2f, slowest %6.2f\n", of(&BootFigures::menuMedian),
              of(&BootFigures::menuSlowest));
  std::printf("  menu's first frame after the load: %6.2f ms\n", of(&BootFigures::firstMenu));
  std::printf("    against the median menu frame: %.2fx, the median of the launches' own (target <= 1.00x)\n",
              median(ratios));
  std::printf("    each launch:");
  for (const double ratio : ratios) std::printf(" %.2f", ratio);
  std::printf("\n    against the median of all frames %5.2f: %.2fx\n", of(&BootFigures::allMedian),
              of(&BootFigures::firstMenu) / of(&BootFigures::allMedian));
  // The second is the one that draws the still screen into the UI cache.
  std::printf("  menu's second frame: %6.2f ms (%.2fx the median menu frame)\n", of(&BootFigures::secondMenu),
              of(&BootFigures::secondMenu) / of(&BootFigures::menuMedian));
  return 0;
}

void recordingCost() {
  const auto folder = std::filesystem::temp_directory_path() / "neon-bench-recording";
  std::filesystem::remove_all(folder);
  engine::InputSystem input;
  app::SessionRecorder recorder(folder, &input, [] { return engine::RecordingHeader{{"hard", "0"}}; });
  recorder.startRecording({game::sessionRecordingProjectKey()});
  std::mt19937 random(42);
  // Ten minutes at 60 frames a second: the pacer's frame times jitter by a
  // few hundred microseconds; a player holds a steering key a second or so
  // at a time, taps a control now and then, and drags a finger at times.
  constexpr int kFrames = 60 * 600;
  const engine::Screen screen{1280, 720, {}};
  double recorderSeconds = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const float delta = static_cast<float>(16667 + static_cast<int>(random() % 600) - 300) / 1e6f;
    const int phase = frame % 240;
    if (phase == 0) input.handle(engine::KeyDown{engine::Key::D});
    if (phase == 70) input.handle(engine::KeyUp{engine::Key::D});
    if (phase == 120) input.handle(engine::KeyDown{engine::Key::A});
    if (phase == 170) input.handle(engine::KeyUp{engine::Key::A});
    if (frame % 1800 == 900) input.handle(engine::TouchDown{0, {640, 600}});
    if (frame % 1800 > 900 && frame % 1800 < 960)
      input.handle(engine::TouchMove{0, {640.0f + static_cast<float>(frame % 1800 - 900) * 3.0f, 600}});
    if (frame % 1800 == 960) input.handle(engine::TouchUp{0, {820, 600}});
    const auto start = Clock::now();
    recorder.endFrame(delta, screen, false);
    recorderSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  recorder.flush();
  const double bytes = static_cast<double>(std::filesystem::file_size(recorder.file()));
  std::printf("session recording, 10 minutes of play at jittering 60 fps with input:\n");
  std::printf("  main-thread CPU per frame (frame end, chunk and write): %.2f us (target <= 5)\n",
              recorderSeconds / kFrames * 1e6);
  std::printf("  size: %.1f KB per minute (target <= 20)\n", bytes / 1024.0 / 10.0);
  std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--boot-run") == 0) return bootChild();
  if (argc == 2 && std::strcmp(argv[1], "--frames") == 0) {
    BootFigures f;
    return bootFrames(f, true);
  }
  recordingCost();
  return bootRuns(argc == 2 ? std::max(1, std::atoi(argv[1])) : 5);
}
