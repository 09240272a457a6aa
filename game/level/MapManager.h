// The level manager: the levels in order, the current level and mode, the
// queries the car asks every step, and the navigation between levels.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class BezierPath;
class Transform;
}  // namespace engine

namespace game {

class Level;

class MapManager : public engine::Component {
 public:
  static MapManager* instance;
  static bool hardmode;
  static bool hardmodeUnlocked;

  // Authored.
  bool startMenu = true;
  engine::Transform* levelsHolder = nullptr;
  int levelIndex = 0;
  float animDuration = 1.0f;
  float terrainRadius = 2000.0f;

  std::vector<Level*> levels;
  int previousLevel = 0;
  int colorIndex = 0;
  bool animating = false;
  bool skipped = false;

  // Queries of the current level; 0 (no path) without a manager or level.
  static float getCurrentMinSpeed();
  static float getCurrentMaxSpeed();
  static const engine::BezierPath* getCurrentPath();
  static float getCurrentRoadWidth();
  static int getCurrentLevelIndex();
  static const std::vector<Level*>& getLevels();

  static void selectLevel(int index);
  static void lastLevel();
  static void retry();
  static void retryPaused();
  static void failed();
  void nextLevel();

  // The car has reached the portal.
  static void EndLevel();

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static MapManager* current();
  void switchOffPrevious();
  engine::Transform& spawnPointOf(int index) const;
  engine::Routine Start_Anim();
};

}  // namespace game
