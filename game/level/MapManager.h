// The level manager: the levels in order, the current level and mode, the
// queries the car asks every step, and the navigation between levels.
//
// MapManager is written in three files: MapManager.cpp holds the levels,
// the queries and the navigation; MapManagerTransitions.cpp the routines
// that dissolve one level and build the next (Start_Anim, End_Anim,
// Skip_Anim); MapManagerCompletion.cpp what happens when a level is won or
// skipped (EndLevel, skipLevel, skipReward).
#pragma once

#include "engine/scene/Component.h"
#include "game/level/LevelColors.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class BezierPath;
class GameObject;
class Light;
class RadialMask;
class Terrain;
class Transform;
}  // namespace engine

namespace game {

class DisolverCurve;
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
  engine::RadialMask* terrainDisolver = nullptr;
  DisolverCurve* carDisolver = nullptr;
  engine::GameObject* menuCam = nullptr;
  engine::GameObject* spaceCam = nullptr;
  engine::Transform* stargate = nullptr;
  // Authored and held with the rest of the world; no operation uses them.
  engine::GameObject* carReflectionProbe = nullptr;
  engine::GameObject* postProcessing = nullptr;
  engine::Light* sun = nullptr;
  engine::Terrain* terrain = nullptr;
  std::vector<levelColors> colors;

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

  // The car has reached the portal: keep the progress, report, dissolve.
  static void EndLevel();
  // The skip screen's control: asks for a rewarded ad.
  void skipLevel();
  // A rewarded ad was watched: the level counts as done and the next starts.
  static void skipReward();
  // From play or the between-levels view back to the between-levels view
  // (the menu screen itself is opened by the caller).
  static void ReturnToMenu();
  void setLevelColors();

  // p = n / N * 100 in single precision, the division first, rounded down;
  // 0 of 0 is 0, n of 0 is the lowest int as the float-to-int conversion gives.
  static int cubePercentage(int collected, int total);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static MapManager* current();
  void switchOffPrevious();
  void showRespawn();
  // Null (and one error line) when the level was not handed its spawn point.
  engine::Transform* spawnPointOf(int index) const;
  void keepProgress(int index, int collected, bool hard);
  void trace(const std::string& kind, const std::string& event) const;
  // Stops the running transition; `isSkip` marks the skip transition, whose
  // `skipped` lasts only as long as it runs.
  void startTransition(engine::Routine routine, bool isSkip = false);
  // `animating`, told to the scene's services as frames known to be heavy.
  void setAnimating(bool on);

  // One stage of a transition: apply(t, c) once per frame from t = 0 until
  // the first frame with t >= 1, c = t clamped to [0, 1].
  engine::Routine stage(std::function<void(float t, float c)> apply);
  void applyFade(float t, float c, bool fadingIn);
  // The terrain mask opens and closes around the car: a level builds itself
  // around it and dissolves towards it.
  void centreTerrainMaskOnCar();
  engine::Routine Start_Anim();
  engine::Routine End_Anim();
  engine::Routine Skip_Anim();

  engine::RoutineId transition_ = 0;
  engine::RoutineId skipTransition_ = 0;
};

}  // namespace game
