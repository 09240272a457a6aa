// Hitches: the frames over 20 ms a player would feel, in the real game in a
// window (run it under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24"
// bench_hitch). Frames back to back at 1/60 s of game time each, every one
// waited out on the GPU, through every kind of transition:
//   - launch: the boot's splash and the menu after it, 5 s of game time;
//   - play: the menu's Play (the intro, then the last level open, level 1
//     here), its start transition, the tutorial closed and level 1 driven
//     undriven until it leaves the road;
//   - respawn: the car put back at the spawn point, and 1 s after it;
//   - retry: level 1 started again (the loading screen's Retry);
//   - 1->2: level 1's end at the portal, the end transition, level 2's
//     start transition and 1 s of level 2;
//   - skip: level 2 skipped (the rewarded ad's reward), its end and level
//     3's start, and 1 s of level 3;
//   - list: back to the menu, the level list opened and level 11 (the
//     second group's look) started from it, and 1 s of it.
// Each slow frame is printed with what it did: its draws, the programs it
// brought up, the meshes it uploaded, the main thread's own CPU time (what
// the game did on the critical path, apart from the driver's rasteriser
// threads and other work on the machine) and the parts of its render
// (target: none over 20 ms). Beside them, in the same run, a bare SDL2
// window (clear and swap) over as many frames: its launch to its first
// frame and its mean frame, the floor of this machine at this moment. The
// last line sums it up beside the target.
#include "app/CommandLine.h"
#include "app/RunLoop.h"
#include "app/WindowedGame.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/level/MapManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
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
  double slowestCpu = 0.0;  // the main thread's own CPU time, and its frame
  int busiestFrame = 0;
  std::vector<std::pair<double, int>> cpu;  // each frame's main thread, and its number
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

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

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
    const double cpuStart = threadCpuMs();
    if (first) first();
    if (!loop_.frame()) return false;
    run_.renderer->finish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpu = threadCpuMs() - cpuStart;
    phase.cpu.emplace_back(cpu, index_ + 1);
    if (cpu > phase.slowestCpu) {
      phase.slowestCpu = cpu;
      phase.busiestFrame = index_ + 1;
    }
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
    int at = std::snprintf(
        line, sizeof line,
        "frame %4d  %6.1f ms (main thread %5.1f)  scene %-4s  programs up %d, meshes up %d "
        "(%.0f KB); last render: %d draws, %d left out",
        index_, ms, cpu, scene ? scene->name().c_str() : "-", after.programs - before.programs,
        after.meshes - before.meshes, static_cast<double>(after.meshBytes - before.meshBytes) / 1024.0,
        stats.drawCalls, stats.skippedDraws);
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

  // Until the car jumps back to the spawn point (it left the road), at most
  // `seconds` of game time; false when it never did.
  bool untilRespawn(Phase& phase, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (!game::Car::instance) return false;
      const glm::vec3 before = game::Car::instance->transform().position();
      if (!frame(phase)) return false;
      if (!game::Car::instance) return false;
      // A car moves well under a unit a frame; a jump is the respawn.
      const glm::vec3 step = game::Car::instance->transform().position() - before;
      if (step.x * step.x + step.y * step.y + step.z * step.z > 10.0f * 10.0f) return true;
    }
    return false;
  }

  // Until a transition starts, at most `seconds` of game time.
  bool untilAnimating(Phase& phase, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (game::MapManager::instance && game::MapManager::instance->animating) return true;
      if (!frame(phase)) return false;
    }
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
      "  %-8s %4d frames, median %6.2f ms, slowest %6.2f ms (main thread at most %4.1f ms, frame %d); over "
      "20 ms: %d (target 0), spikes: %zu\n",
      phase.name, phase.frames, median(phase.times), phase.slowest, phase.slowestCpu, phase.busiestFrame,
      phase.hitches, phase.slow.size());
  std::vector<std::pair<double, int>> busiest = phase.cpu;
  std::sort(busiest.begin(), busiest.end(), std::greater<>());
  std::printf("  %-8s busiest main thread:", phase.name);
  for (std::size_t i = 0; i < busiest.size() && i < 4; ++i)
    std::printf(" frame %d %.1f ms%s", busiest[i].second, busiest[i].first, i + 1 < 4 ? "," : "");
  std::printf("\n");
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
  // The game's sound as a player hears it, on OpenAL Soft's null device,
  // so the device's opening and the making of the clips and the music are
  // measured too (NEON_BENCH_SOUND set: the machine's own device).
  if (!std::getenv("NEON_BENCH_SOUND")) setenv("ALSOFT_DRIVERS", "null", 1);
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-hitch";
  std::filesystem::remove_all(dataDir);
  app::Options options;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  // No ad layer: a first run's consent dialog and its ads would hold the
  // car (bench_services measures the game with them).
  options.ads = false;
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
  std::vector<Phase> phases = {{"launch"}, {"play"}, {"respawn"}, {"retry"}, {"1->2"}, {"skip"}, {"list"}};
  Phase &launch = phases[0], &play = phases[1], &respawn = phases[2], &retry = phases[3],
        &between = phases[4], &skip = phases[5], &list = phases[6];
  using game::MapManager;
  const auto next = [] {
    if (MapManager::instance) MapManager::instance->nextLevel();
  };
  bool ok = runner.frames(launch, 5 * 60);
  // The menu's Play: the last level open, level 1 on a first run.
  ok = ok && runner.frame(play, [] { game::UIManager::introAnim(); }) && runner.untilAnimating(play, 10.0) &&
       runner.whileAnimating(play);
  // The first level opens the tutorial, which holds the car: closed, as
  // the player does.
  const auto closeTutorial = [] {
    if (game::UIManager::instance) game::UIManager::instance->closeTuto();
  };
  ok = ok && runner.frames(play, 30) && runner.frame(play, closeTutorial);
  // Undriven, the car leaves the road at the first bend.
  const bool respawned = ok && runner.untilRespawn(play, 20.0);
  ok = ok && runner.frames(respawn, 60);
  ok = ok && runner.frame(retry, [] { MapManager::retry(); }) && runner.whileAnimating(retry) &&
       runner.frames(retry, 30) && runner.frame(retry, closeTutorial) && runner.frames(retry, 60);
  ok = ok && runner.frame(between, [] {
    game::Car::endLevel();
    MapManager::EndLevel();
  }) && runner.whileAnimating(between);
  ok = ok && runner.frame(between, next) && runner.whileAnimating(between) && runner.frames(between, 60);
  ok = ok && runner.frame(skip, [] { MapManager::skipReward(); }) && runner.whileAnimating(skip) &&
       runner.frames(skip, 60);
  ok = ok && runner.frame(list, [] { game::UIManager::openMenu(); }) && runner.whileAnimating(list) &&
       runner.frames(list, 30);
  ok = ok && runner.frame(list, [] { game::UIManager::openLevelSelect(); }) && runner.frames(list, 30);
  ok = ok && runner.frame(list, [] { MapManager::selectLevel(10); }) && runner.whileAnimating(list) &&
       runner.frames(list, 60);
  int gameFrames = 0, hitches = 0, spikes = 0;
  for (const Phase& phase : phases) {
    gameFrames += phase.frames;
    hitches += phase.hitches;
    spikes += static_cast<int>(phase.slow.size());
  }
  run.reset();
  std::printf("window and game opened in %.0f ms before the first frame\n", openMs);
  if (!respawned) std::printf("  (the car never left the road in level 1: no respawn measured)\n");

  for (const Phase& phase : phases) printPhase(phase);
  std::printf(
      "no hitch: %d of %d frames over %.0f ms in the first 5 s and at the transitions (target 0), %d of "
      "them spikes over twice the frames before them\n",
      hitches, gameFrames, kHitchMs, spikes);
  const Bare bare = bareWindow(gameFrames);
  std::printf(
      "  bare window (clear + swap): %d frames, first shown %.0f ms after its launch, %.3f ms a frame\n",
      gameFrames, bare.firstMs, (bare.totalMs - bare.firstMs) / std::max(gameFrames - 1, 1));
  std::filesystem::remove_all(dataDir);
  return ok ? 0 : 1;
}
