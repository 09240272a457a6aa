// Hooks a web portal's wrapper may call around its own ads: pause and
// resume the game's sound, and an interstitial and a reward that this game
// does not use. Nothing in the game calls them. Placed in a scene, the
// component is also a loader without the boot's delay: it survives scene
// loads and loads "Main" at once when its scene starts. A build uses it or
// Preload, never both (both would load "Main" twice).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class GameDistributionInitializer : public engine::Component {
 public:
  // The global audio volume to 0, for as long as the portal's ad plays.
  static void OnPauseGame();
  // The global audio volume back: the player's own master volume (full
  // volume when the player never chose one).
  static void OnResumeGame();
  static void GDinterstitial() {}
  static void GDreward() {}

 protected:
  void start() override;
};

}  // namespace game
