// What a player sees on the console at start-up: the game's own line and
// nothing from the libraries under it. Each case runs the game in a process
// of its own, since the libraries read their settings once per process.
#include "support/ServiceLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::vector<std::string> stderrLines;
};

// `environment` is a prefix for env(1): variables to set or unset. The run
// lasts long enough for the sound device to open: it waits until the first
// frames have brought up the level's shader programs (up to 60 frames), and
// on a busy machine those frames come slowly.
GameRun runGame(const std::string& environment, const fs::path& dataDir) {
  const std::string command = "env " + environment + " " + NEON_BINARY_DIR + "/app/neonroad --level 1 " +
                              "--seconds 2 --size 320x200 --data-dir " + dataDir.string() + " --assets " +
                              NEON_SOURCE_DIR + "/assets 2>&1 1>/dev/null";
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  text = testing_support::withoutServiceLines(text);
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    run.stderrLines.push_back(text.substr(from, end - from));
  if (from < text.size()) run.stderrLines.push_back(text.substr(from));
  return run;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += "\n  " + line;
  return out;
}

TEST(QuietStderr, WithoutASoundDeviceTheGameSaysOneWarningAndPlays) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
  const fs::path dir = fs::temp_directory_path() / "neon-quiet-no-sound";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A sound device that exists on no machine, through the one backend that
  // then has to complain: OpenAL and ALSA each print their own lines for it.
  std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers = alsa\n[alsa]\ndevice = neon-no-such-device\n";
  const GameRun run = runGame(
      "-u ALSOFT_LOGLEVEL ALSOFT_DRIVERS=alsa ALSOFT_CONF=" + (dir / "alsoft.conf").string(), dir / "data");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.stderrLines.size(), 1u) << joined(run.stderrLines);
  EXPECT_EQ(run.stderrLines[0].rfind("neonroad: warning: No sound device", 0), 0u) << run.stderrLines[0];
  fs::remove_all(dir);
}

TEST(QuietStderr, WithoutADisplayTheGameSaysOneError) {
  const fs::path dir = fs::temp_directory_path() / "neon-quiet-no-display";
  fs::remove_all(dir);
  // Without XDG_RUNTIME_DIR, Wayland's client library complains on its own.
  const GameRun run = runGame("-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR", dir / "data");
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.stderrLines.size(), 1u) << joined(run.stderrLines);
  EXPECT_EQ(run.stderrLines[0].rfind("neonroad: error: No display", 0), 0u) << run.stderrLines[0];
  fs::remove_all(dir);
}

}  // namespace
