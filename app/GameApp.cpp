#include "app/GameApp.h"

#include "app/HeadlessRun.h"
#include "app/LevelValidation.h"
#include "app/WindowedRun.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataFolder.h"
#include "game/level/LevelFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <iostream>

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
  const std::filesystem::path dataDir = options.dataDir.empty() ? engine::defaultDataFolder("neonroad")
                                                                : std::filesystem::path(options.dataDir);
  const std::filesystem::path file = dataDir / "store.db";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    engine::Log::info("no save at " + file.string() + " yet; nothing to print");
    return 0;
  }
  auto store =
      engine::KeyValueStore::openReadOnly(file, [](const std::string& line) { engine::Log::error(line); });
  for (const auto& entry : store->entries()) std::cout << entry.key << '\t' << entryText(entry) << '\n';
  return 0;
}

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  session_.reset();  // the scene goes before the store and trace it uses
  if (traceSink_) engine::Log::removeSink(traceSink_);
}

int GameApp::fail(int status, const std::string& line) {
  engine::Log::error(line);
  return status;
}

std::filesystem::path findAssetsFolder(const Options& options) {
  if (!options.assetsDir.empty()) return options.assetsDir;
  if (const char* fromEnv = std::getenv("NEON_ASSETS"); fromEnv && *fromEnv) return fromEnv;
  if (!executablePath.empty()) return executablePath.parent_path() / "assets";
  return "assets";
}

int GameApp::start() {
  const std::filesystem::path assets = findAssetsFolder(options_);
  std::error_code ec;
  if (!std::filesystem::is_directory(assets / "levels", ec))
    return fail(1, "The assets folder " + assets.string() + " has no levels folder; pass --assets DIR");

  dataDir_ = options_.dataDir.empty() ? engine::defaultDataFolder("neonroad")
                                      : std::filesystem::path(options_.dataDir);
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) return fail(1, "Cannot create the data folder " + dataDir_.string() + ": " + ec.message());

  store_ = engine::KeyValueStore::open(dataDir_ / "store.db",
                                       [](const std::string& line) { engine::Log::error(line); });
  if (options_.printStore) return 0;

  if (!options_.tracePath.empty()) {
    std::string error;
    trace_ = engine::Trace::open(options_.tracePath, &error);
    if (!trace_) return fail(2, error);
    traceSink_ = engine::Log::addSink([this](engine::LogLevel level, const std::string& message) {
      trace_->write("log", {{"level", engine::logLevelName(level)}, {"message", message}});
    });
  }
  if (trace_ || afterStoreWrite_) {
    store_->setWriteObserver(
        [this](const char* operation, const std::string& key, const engine::StoreEntry* value) {
          if (trace_)
            trace_->write("store", {{"operation", operation}, {"key", key}, {"value", entryValue(value)}});
          if (afterStoreWrite_) afterStoreWrite_();
        });
  }
  std::string error;
  auto levels = game::loadLevelList(assets / "levels", &error);
  if (!levels) return fail(1, error);
  auto looks = game::loadLevelLooks(assets / "levels", levels->size(), &error);
  if (!looks) return fail(1, error);
  game::SessionConfig config;
  game::MainSceneSettings& settings = config.scene;
  settings.levels = std::move(*levels);
  settings.looks = std::move(*looks);
  if (options_.level) {
    if (*options_.level > static_cast<int>(settings.levels.size()))
      return fail(2, "--level " + std::to_string(*options_.level) + " does not exist: the game has " +
                         std::to_string(settings.levels.size()) + " levels");
    settings.levelIndex = *options_.level - 1;
  }
  // The game opens in the menu; --level N plays that level at once.
  settings.startMenu = !options_.level;
  settings.assetsDir = assets;
  settings.autopilot = options_.autopilot;
  settings.visuals = !options_.headless;
  config.hardmode = options_.hard;
  config.store = store_.get();
  config.trace = trace_.get();
  config.dataDir = dataDir_;
  session_ = std::make_unique<game::GameSession>(std::move(config));
  if (platform_ && input_) session_->usePlatform(*platform_, *input_);
  session_->start();
  return 0;
}

void GameApp::frame(float deltaSeconds) {
  if (session_) session_->frame(deltaSeconds);
}

void GameApp::runFor(double seconds) {
  if (session_) session_->runFor(seconds);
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
    std::cerr << "neonroad: " << parsed.error << '\n';
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::cout << usage() << '\n';
    return 0;
  }

  if (options.validateLevels) return validateLevels(options);
  if (options.printStore) return printStore(options);
  // Read in full before anything opens, so a bad line costs no window.
  InputScript script;
  if (!options.inputPath.empty()) {
    std::string error;
    auto loaded = loadInputScript(options.inputPath, &error);
    if (!loaded) {
      std::cerr << "neonroad: " << error << '\n';
      return 2;
    }
    script = std::move(*loaded);
  }
  return options.headless ? runHeadless(options, script) : runWindowed(options, script);
}

}  // namespace app
