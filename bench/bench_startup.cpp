// Launch to the first frame: the game (the menu, as a player starts it)
// beside a bare SDL2 GL window that only clears and swaps, both measured in
// the same run as fresh processes, from the launch to the moment their first
// frame has been presented. Goal: the game at most 1.2 times the bare window.
// Run it under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" bench_startup
//
// The children write one byte to the pipe FD they are given once their
// first frame is shown: `bench_startup --game FD` runs the game as neonroad
// does; bench_bare_window (bench/support/), a program that links SDL2 alone,
// is the bare window.
#include "app/CommandLine.h"
#include "app/WindowedRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 7;

void tell(int fd) {
  const char byte = 1;
  if (write(fd, &byte, 1) != 1) std::perror("bench_startup: write");
  close(fd);
}

int game(int fd) {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-startup";
  app::Options options;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  options.seconds = 1.0 / 60.0;
  return app::runWindowed(options, {}, [fd] { tell(fd); });
}

// Milliseconds from the launch of `program` (with `mode`, if any) to its
// first frame; negative if it never showed one.
double launch(const char* program, const char* mode) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The sound and GL drivers talk on stderr when there is no sound card.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    const std::string fd = std::to_string(fds[1]);
    if (mode)
      execl(program, program, mode, fd.c_str(), static_cast<char*>(nullptr));
    else
      execl(program, program, fd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char byte = 0;
  const bool shown = read(fds[0], &byte, 1) == 1;
  const auto end = std::chrono::steady_clock::now();
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!shown) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--game") == 0) return game(std::atoi(argv[2]));

  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::vector<double> bare, menu;
  // Alternated, so a slow moment of the machine falls on both.
  for (int run = 0; run < kRuns + 1; ++run) {
    const double b = launch(NEON_BARE_WINDOW, nullptr);
    const double g = launch(self.c_str(), "--game");
    if (b < 0 || g < 0) {
      std::fprintf(stderr, "bench_startup: a child showed no frame (run it under xvfb-run)\n");
      return 1;
    }
    if (run == 0) continue;  // the first launch pays for cold caches
    bare.push_back(b);
    menu.push_back(g);
  }
  const double b = median(bare);
  const double g = median(menu);
  std::printf("launch to first frame, median of %d at 1280x720:\n", kRuns);
  std::printf("  bare SDL2 GL window (clear, swap): %7.1f ms\n", b);
  std::printf("  game (menu):                       %7.1f ms\n", g);
  std::printf("  ratio: %.2f (target <= 1.20)\n", g / b);
  return 0;
}
