/*
 * Holds the levels in play order, answers questions about the current one and moves play from one
 * level to another. awake fills the list that everything else indexes by levelIndex. The queries
 * and replay calls go through current(), which yields null unless that index is valid. Moving to a
 * level hides the one left behind, activates the target and hands Start_Anim to startTransition,
 * which replaces a transition still running.
 */
#include "game/level/MapManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/DisolverCurve.h"
#include "game/level/Level.h"
#include "game/level/SaveKeys.h"
#include "game/services/Ads.h"
#include "game/services/GAEvents.h"
#include "game/vehicle/Car.h"

namespace game {

MapManager* MapManager::instance = nullptr;
bool MapManager::hardmode = false;
bool MapManager::hardmodeUnlocked = false;

void MapManager::awake() {
  instance = this;
  levels.clear();
  if (levelsHolder) {
    for (std::size_t i = 0; i < levelsHolder->childCount(); ++i) {
      Level* level = levelsHolder->child(i).gameObject().getComponent<Level>();
      if (!level) {
        engine::Log::error("Level object '" + levelsHolder->child(i).gameObject().name() +
                           "' has no Level component");
        // A skipped child leaves no gap: if the third child has no Level, the fourth becomes
        // levels[2], so indices can differ from child positions.
        continue;
      }
      levels.push_back(level);
    }
  }
  hardmodeUnlocked = scene().store().hasKey(keys::kHardUnlocked);
  // Rounds up: 40 levels give 49 / 10 = 4 groups, 41 give 5, none give 0.
  const std::size_t groups = (levels.size() + 9) / 10;
  if (colors.size() < groups)
    engine::Log::error("The level manager has " + std::to_string(colors.size()) + " level looks for " +
                       std::to_string(groups) +
                       " groups of ten levels; the last look stands in for the rest");
  registerRoutine("Start_Anim", [this] { return Start_Anim(); });
  registerRoutine("End_Anim", [this] { return End_Anim(); });
  registerRoutine("Skip_Anim", [this] { return Skip_Anim(); });
}

void MapManager::onDestroy() {
  // Another manager may have taken over instance in its own awake; only the current holder clears
  // it.
  if (instance == this) instance = nullptr;
}

MapManager* MapManager::current() {
  // With an empty list even index 0 fails here, so callers may use levels[levelIndex] unchecked
  // after a non-null result.
  if (!instance || instance->levelIndex < 0 ||
      instance->levelIndex >= static_cast<int>(instance->levels.size()))
    return nullptr;
  return instance;
}

float MapManager::getCurrentMinSpeed() {
  auto* m = current();
  return m ? m->levels[m->levelIndex]->minSpeed : 0.0f;
}

float MapManager::getCurrentMaxSpeed() {
  auto* m = current();
  if (!m) return 0.0f;
  const Level& level = *m->levels[m->levelIndex];
  return hardmode ? level.maxSpeedHard : level.maxSpeed;
}

const engine::BezierPath* MapManager::getCurrentPath() {
  auto* m = current();
  return m ? m->levels[m->levelIndex]->path : nullptr;
}

float MapManager::getCurrentRoadWidth() {
  auto* m = current();
  return m ? m->levels[m->levelIndex]->width : 0.0f;
}

int MapManager::getCurrentLevelIndex() {
  // Bypasses current(), so the index is not checked against the list, and 0 can also mean there is
  // no manager.
  return instance ? instance->levelIndex : 0;
}

const std::vector<Level*>& MapManager::getLevels() {
  // Static, so the returned reference stays valid when there is no manager.
  static const std::vector<Level*> none;
  return instance ? instance->levels : none;
}

engine::Transform* MapManager::spawnPointOf(int index) const {
  const Level& level = *levels[index];
  if (!level.spawnPoint) engine::Log::error("'" + level.gameObject().name() + "' has no spawn point");
  return level.spawnPoint;
}

void MapManager::switchOffPrevious() {
  if (previousLevel >= 0 && previousLevel < static_cast<int>(levels.size()))
    levels[previousLevel]->gameObject().setActive(false);
}

void MapManager::selectLevel(int index) {
  Ads::ShowAd();
  auto* m = instance;
  if (!m || m->animating) return;
  if (index < 0 || index >= static_cast<int>(m->levels.size())) {
    engine::Log::error("selectLevel: there is no level " + std::to_string(index + 1));
    return;
  }
  // Off comes before on: if index is also previousLevel, the reverse order would leave the chosen
  // level hidden.
  m->switchOffPrevious();
  m->levelIndex = index;
  m->levels[index]->gameObject().setActive(true);
  m->startTransition(m->Start_Anim());
}

void MapManager::nextLevel() {
  // Skip_Anim calls this with skipped still set, which spends the flag in place of showing an ad.
  if (skipped)
    skipped = false;
  else
    Ads::ShowAd();
  if (animating) return;
  if (levelIndex + 1 >= static_cast<int>(levels.size())) {
    engine::Log::error("nextLevel: level " + std::to_string(levelIndex + 1) + " is the last level");
    return;
  }
  switchOffPrevious();
  ++levelIndex;
  levels[levelIndex]->gameObject().setActive(true);
  startTransition(Start_Anim());
}

// Replays the level at levelIndex, not the final one in the list.
void MapManager::lastLevel() {
  Ads::ShowAd();
  auto* m = current();
  if (!m || m->animating) return;
  m->switchOffPrevious();
  m->levels[m->levelIndex]->gameObject().setActive(true);
  m->startTransition(m->Start_Anim());
}

void MapManager::retry() {
  Ads::ShowAd();
  auto* m = current();
  if (!m || m->animating) return;
  m->levels[m->levelIndex]->retry();
  m->startTransition(m->Start_Anim());
}

// Restarts without a transition, so the car placement and Car::startLevel that Start_Anim would do
// happen here.
void MapManager::retryPaused() {
  auto* m = current();
  if (!m || m->animating) return;
  GAEvents::levelFail(m->levelIndex, hardmode);
  m->levels[m->levelIndex]->retry();
  Car::setNextLevelPos(m->spawnPointOf(m->levelIndex));
  m->showRespawn();
  Car::startLevel();
}

// Unlike retryPaused, this neither places the car nor starts its run.
void MapManager::failed() {
  auto* m = current();
  if (!m) return;
  GAEvents::levelFail(m->levelIndex, hardmode);
  m->levels[m->levelIndex]->retry();
  m->showRespawn();
}

// The car was put back on the spawn point: a flash there, and the car
// dissolves back in, so the jump reads as one moment.
void MapManager::showRespawn() {
  levels[levelIndex]->respawned();
  if (carDisolver) carDisolver->appear();
}

}  // namespace game
