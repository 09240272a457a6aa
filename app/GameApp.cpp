#include "app/GameApp.h"

#include "app/HeadlessRun.h"
#include "app/LevelValidation.h"
#include "app/OutputFile.h"
#include "app/ReplayRun.h"
#include "app/WindowedRun.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataFolder.h"
#include "game/level/LevelFile.h"
#include "game/services/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace app {
namespace {

std::filesystem::path executablePath;

engine::TraceValue entryValue(const engine::StoreEntry* entry) {
  if (!entry) return nullptr;
  if (entry->type == engine::StoreValueType::Int) return static_cast<long long>(entry->intValue);
  return entry->floatValue;
}

std::string entryText(const engine::StoreEntry& entry) {
  if (entry.type == engine::StoreValueType::Int) return std::to_string(entry.intValue);
  return nlohmann::json(entry.floatValue).dump();
}

// Only looks: creates no folder and no store, and leaves a damaged one where it is.
int printStore(const Options& options) {
  std::filesystem::path dataDir = options.dataDir;
  if (dataDir.empty()) {
    const engine::DataFolderChoice chosen = engine::defaultDataFolder("neonroad");
    if (!chosen.note.empty()) engine::Log::warning(chosen.note);
    dataDir = chosen.path;
  }
  const std::filesystem::path file = dataDir / "store.db";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    engine::Log::info("no save at " + file.string() + " yet; nothing to print");
    return 0;
  }
  auto store = engine::KeyValueStore::openReadOnly(
      file, [](engine::LogLevel level, const std::string& line) { engine::Log::write(level, line); });
  for (const auto& entry : store->entries()) std::cout << entry.key << '\t' << entryText(entry) << '\n';
  return 0;
}

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  // The ad layer's thread calls back into the scene's components: it stops
  // before they go.
  if (ads_) ads_->stopCallbacks();
  session_.reset();  // the scene goes before the store and trace it uses
  recorder_.reset();
  ads_.reset();
  if (traceSink_) engine::Log::removeSink(traceSink_);
}

int GameApp::fail(int status, const std::string& line) {
  engine::Log::error(line);
  return status;
}

namespace {

const char* assetsFromEnvironment() {
  const char* fromEnv = std::getenv("NEON_ASSETS");
  return fromEnv && *fromEnv ? fromEnv : nullptr;
}

}  // namespace

std::filesystem::path findAssetsFolder(const Options& options) {
  if (!options.assetsDir.empty()) return options.assetsDir;
  if (const char* fromEnv = assetsFromEnvironment()) return fromEnv;
  // The program as started (argv[0]), then as the system knows it: a game
  // started by its bare name from the PATH, or through a link, still finds
  // its own data.
  std::vector<std::filesystem::path> folders;
  if (!executablePath.empty()) folders.push_back(executablePath.parent_path());
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) folders.push_back(self.parent_path());
  for (const std::filesystem::path& folder : folders) {
    for (const std::filesystem::path& assets :
         {folder / "assets", folder / NEON_INSTALLED_ASSETS_FROM_BINARY}) {
      if (std::filesystem::is_directory(assets / "levels", ec)) return assets;
    }
  }
  // Not found: the folder the game looked for first, which its line names.
  if (!folders.empty()) return folders.front() / "assets";
  return "assets";
}

bool assetsFolderGiven(const Options& options) {
  return !options.assetsDir.empty() || assetsFromEnvironment();
}

std::string assetsFolderProblem(const std::filesystem::path& assets) {
  std::error_code ec;
  if (std::filesystem::is_directory(assets / "levels", ec)) return "";
  return "The assets folder " + assets.string() + " has no levels folder; pass --assets DIR";
}

