// kill_trials: kills the game at random moments and checks that the save survives every time.
//
//   kill_trials NEONROAD [--trials N] [--copies K] [--assets DIR] [--seed S] [--keep DIR]
//
// Plays levels 1, 2, 3, 5 and 6 in both modes, headless with the autopilot, in one data folder,
// K copies of the game at a time (2 unless told), and kills each run with SIGKILL at a random
// moment: half of them anywhere in the run, half around the moment the level's progress is
// written. After every round it checks that the save opens without a word, nothing was set
// aside, every key holds a value the game could have written (only the levels just played may
// move), and no best value went backwards. Prints "N trials, C corrupt, R regressed" (a trial
// is one run; a bad round counts all of its runs) and exits 1 unless both are 0.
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Levels whose autopilot run ends within 28 s of game time in both modes (level 4 takes 32 s),
// so a run is short and still writes its progress.
constexpr int kLevels[] = {1, 2, 3, 5, 6};
constexpr int kLevelCount = static_cast<int>(std::size(kLevels));
constexpr const char* kRunSeconds = "29";

struct Settings {
  std::string game;
  fs::path assets = NEON_SOURCE_DIR "/assets";
  int trials = 50;
  int copies = 2;  // copies of the game running at once on the one data folder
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
    } else if (arg == "--copies" && hasValue) {
      settings.copies = std::atoi(argv[++i]);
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
  if (settings.game.empty() || settings.trials < 1 || settings.copies < 1) return std::nullopt;
  return settings;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the game on `level` in `data`; its stderr goes to `errorFile`.
pid_t start(const Settings& settings, const fs::path& data, int level, bool hard, const fs::path& errorFile,
            const fs::path& traceFile = {}) {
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
  if (!traceFile.empty()) {
    args.push_back("--trace");
    args.push_back(traceFile.string());
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int failed = posix_spawn(&child, settings.game.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    std::cerr << "kill_trials: cannot start " << settings.game << '\n';
    std::exit(2);
  }
  return child;
}

Clock::time_point after(Clock::time_point from, double seconds) {
  return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double since(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Timing {
  double written = 0;  // seconds from the start until the level's progress is written
  double ended = 0;    // seconds until the run ends by itself
};

// Runs to their end, as many at once as the trials run, watching one trace for the level's
// completion, tell when a run writes on this machine and build under that load.
Timing calibrate(const Settings& settings, const fs::path& work) {
  const fs::path trace = work / "calibration.jsonl";
  const Clock::time_point begin = Clock::now();
  std::vector<pid_t> children;
  for (int copy = 0; copy < settings.copies; ++copy) {
    children.push_back(start(settings, work / "calibration", kLevels[copy % kLevelCount], false,
                             work / ("calibration-" + std::to_string(copy) + ".txt"),
                             copy == 0 ? trace : fs::path()));
  }
  Timing timing;
  int status = 0;
  while (waitpid(children[0], &status, WNOHANG) == 0) {
    if (timing.written == 0 && readText(trace).find("\"completed\"") != std::string::npos) {
      timing.written = since(begin);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  timing.ended = since(begin);
  for (std::size_t i = 1; i < children.size(); ++i) waitpid(children[i], &status, 0);
  if (timing.written == 0) timing.written = timing.ended;
  return timing;
}

struct Launch {
  int level;
  bool hard;
  double killAfter;  // seconds from the start
  fs::path errorFile;
  fs::path traceFile;
  bool killed = false;
  double written = 0;  // when its trace showed the level completed, if it did
};

// Starts every launch at once in `data` and kills each at its moment unless it ends first.
void playTogether(const Settings& settings, const fs::path& data, std::vector<Launch>& launches) {
  const Clock::time_point begin = Clock::now();
  std::vector<pid_t> children;
  for (const Launch& launch : launches) {
    children.push_back(start(settings, data, launch.level, launch.hard, launch.errorFile, launch.traceFile));
  }
  std::size_t running = children.size();
  while (running > 0) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i] == 0) continue;
      int status = 0;
      if (launches[i].written == 0 &&
          readText(launches[i].traceFile).find("\"completed\"") != std::string::npos) {
        launches[i].written = since(begin);
      }
      if (waitpid(children[i], &status, WNOHANG) == 0) {
        if (Clock::now() < after(begin, launches[i].killAfter)) continue;
        kill(children[i], SIGKILL);
        waitpid(children[i], &status, 0);
        launches[i].killed = true;
      }
      children[i] = 0;
      --running;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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
    std::cerr
        << "usage: kill_trials NEONROAD [--trials N] [--copies K] [--assets DIR] [--seed S] [--keep DIR]\n";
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

  const Timing timing = calibrate(settings, work);

  std::map<std::string, int> seen;  // the best-value keys as the last check found them
  std::map<std::string, int> best;  // the highest each of them ever held
  int corrupt = 0;
  int regressed = 0;
  int killed = 0;
  int retriedWrites = 0;
  int finished = 0;  // runs that reached the portal, and so wrote progress, before the kill
  std::map<std::pair<int, bool>, double> writtenAt;  // by level and mode
  for (int trial = 0; trial < settings.trials; trial += settings.copies) {
    std::vector<Launch> launches;
    for (int run = trial; run < std::min(trial + settings.copies, settings.trials); ++run) {
      // Half the kills land anywhere in the run, the other half within a tenth of a second of
      // the moment the level's progress is written, as the last run of that level showed it.
      const int level = kLevels[run % kLevelCount];
      const bool hard = (run / kLevelCount) % 2 == 1;
      const auto seenBefore = writtenAt.find({level, hard});
      const double written = seenBefore == writtenAt.end() ? timing.written : seenBefore->second;
      std::uniform_real_distribution<double> anywhere(0.0, timing.ended);
      std::uniform_real_distribution<double> aroundTheWrite(written - 0.1, written + 0.15);
      const std::string name = "trial-" + std::to_string(run);
      launches.push_back({level, hard, run % 2 == 0 ? anywhere(random) : aroundTheWrite(random),
                          work / (name + ".txt"), work / (name + ".jsonl")});
    }
    playTogether(settings, data, launches);
    for (const Launch& launch : launches) {
      if (launch.written > 0) writtenAt[{launch.level, launch.hard}] = launch.written;
      finished += launch.written > 0 ? 1 : 0;
    }

    std::vector<std::string> problems;
    for (const Launch& launch : launches) {
      killed += launch.killed ? 1 : 0;
      // Another copy holding the file may make a write wait and try again: not a fault of the
      // save. Anything else the store says is.
      std::istringstream errors(readText(launch.errorFile));
      for (std::string line; std::getline(errors, line);) {
        if (line.find("store:") == std::string::npos) continue;
        if (line.find("could not write") != std::string::npos) {
          ++retriedWrites;
        } else {
          problems.push_back("level " + std::to_string(launch.level) + " said: " + line);
        }
      }
    }
    for (const auto& item : fs::directory_iterator(data)) {
      if (item.path().filename().string().find(".corrupt-") != std::string::npos) {
        problems.push_back("set aside: " + item.path().filename().string());
      }
    }
    std::vector<std::string> lines;
    auto store = engine::KeyValueStore::openReadOnly(
        save, [&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    for (const std::string& line : lines) problems.push_back(line);

    std::map<std::string, int> now;
    for (const engine::StoreEntry& entry : store->entries()) {
      const std::string fault = rules.check(entry);
      if (!fault.empty()) problems.push_back(entry.key + ": " + fault);
      if (isBest(entry.key) && entry.type == engine::StoreValueType::Int) now[entry.key] = entry.intValue;
    }
    // Only the levels just played may have moved, and only to what finishing them writes.
    for (const auto& [key, value] : now) {
      const auto before = seen.find(key);
      if (before != seen.end() && before->second == value) continue;
      bool expected = false;
      for (const Launch& launch : launches) {
        expected = expected || (key == "maxLevel" && value == launch.level - 1) ||
                   key == cubeKey(launch.level - 1, launch.hard);
      }
      if (!expected)
        problems.push_back(key + " changed to " + std::to_string(value) + " by runs of other levels");
    }
    bool wentBack = false;
    for (const auto& [key, value] : best) {
      const auto found = now.find(key);
      if (found == now.end() || found->second < value) {
        wentBack = true;
        std::cerr << "trial " << trial << ": " << key << " went back from " << value << '\n';
      }
    }
    if (wentBack) regressed += static_cast<int>(launches.size());
    for (const auto& [key, value] : now) best[key] = std::max(best[key], value);
    seen = now;
    if (!problems.empty()) {
      corrupt += static_cast<int>(launches.size());
      for (const std::string& problem : problems) std::cerr << "trial " << trial << ": " << problem << '\n';
    }
  }

  std::cout << "levels 1, 2, 3, 5 and 6 in both modes, " << settings.copies << " copies at a time, " << killed
            << " killed mid-run, " << finished << " reached the portal first, " << retriedWrites
            << " writes waited for another copy, seed " << seed << '\n';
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
