// Hitches: the frames over 20 ms a player would feel, in the real game in a
// window (run it under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24"
// bench_hitch). Frames back to back at 1/60 s of game time each, every one
// waited out on the GPU, through
//   - the launch: the boot's splash and the menu after it, 5 s of game time;
//   - the menu -> level 1 start transition, and 1 s of level 1 after it;
//   - level 1's end at the portal, the end transition, level 2's start
//     transition and 1 s of level 2.
// Each slow frame is printed with what it did: its draws, the programs it
// brought up, the meshes it uploaded and the parts of its render (target:
// none over 20 ms). Beside them, in the same run, a bare SDL2 window (clear
// and swap) over as many frames: its launch to its first frame and its mean
// frame, the floor of this machine at this moment.
#include "app/CommandLine.h"
#include "app/RunLoop.h"
#include "app/WindowedGame.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "game/level/MapManager.h"
#include "game/vehicle/Car.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kHitchMs = 20.0;
// A loaded machine (other work on the same cores) slows every frame; a
// spike is a frame over 20 ms and over twice the median of the frames just
// before it: the frames to look at whatever the load.
constexpr std::size_t kRecentFrames = 15;

struct Phase {
  const char* name;
  int frames = 0;
  int hitches = 0;
  double slowest = 0.0;
  std::vector<double> times;
  int meshes = 0;
  std::size_t meshBytes = 0, mostMeshBytes = 0;
  int programs = 0, mostPrograms = 0;
  struct Slow {
    double ms;
    std::string what;
  };
  std::vector<Slow> slow;  // what each spike did
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

class Runner {
 public:
  Runner(app::WindowedGame& run, app::RunLoop& loop) : run_(run), loop_(loop) {}

  // One frame; false when the run ended.
  // One frame; `first` (a player's action, or the portal's contact that
  // comes inside a physics step) is done and timed as part of it.
  bool frame(Phase& phase, const std::function<void()>& first = {}) {
    const engine::GlRenderer::BringUpTally before = run_.renderer->broughtUp();
    const auto start = Clock::now();
    if (first) first();
    if (!loop_.frame()) return false;
    run_.renderer->finish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ++index_;
    ++phase.frames;
    const engine::GlRenderer::BringUpTally after = run_.renderer->broughtUp();
    phase.meshes += after.meshes - before.meshes;
    phase.meshBytes += after.meshBytes - before.meshBytes;
    phase.mostMeshBytes = std::max(phase.mostMeshBytes, after.meshBytes - before.meshBytes);
    phase.programs += after.programs - before.programs;
    phase.mostPrograms = std::max(phase.mostPrograms, after.programs - before.programs);
    phase.times.push_back(ms);
    phase.slowest = std::max(phase.slowest, ms);
    const double typical = median(recent_);
    recent_.push_back(ms);
    if (recent_.size() > kRecentFrames) recent_.erase(recent_.begin());
    if (ms <= kHitchMs) return true;
    ++phase.hitches;
    if (typical == 0.0 || ms <= 2.0 * typical) return true;
    const engine::RenderStats& stats = run_.renderer->stats();
    const engine::Scene* scene = run_.game->session().scene();
    char line[512];
    int at = std::snprintf(line, sizeof line,
                           "frame %4d  %6.1f ms  scene %-4s  programs up %d, meshes up %d (%.0f KB); last "
                           "render: %d draws, %d left out",
                           index_, ms, scene ? scene->name().c_str() : "-", after.programs - before.programs,
                           after.meshes - before.meshes,
                           static_cast<double>(after.meshBytes - before.meshBytes) / 1024.0, stats.drawCalls,
                           stats.skippedDraws);
    for (int i = 0; i < stats.partCount && at > 0 && at < static_cast<int>(sizeof line); ++i)
      at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), ", %s %.1f",
                          stats.parts[static_cast<std::size_t>(i)].label,
                          stats.parts[static_cast<std::size_t>(i)].ms);
    phase.slow.push_back({ms, line});
    return true;
  }

  bool frames(Phase& phase, int count) {
    for (int i = 0; i < count; ++i)
      if (!frame(phase)) return false;
    return true;
  }

  bool whileAnimating(Phase& phase) {
    for (int guard = 0;
         guard < 60 * 20 && game::MapManager::instance && game::MapManager::instance->animating; ++guard)
      if (!frame(phase)) return false;
    return true;
  }

 private:
  app::WindowedGame& run_;
  app::RunLoop& loop_;
  int index_ = 0;
  std::vector<double> recent_;
};

