/*
 * Gathers level, mode and cube counts each frame and writes the two labels only when that set
 * differs from the last one written.
 */
#include "game/ui/PlayScreenInfo.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"

namespace game {

std::string PlayScreenInfo::shownName(const std::string& name, bool hardmode) {
  std::string shown = name;
  if (!hardmode) return shown;
  // The next search starts just after the four letters put in: "Level 3" becomes "Hard 3".
  for (std::size_t at = shown.find("Level"); at != std::string::npos; at = shown.find("Level", at + 4))
    shown.replace(at, 5, "Hard");
  return shown;
}

void PlayScreenInfo::refresh() {
  const auto& levels = MapManager::getLevels();
  const int index = MapManager::getCurrentLevelIndex();
  if (index < 0 || index >= static_cast<int>(levels.size())) return;
  Level& level = *levels[static_cast<std::size_t>(index)];
  const Shown now{index, MapManager::hardmode, DataCube::numberCollected, level.getCubesNumber()};
  // The first valid level always differs, since shown_ starts at level -1.
  if (now == shown_) return;
  shown_ = now;
  if (levelName) levelName->text = shownName(level.gameObject().name(), now.hard);
  if (cubes) cubes->text = std::to_string(now.collected) + "/" + std::to_string(now.total);
}

}  // namespace game
