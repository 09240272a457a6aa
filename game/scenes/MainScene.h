// Builds the scene "Main" from the level files: the level manager with one
// object per level (spawn point, road, data cubes, portal), the car with
// its wheels, trails and sounds, and the camera. This code plays the part of
// the editor: it makes the objects and sets their authored values.
#pragma once

#include "game/level/LevelFile.h"
#include "game/scenes/MainSceneParts.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

struct MainSceneSettings {
  std::vector<LevelData> levels;
  std::vector<LevelLook> looks;  // one per group of ten levels
  bool startMenu = true;
  int levelIndex = 0;      // the level on show in direct play
  bool autopilot = false;  // the car drives itself
  bool visuals = false;    // meshes and materials for the renderer (windowed runs)
  // The menu offers Quit: a desktop run; a browser page cannot close itself.
  bool quitButton = false;
  // The screens' layouts (ui/) and font (fonts/); empty: no screens.
  std::filesystem::path assetsDir;
};

// With `visuals` set the scene is dressed here (addSceneVisuals); the parts
// returned serve a caller that dresses or drives it further.
MainSceneParts buildMainScene(engine::Scene& scene, const MainSceneSettings& settings);
// The same build in slices for a scene prepared out of sight: each call of
// the function returned builds one slice into `parts` (a few levels, the
// world, the car, the screens, the visuals) and answers how far the whole
// has come, 1 when done. `settings` and `parts` must outlive it.
std::function<float()> buildMainSceneInSlices(engine::Scene& scene, const MainSceneSettings& settings,
                                              MainSceneParts& parts);

}  // namespace game