void printPhase(const Phase& phase) {
  for (const Phase::Slow& slow : phase.slow) std::printf("  %-8s spike %s\n", phase.name, slow.what.c_str());
  std::printf(
      "  %-8s %4d frames, median %6.2f ms, slowest %6.2f ms; over 20 ms: %d (target 0), spikes: %zu\n",
      phase.name, phase.frames, median(phase.times), phase.slowest, phase.hitches, phase.slow.size());
  std::printf(
      "  %-8s brought up %d programs (at most %d in a frame), %d meshes of %.0f KB (at most %.0f KB in a "
      "frame)\n",
      phase.name, phase.programs, phase.mostPrograms, phase.meshes,
      static_cast<double>(phase.meshBytes) / 1024.0, static_cast<double>(phase.mostMeshBytes) / 1024.0);
}

// The bare window prints nothing: its first frame is timed by the byte it
// writes to the pipe, the rest by its exit.
struct Bare {
  double firstMs = -1.0;  // fork to its first frame shown
  double totalMs = -1.0;  // the whole run of `frames` frames
};

Bare bareWindow(int frames) {
  Bare bare;
  int fds[2];
  if (pipe(fds) != 0) return bare;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const std::string count = std::to_string(frames);
    execl(NEON_BARE_WINDOW, NEON_BARE_WINDOW, fd.c_str(), count.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char byte = 0;
  if (read(fds[0], &byte, 1) == 1)
    bare.firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  bare.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return bare;
}

}  // namespace

int main() {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-hitch";
  std::filesystem::remove_all(dataDir);
  app::Options options;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  int status = 0;
  const auto opened = Clock::now();
  auto run = app::openWindowedGame(options, {}, &status);
  if (!run) return status;
  const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
  app::RunParts parts = run->runParts();
  parts.pacer = nullptr;  // back to back at 1/60 s: each frame's own cost
  app::RunLoop loop(run->game->session(), parts);
  Runner runner(*run, loop);

  std::printf("hitches, frames over %.0f ms at 1280x720, back to back, each waited out on the GPU:\n",
              kHitchMs);
  Phase launch{"launch"}, toLevel{"menu->1"}, between{"1->2"};
  bool ok = runner.frames(launch, 5 * 60);
  ok = ok && runner.frame(toLevel, [] { game::MapManager::selectLevel(0); }) &&
       runner.whileAnimating(toLevel) && runner.frames(toLevel, 60);
  ok = ok && runner.frame(between, [] {
    game::Car::endLevel();
    game::MapManager::EndLevel();
  }) && runner.whileAnimating(between);
  ok = ok &&
       runner.frame(between,
                    [] {
                      if (game::MapManager::instance) game::MapManager::instance->nextLevel();
                    }) &&
       runner.whileAnimating(between) && runner.frames(between, 60);
  const int gameFrames = launch.frames + toLevel.frames + between.frames;
  run.reset();
  std::printf("window and game opened in %.0f ms before the first frame\n", openMs);
  printPhase(launch);
  printPhase(toLevel);
  printPhase(between);
  const Bare bare = bareWindow(gameFrames);
  std::printf(
      "  bare window (clear + swap): %d frames, first shown %.0f ms after its launch, %.3f ms a frame\n",
      gameFrames, bare.firstMs, (bare.totalMs - bare.firstMs) / std::max(gameFrames - 1, 1));
  std::filesystem::remove_all(dataDir);
  return ok ? 0 : 1;
}
