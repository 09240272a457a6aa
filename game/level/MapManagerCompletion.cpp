// The end of a level: through the portal (EndLevel) or by a rewarded skip
// (skipLevel, then skipReward). Both keep the best progress and report the
// completion with the percentage of cubes taken.
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/level/SaveKeys.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/GAEvents.h"
#include "game/services/Rating.h"
#include "game/world/FlowView.h"

#include <cmath>
#include <limits>

namespace game {

int MapManager::cubePercentage(int collected, int total) {
  const float share = static_cast<float>(collected) / static_cast<float>(total);
  const float percent = share * 100.0f;
  if (std::isnan(percent)) return 0;
  // Out of range (n of 0 cubes) the conversion gives the lowest int, as the
  // progression reports have always carried.
  if (!(percent < 2147483648.0f) || !(percent >= -2147483648.0f)) return std::numeric_limits<int>::min();
  return static_cast<int>(std::floor(percent));
}

// Best values only ever go up. The store decides against the file itself, so another copy of the
// game that saved a higher value meanwhile keeps it.
void MapManager::keepProgress(int index, int collected, bool hard) {
  engine::KeyValueStore& store = scene().store();
  store.raiseInt(keys::kMaxLevel, index, 0);
  store.raiseInt(keys::dataCubes(index, hard), collected, 0);
}

void MapManager::EndLevel() {
  MapManager* m = current();
  if (!m) return;
  const bool hard = hardmode;
  const int index = m->levelIndex;
  Level& level = *m->levels[index];
  Rating::promptReview();
  level.shatter();
  m->keepProgress(index, DataCube::numberCollected, hard);
  const int total = level.getCubesNumber();
  GAEvents::levelCompleted(index, hard, cubePercentage(DataCube::numberCollected, total));
  if (index == 1) Analytics::logLevel2();
  const std::string cubeText = std::to_string(DataCube::numberCollected) + "/" + std::to_string(total);
  m->trace("level", "completed");
  FlowView::calls().toLoad(cubeText, level.gameObject().name());
  m->startTransition(m->End_Anim());
}

void MapManager::skipLevel() {
  Ads::showRewardedAd();
}

void MapManager::skipReward() {
  MapManager* m = current();
  if (!m) return;
  // One reward, one skip: a second call while the skip runs would count the
  // level twice and stop its own transition half way. `skipped` is set only
  // while the skip transition runs.
  if (m->skipped) return;
  const bool hard = hardmode;
  const int index = m->levelIndex;
  Level& level = *m->levels[index];
  m->keepProgress(index, DataCube::numberCollected, hard);
  GAEvents::levelCompleted(index, hard, cubePercentage(DataCube::numberCollected, level.getCubesNumber()));
  Analytics::logSkipped();
  m->skipped = true;
  m->trace("level", "skipped");
  FlowView::calls().closeSkip();
  m->startTransition(m->Skip_Anim(), true);
}

}  // namespace game
