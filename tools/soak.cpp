// Soak: the headless game with the autopilot, level after level, for a
// stretch of game time; the heap at the end must be within 5% of the heap
// one minute into the second round of the levels.
//   soak [--minutes M (default 10)] [--levels K (default all)] [--hard]
// It plays levels 1 to K, then 2 to K again, and so on (level 1 opens the
// tutorial when chosen again, which waits for a player). Each level keeps
// what it built when first played (its road, colliders, ...) for the rest
// of the run, about 0.1 MiB a level; the baseline waits until every level
// of the round has been played once, so growth after it is the game
// holding on to more and more. CI runs ten minutes over four levels (a few
// seconds of CPU); an hour over every level is
//   build/release/tools/soak --minutes 60
// The heap is what the allocator has handed out and not taken back (under
// AddressSanitizer its own count, as freed memory sits in a quarantine
// that the process's RSS would count).
#include "app/GameApp.h"
#include "game/level/MapManager.h"
#include "game/vehicle/Car.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define NEON_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NEON_SOAK_ASAN 1
#endif
#endif

#ifdef NEON_SOAK_ASAN
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

double heapMiB() {
#ifdef NEON_SOAK_ASAN
  return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#endif
}

double rssMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 10.0;
  int levelCount = 0;  // 0: every level
  bool hard = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
      minutes = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) {
      levelCount = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--hard") == 0) {
      hard = true;
    } else {
      std::fprintf(stderr, "usage: soak [--minutes M] [--levels K] [--hard]\n");
      return 2;
    }
  }
  if (!(minutes > 0.0) || levelCount < 0) {
    std::fprintf(stderr, "soak: --minutes must be positive and --levels at least 1\n");
    return 2;
  }

  const auto dataDir = std::filesystem::temp_directory_path() / "neon-soak";
  std::filesystem::remove_all(dataDir);
  app::Options options;
  options.headless = true;
  options.level = 1;
  options.autopilot = true;
  options.hard = hard;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";

  const auto wallStart = std::chrono::steady_clock::now();
  double baseline = -1.0, rssBaseline = 0.0;
  int levelsDone = 0;
  {
    app::GameApp game(options);
    if (game.start() != 0) return 1;
    const int levels = static_cast<int>(game::MapManager::getLevels().size());
    const int round = levelCount > 0 && levelCount < levels ? levelCount : levels;
    const long frames = static_cast<long>(minutes * 60.0 * 60.0);
    long levelFrames = 0;
    long secondRoundFrame = -1;  // the frame the second round began
    for (long frame = 1; frame <= frames; ++frame) {
      game.frame();
      ++levelFrames;
      game::MapManager* map = game::MapManager::instance;
      const bool ended = game::Car::instance && game::Car::instance->levelEnded && map && !map->animating;
      // A level the autopilot has not finished in three minutes is left for
      // the next, so one hard level cannot stall the soak.
      if (map && !map->animating && (ended || levelFrames > 3 * 60 * 60)) {
        if (ended) ++levelsDone;
        const int next = game::MapManager::getCurrentLevelIndex() + 1;
        if (next >= round) {
          game::MapManager::selectLevel(round > 1 ? 1 : 0);
          if (secondRoundFrame < 0) secondRoundFrame = frame;
        } else {
          map->nextLevel();
        }
        levelFrames = 0;
      }
      if (secondRoundFrame >= 0 && frame == secondRoundFrame + 60 * 60) {
        baseline = heapMiB();
        rssBaseline = rssMiB();
      }
    }
    const double atEnd = heapMiB();
    const double rssAtEnd = rssMiB();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::filesystem::remove_all(dataDir);
    if (baseline < 0.0) {
      std::fprintf(stderr, "soak: %.0f minutes end before a minute into the second round of %d levels\n",
                   minutes, round);
      return 1;
    }
    const double growth = (atEnd - baseline) / baseline * 100.0;
    std::printf(
        "soak: %.0f minutes of game time over levels 1-%d, %d levels completed, in %.1f s; heap %.2f MiB a "
        "minute into the second round, %.2f MiB at the end (%+.1f%%, limit +5%%); RSS %.1f -> %.1f MiB\n",
        minutes, round, levelsDone, wall, baseline, atEnd, growth, rssBaseline, rssAtEnd);
    if (levelsDone == 0) {
      std::fprintf(stderr, "soak: the autopilot completed no level\n");
      return 1;
    }
    if (growth > 5.0) {
      std::fprintf(stderr, "soak: the heap grew by %.1f%%, more than 5%%\n", growth);
      return 1;
    }
  }
  return 0;
}
