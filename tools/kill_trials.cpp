// kill_trials: kills the game at random moments and checks that the save survives every time.
//
//   kill_trials NEONROAD [--trials N] [--assets DIR] [--seed S] [--keep DIR]
//
// Plays levels 1 to 6 in both modes, headless with the autopilot, one after another in one data
// folder, and kills each run with SIGKILL at a random moment (half of them near the end of the
// level, where the progress is written). After every kill it checks that the save opens without a
// word, nothing was set aside, every key holds a value the game could have written, and no best
// value went backwards. Prints "N trials, C corrupt, R regressed"; exits 1 unless both are 0.
#if defined(__unix__) || defined(__APPLE__)

#include "engine/storage/KeyValueStore.h"
#include "game/level/LevelFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLevelsPlayed = 6;
// Game time of one run: every level of the first six ends between 22 and 33 s with the autopilot.
constexpr const char* kRunSeconds = "36";

struct Settings {
  std::string game;
  fs::path assets = NEON_SOURCE_DIR "/assets";
  int trials = 50;
  std::optional<unsigned> seed;
  fs::path keep;  // empty: a temporary folder, removed at the end
};

std::optional<Settings> parse(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--trials" && hasValue) {
      settings.trials = std::atoi(argv[++i]);
    } else if (arg == "--assets" && hasValue) {
      settings.assets = argv[++i];
    } else if (arg == "--seed" && hasValue) {
      settings.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--keep" && hasValue) {
      settings.keep = argv[++i];
    } else if (settings.game.empty() && arg.rfind("--", 0) != 0) {
      settings.game = arg;
    } else {
      return std::nullopt;
    }
  }
  if (settings.game.empty() || settings.trials < 1) return std::nullopt;
  return settings;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Run {
  bool killed = false;
  double seconds = 0;
};

// Starts the game on `level` and kills it after `killAfter` unless it ends first.
Run play(const Settings& settings, const fs::path& data, int level, bool hard, double killAfter,
         const fs::path& errorFile) {
  std::vector<std::string> args = {settings.game,
                                   "--headless",
                                   "--level",
                                   std::to_string(level),
                                   "--autopilot",
                                   "--seconds",
                                   kRunSeconds,
                                   "--data-dir",
                                   data.string(),
                                   "--assets",
                                   settings.assets.string()};
  if (hard) args.push_back("--hard");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const Clock::time_point start = Clock::now();
  const int failed = posix_spawn(&child, settings.game.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    std::cerr << "kill_trials: cannot start " << settings.game << '\n';
    std::exit(2);
  }
  Run run;
  const Clock::time_point deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(killAfter));
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      run.killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

// The keys the game writes, and what each may hold.
struct Rules {
  std::vector<int> cubesPerLevel;

  std::string check(const engine::StoreEntry& entry) const {
    const std::string& key = entry.key;
    const bool isInt = entry.type == engine::StoreValueType::Int;
    const int value = entry.intValue;
    if (key == "maxLevel") {
      return isInt && value >= 0 && value < static_cast<int>(cubesPerLevel.size()) ? "" : "out of range";
    }
    for (const char* prefix : {"datacubes-hard-", "datacubes-"}) {
      const std::string start = prefix;
      if (key.rfind(start, 0) != 0) continue;
      const std::string digits = key.substr(start.size());
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return "unknown key";
      const std::size_t level = std::stoul(digits);
      if (level >= cubesPerLevel.size()) return "no such level";
      return isInt && value >= 0 && value <= cubesPerLevel[level] ? "" : "more cubes than the level has";
    }
    if (key == "hardUnlocked" || key == "reviewed" || key == "intro")
      return isInt && value == 1 ? "" : "not 1";
    if (key == "vhs") return isInt ? "" : "not an int";
    if (key == "masterVolume" || key == "maxMusicVolume") {
      const float volume = entry.floatValue;
      return !isInt && volume >= 0.0f && volume <= 1.0f ? "" : "not a volume";
    }
    return "unknown key";
  }
};

bool isBest(const std::string& key) {
  return key == "maxLevel" || key.rfind("datacubes-", 0) == 0;
}