int GameApp::open() {
  if (opened_) return 0;
  const std::filesystem::path assets = findAssetsFolder(options_);
  if (std::string problem = assetsFolderProblem(assets); !problem.empty())
    return fail(assetsFolderGiven(options_) ? 2 : 1, problem);
  if (!options_.screenshotPath.empty()) {
    if (std::string problem = outputFileProblem("--screenshot", options_.screenshotPath); !problem.empty())
      return fail(2, problem);
  }
  for (const Options::TimedShot& shot : options_.timedShots)
    if (std::string problem = outputFileProblem("--screenshot-at", shot.path); !problem.empty())
      return fail(2, problem);

  // The trace opens first, so a mistyped --trace leaves nothing behind and
  // the store's own lines reach the trace.
  if (!options_.tracePath.empty()) {
    if (std::string problem = outputFileProblem("--trace", options_.tracePath); !problem.empty())
      return fail(2, problem);
    std::string error;
    trace_ = engine::Trace::open(options_.tracePath, &error);
    if (!trace_) return fail(2, "--trace " + error);
    traceSink_ = engine::Log::addSink([this](engine::LogLevel level, const std::string& message) {
      trace_->write("log", {{"level", engine::logLevelName(level)}, {"message", message}});
    });
  }

  const bool dataDirGiven = !options_.dataDir.empty();
  dataDir_ = options_.dataDir;
  if (!dataDirGiven) {
    const engine::DataFolderChoice chosen = engine::defaultDataFolder("neonroad");
    if (!chosen.note.empty()) engine::Log::warning(chosen.note);
    dataDir_ = chosen.path;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (!ec && !std::filesystem::is_directory(dataDir_, ec))
    ec = std::make_error_code(std::errc::not_a_directory);
  if (ec)
    return fail(dataDirGiven ? 2 : 1, std::string(dataDirGiven ? "--data-dir " : "The data folder ") +
                                          dataDir_.string() + " cannot be used: " + ec.message());

  if (std::string problem = engine::KeyValueStore::pathProblem(dataDir_ / "store.db"); !problem.empty())
    return fail(dataDirGiven ? 2 : 1, std::string(dataDirGiven ? "--data-dir " : "The data folder ") +
                                          dataDir_.string() + " cannot hold saves: " + problem);
  store_ = engine::KeyValueStore::open(
      dataDir_ / "store.db",
      [](engine::LogLevel level, const std::string& line) { engine::Log::write(level, line); });
  for (const engine::StoreEntry& entry : seed_) {
    if (entry.type == engine::StoreValueType::Int)
      store_->setInt(entry.key, entry.intValue);
    else
      store_->setFloat(entry.key, entry.floatValue);
  }
  // The hook may be set after open() (the browser's flush), so the
  // observer looks for it at each write.
  store_->setWriteObserver(
      [this](const char* operation, const std::string& key, const engine::StoreEntry* value) {
        if (trace_)
          trace_->write("store", {{"operation", operation}, {"key", key}, {"value", entryValue(value)}});
        if (afterStoreWrite_) afterStoreWrite_();
      });
  game::MainSceneSettings& settings = config_.scene;
  config_.boot = startsWithBoot(options_);
  if (config_.boot && !options_.level) {
    // Read behind the splash: its first frame needs none of them.
    config_.levelsFolder = assets / "levels";
  } else {
    std::string error;
    // Each road is built when its level is first shown, not all forty
    // before the first frame.
    auto levels = game::loadLevelList(assets / "levels", &error, game::RoadCheck::Later);
    if (!levels) return fail(1, error);
    auto looks = game::loadLevelLooks(assets / "levels", levels->size(), &error);
    if (!looks) return fail(1, error);
    settings.levels = std::move(*levels);
    settings.looks = std::move(*looks);
  }
  if (options_.level) {
    const int count = static_cast<int>(settings.levels.size());
    if (*options_.level < 1 || *options_.level > count)
      return fail(2, "--level " + std::to_string(*options_.level) + " does not exist: the levels are 1 to " +
                         std::to_string(count));
    settings.levelIndex = *options_.level - 1;
  }
  // The game opens in the menu; --level N plays that level at once.
  settings.startMenu = !options_.level;
  settings.assetsDir = assets;
  settings.autopilot = options_.autopilot;
  settings.visuals = options_.sceneVisuals.value_or(!options_.headless);
#ifndef __EMSCRIPTEN__
  settings.quitButton = true;  // a page cannot close itself
#endif
  config_.hardmode = options_.hard;
  config_.store = store_.get();
  config_.trace = trace_.get();
  config_.dataDir = dataDir_;
  // A window spends up to 4 ms a frame preparing "Main" behind the splash;
  // a headless run one slice a frame, the same every time.
  config_.preparationBudget = options_.headless ? 0.0 : 0.004;
  if (const int status = readServiceSettingsFile(); status != 0) return status;
  if (int status = openAds(); status != 0) return status;
  opened_ = true;
  return 0;
}

int GameApp::readServiceSettingsFile() {
  config_.services = game::defaultServiceSettings();
  // Headless runs take the worker's answers in a known frame: the same
  // trace in every run.
  config_.services.analytics.lockstep = options_.headless;
  const bool given = !options_.servicesPath.empty();
  const std::filesystem::path file =
      given ? std::filesystem::path(options_.servicesPath) : dataDir_ / "services.json";
  std::error_code ec;
  if (!given && !std::filesystem::exists(file, ec)) return 0;
  const engine::DataFile read = engine::readDataFile(file, 64 * 1024, "a services settings file");
  std::string fault = read.ok() ? game::readServiceSettings(read.text, config_.services) : read.fault;
  if (fault.empty()) return 0;
  if (given) return fail(2, "--services " + file.string() + ": " + fault);
  engine::Log::error(file.string() + ": " + fault + "; the services run on their defaults");
  return 0;
}

namespace {

// Stands in for the recorder in a replay, which must not record itself.
class SilentRecording final : public game::SessionRecording {
 public:
  void startRecording(const game::SessionRecordingOptions&) override { on_ = true; }
  bool recording() const override { return on_; }

 private:
  bool on_ = false;
};

}  // namespace

// The local ad layer: on in a window (the desktop's and the browser's, as on
// a phone) unless --ads off, off headless unless --ads on.
int GameApp::openAds() {
  const bool byDefault = !options_.headless;
  if (!options_.ads.value_or(byDefault)) return 0;
  game::LocalAdSettings settings;
  const bool given = !options_.adSettingsPath.empty();
#ifdef __EMSCRIPTEN__
  // The page puts ads.json from beside the game (with the address's
  // adSettings over it) here before the start (web/pre.js).
  const std::filesystem::path byDefaultFile = "/web/ads.json";
#else
  const std::filesystem::path byDefaultFile = dataDir_ / "ads.json";
#endif
  const std::filesystem::path file = given ? std::filesystem::path(options_.adSettingsPath) : byDefaultFile;
  std::error_code ec;
  if (given && !std::filesystem::exists(file, ec))
    return fail(2, "--ad-settings " + file.string() + " does not exist");
  if (std::string problem = game::readLocalAdSettings(file, settings); !problem.empty()) {
    if (given) return fail(2, "--ad-settings " + problem);
    engine::Log::error(problem);
  }
  // Headless runs take the layer's callbacks in a known frame, as the
  // analytics layer's answers.
  settings.lockstep = options_.headless;
  ads_ = std::make_unique<game::LocalAdNetwork>(settings, store_.get(), trace_.get());
  config_.ads = ads_.get();
  config_.adBanner = settings.banner;
  return 0;
}

int GameApp::start() {
  if (const int status = open(); status != 0) return status;
  // Only a boot starts recording; a run without one gets no recorder.
  if (config_.boot && recordSessions_) {
    recorder_ = std::make_unique<SessionRecorder>(dataDir_ / "recordings", input_,
                                                  [this] { return recordingHeader(options_, *store_); });
    config_.recording = recorder_.get();
  } else if (config_.boot) {
    silentRecording_ = std::make_unique<SilentRecording>();
    config_.recording = silentRecording_.get();
  }
  session_ = std::make_unique<game::GameSession>(std::move(config_));
  if (platform_ && input_) session_->usePlatform(*platform_, *input_);
  session_->start();
  // A screen file that cannot be read leaves a game nobody can use (a
  // truncated menu draws its backdrop and takes no input); it has said so
  // in one line, as a level file would.
  if (session_->parts().screens.unreadableFile) return 1;
  return 0;
}

void GameApp::frame(float deltaSeconds) {
  if (session_) session_->frame(deltaSeconds);
}

void GameApp::runFor(double seconds) {
  if (session_) session_->runFor(seconds);
}

engine::RecordingHeader recordingHeader(const Options& options, const engine::KeyValueStore& store) {
  engine::RecordingHeader header = {{"game", gameVersion()},
                                    {"hard", options.hard ? "1" : "0"},
                                    {"autopilot", options.autopilot ? "1" : "0"},
                                    {"visuals", options.headless ? "0" : "1"}};
  for (const engine::StoreEntry& entry : store.entries()) {
    if (entry.type == engine::StoreValueType::Int) {
      header.emplace_back("store.int." + entry.key, std::to_string(entry.intValue));
    } else {
      std::uint32_t bits = 0;
      static_assert(sizeof bits == sizeof entry.floatValue);
      std::memcpy(&bits, &entry.floatValue, sizeof bits);
      header.emplace_back("store.float." + entry.key, std::to_string(bits));
    }
  }
  return header;
}

int runMain(const std::vector<std::string>& args, const std::filesystem::path& executable) {
  executablePath = executable;
  // Debug lines (the libraries' own) reach the trace, not the player.
  const int consoleSink = engine::Log::addSink([](engine::LogLevel level, const std::string& message) {
    if (level == engine::LogLevel::Debug) return;
    const char* kind = level == engine::LogLevel::Error     ? "error: "
                       : level == engine::LogLevel::Warning ? "warning: "
                                                            : "";
    std::cerr << "neonroad: " << kind << message << '\n';
  });
  struct SinkGuard {
    int id;
    ~SinkGuard() { engine::Log::removeSink(id); }
  } guard{consoleSink};

  const ParseResult parsed = parseCommandLine(args);
  if (!parsed.error.empty()) {
    engine::Log::error(parsed.error);
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::cout << helpText(engine::defaultDataFolder("neonroad").path.string());
    return 0;
  }
  if (options.version) {
    std::cout << "neonroad " << gameVersion() << '\n';
    return 0;
  }

  if (options.validateLevels) return validateLevels(options);
  if (!options.replayPath.empty()) return runReplay(options);
  if (options.printStore) return printStore(options);
  // Read in full before anything opens, so a bad line costs no window.
  InputScript script;
  if (!options.inputPath.empty()) {
    std::string error;
    auto loaded = loadInputScript(options.inputPath, &error);
    if (!loaded) {
      engine::Log::error(error);
      return 2;
    }
    script = std::move(*loaded);
  }
  return options.headless ? runHeadless(options, script) : runWindowed(options, script);
}

}  // namespace app
