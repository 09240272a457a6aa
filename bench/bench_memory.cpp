// Peak memory: the game in a window (the menu for its first five seconds,
// then level 1 played directly for five) beside a bare SDL2 GL window that
// only clears and swaps, each a fresh process measured by the kernel's high
// water mark of its resident set (ru_maxrss), so the first frames count.
// Goal: the game at most the bare window's peak plus 25 MB.
// Run it under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" bench_memory
//
// The game's sound goes to OpenAL Soft's null device (ALSOFT_DRIVERS=null)
// unless NEON_BENCH_SOUND is set, so the music and clips are made and
// uploaded as they are for a player with a sound card; the figure without
// any sound device is printed beside it, to show what the sound costs.
#include "app/CommandLine.h"
#include "app/WindowedRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr double kGameSeconds = 5.0;
constexpr double kBudgetMb = 25.0;

int game(const char* what) {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-memory";
  std::filesystem::remove_all(dataDir);
  app::Options options;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  options.seconds = kGameSeconds;
  if (std::strcmp(what, "level1") == 0) options.level = 1;
  return app::runWindowed(options);
}

enum class Sound { Null, None };

// Peak resident set of one run of `argv` in MB; negative if it failed.
double peakMb(const std::vector<std::string>& args, Sound sound) {
  const pid_t child = fork();
  if (child == 0) {
    // The sound and GL drivers talk on stderr when there is no sound card.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    dup2(quiet, 1);
    if (!std::getenv("NEON_BENCH_SOUND")) setenv("ALSOFT_DRIVERS", sound == Sound::Null ? "null" : "none", 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--game") == 0) return game(argv[2]);

  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  // The bare window tells stdout (quietened) of its first frame.
  const std::vector<std::string> bareArgs{NEON_BARE_WINDOW, "1", "60"};
  std::vector<double> bare, menu, level, silentMenu;
  // Alternated, so a busy moment of the machine falls on every figure.
  for (int run = 0; run < kRuns; ++run) {
    bare.push_back(peakMb(bareArgs, Sound::None));
    menu.push_back(peakMb({self, "--game", "menu"}, Sound::Null));
    level.push_back(peakMb({self, "--game", "level1"}, Sound::Null));
    silentMenu.push_back(peakMb({self, "--game", "menu"}, Sound::None));
    for (const double figure : {bare.back(), menu.back(), level.back(), silentMenu.back()}) {
      if (figure < 0) {
        std::fprintf(stderr, "bench_memory: a child failed (run it under xvfb-run)\n");
        return 1;
      }
    }
  }
  const double floor = median(bare);
  const double target = floor + kBudgetMb;
  std::printf("peak resident memory (ru_maxrss), median of %d at 1280x720, %.0f s each:\n", kRuns,
              kGameSeconds);
  std::printf("  bare SDL2 GL window (clear, swap; the floor): %6.1f MB\n", floor);
  std::printf("  game, the menu:                               %6.1f MB (target <= %.1f)\n", median(menu),
              target);
  std::printf("  game, level 1:                                %6.1f MB (target <= %.1f)\n", median(level),
              target);
  std::printf("  game, the menu with no sound device:          %6.1f MB\n", median(silentMenu));
  return 0;
}
