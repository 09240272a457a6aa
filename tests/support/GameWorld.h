// A headless scene "Main" built from small hand-written levels, driven frame
// by frame with a fixed 1/60 s clock, through the same game session as the
// game itself (which starts and clears the game's class-wide state).
#pragma once

#include "engine/core/Trace.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/scenes/GameSession.h"
#include "game/vehicle/Car.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A straight road along +z from the origin.
inline game::LevelData straightLevel(const std::string& name, float length = 400.0f, float width = 6.0f) {
  game::LevelData level;
  level.name = name;
  level.roadPoints = {{0, 0, 0}, {0, 0, length * 0.5f}, {0, 0, length}};
  level.roadWidth = width;
  level.minSpeed = 15;
  level.maxSpeed = 20;
  level.maxSpeedHard = 25;
  level.spawnPosition = {0, 0.3f, 4};
  level.dataCubes = {{0, 1, 40}, {0, 1, 80}, {0, 1, 120}};
  level.portal = {0, 0, length - 20};
  return level;
}

// A road that bends right after a short straight: a car that does not steer leaves it.
inline game::LevelData bendLevel(const std::string& name) {
  game::LevelData level = straightLevel(name);
  level.roadPoints = {{0, 0, 0}, {0, 0, 40}, {40, 0, 80}, {80, 0, 90}};
  level.dataCubes = {};
  level.portal = {75, 0, 90};
  return level;
}

class GameWorld {
 public:
  // `store` defaults to one in memory; a test that needs the file behind it passes its own.
  explicit GameWorld(std::vector<game::LevelData> levels, int levelIndex = 0, bool hardmode = false,
                     std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory())
      : store_(std::move(store)),
        trace_(engine::Trace::inMemory()),
        session_(configFor(std::move(levels), levelIndex, hardmode)),
        settings(session_.config().scene),
        services(session_.services()) {}

  // Builds and begins the scene (after the test has set up the store, the
  // settings and the services).
  void load() { session_.start(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) session_.frame(1.0f / 60.0f);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  game::GameSession& session() { return session_; }
  engine::Engine& engine() { return session_.engine(); }
  engine::Scene& scene() { return *session_.scene(); }
  engine::KeyValueStore& store() { return *store_; }
  game::Car& car() { return *game::Car::instance; }
  game::MapManager& map() { return *game::MapManager::instance; }
  game::Level& level(int index) { return *map().levels.at(index); }

  std::vector<nlohmann::json> traced(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& text : trace_->memoryLines()) {
      auto line = nlohmann::json::parse(text);
      if (line["kind"] == kind) out.push_back(std::move(line));
    }
    return out;
  }
  std::vector<nlohmann::json> progression() const { return traced("progression"); }

 private:
  game::SessionConfig configFor(std::vector<game::LevelData> levels, int levelIndex, bool hardmode) {
    game::SessionConfig config;
    config.scene.levels = std::move(levels);
    config.scene.looks = {{"ground-cyan", "sky-midnight", {0.1f, 0.1f, 0.2f, 1.0f}},
                          {"ground-magenta", "sky-dusk", {0.2f, 0.1f, 0.2f, 1.0f}},
                          {"ground-amber", "sky-ember", {0.2f, 0.1f, 0.1f, 1.0f}},
                          {"ground-green", "sky-aurora", {0.1f, 0.2f, 0.1f, 1.0f}}};
    config.scene.startMenu = false;
    config.scene.levelIndex = levelIndex;
    config.scene.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
    config.hardmode = hardmode;
    config.store = store_.get();
    config.trace = trace_.get();
    return config;
  }

  // The store and trace outlive the session that uses them.
  std::unique_ptr<engine::KeyValueStore> store_;
  std::unique_ptr<engine::Trace> trace_;
  game::GameSession session_;

 public:
  game::MainSceneSettings& settings;  // may change until load()
  engine::Services& services;
};

}  // namespace testing_support