std::string cubeKey(int index, bool hard) {
  return std::string("datacubes-") + (hard ? "hard-" : "") + std::to_string(index);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Settings> parsed = parse(argc, argv);
  if (!parsed) {
    std::cerr << "usage: kill_trials NEONROAD [--trials N] [--assets DIR] [--seed S] [--keep DIR]\n";
    return 2;
  }
  const Settings& settings = *parsed;
  std::string error;
  const auto levels = game::loadLevelList(settings.assets / "levels", &error);
  if (!levels) {
    std::cerr << "kill_trials: " << error << '\n';
    return 2;
  }
  Rules rules;
  for (const game::LevelData& level : *levels)
    rules.cubesPerLevel.push_back(static_cast<int>(level.dataCubes.size()));

  const unsigned seed = settings.seed ? *settings.seed : std::random_device()();
  std::mt19937 random(seed);
  const fs::path work = settings.keep.empty()
                            ? fs::temp_directory_path() / ("neon-kill-trials-" + std::to_string(getpid()))
                            : settings.keep;
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path data = work / "data";
  const fs::path save = data / "store.db";

  // One run to its end tells how long a level takes on this machine and build.
  const double fullRun =
      play(settings, work / "calibration", 1, false, 600.0, work / "calibration.txt").seconds;

  std::map<std::string, int> seen;  // the best-value keys as the last check found them
  std::map<std::string, int> best;  // the highest each of them ever held
  int corrupt = 0;
  int regressed = 0;
  int killed = 0;
  for (int trial = 0; trial < settings.trials; ++trial) {
    const int level = 1 + trial % kLevelsPlayed;
    const bool hard = (trial / kLevelsPlayed) % 2 == 1;
    // Half the kills land late in the level, around the moment its progress is written.
    std::uniform_real_distribution<double> when(trial % 2 == 0 ? 0.0 : 0.6, 1.05);
    const fs::path errorFile = work / ("trial-" + std::to_string(trial) + ".txt");
    const Run run = play(settings, data, level, hard, fullRun * when(random), errorFile);
    killed += run.killed ? 1 : 0;

    std::vector<std::string> problems;
    const std::string errors = readText(errorFile);
    if (errors.find("store:") != std::string::npos) problems.push_back("the game's start said: " + errors);
    for (const auto& item : fs::directory_iterator(data)) {
      if (item.path().filename().string().find(".corrupt-") != std::string::npos) {
        problems.push_back("set aside: " + item.path().filename().string());
      }
    }
    std::vector<std::string> lines;
    auto store =
        engine::KeyValueStore::openReadOnly(save, [&](const std::string& line) { lines.push_back(line); });
    for (const std::string& line : lines) problems.push_back(line);

    std::map<std::string, int> now;
    for (const engine::StoreEntry& entry : store->entries()) {
      const std::string fault = rules.check(entry);
      if (!fault.empty()) problems.push_back(entry.key + ": " + fault);
      if (isBest(entry.key) && entry.type == engine::StoreValueType::Int) now[entry.key] = entry.intValue;
    }
    // Only this level's progress may have moved, and only to what finishing it writes.
    for (const auto& [key, value] : now) {
      const auto before = seen.find(key);
      if (before != seen.end() && before->second == value) continue;
      const bool expected = (key == "maxLevel" && value == level - 1) || key == cubeKey(level - 1, hard);
      if (!expected)
        problems.push_back(key + " changed to " + std::to_string(value) + " by a run of another level");
    }
    bool wentBack = false;
    for (auto& [key, value] : best) {
      const auto after = now.find(key);
      if (after == now.end() || after->second < value) wentBack = true;
    }
    for (const auto& [key, value] : now) best[key] = std::max(best[key], value);
    seen = now;
    if (wentBack) ++regressed;
    if (!problems.empty()) {
      ++corrupt;
      for (const std::string& problem : problems) std::cerr << "trial " << trial << ": " << problem << '\n';
    }
  }

  std::cout << "levels 1-" << kLevelsPlayed << " in both modes, " << killed << " killed mid-run, seed "
            << seed << '\n';
  std::cout << settings.trials << " trials, " << corrupt << " corrupt, " << regressed << " regressed\n";
  if (settings.keep.empty() && corrupt == 0 && regressed == 0) fs::remove_all(work);
  return corrupt == 0 && regressed == 0 ? 0 : 1;
}

#else

#include <iostream>

int main() {
  std::cerr << "kill_trials needs a POSIX system\n";
  return 2;
}

#endif
