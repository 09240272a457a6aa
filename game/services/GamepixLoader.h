// Hooks another web portal's wrapper may call for its interstitial and its
// reward; this game uses neither, so they do nothing. No behaviour at
// creation or scene start.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class GamepixLoader : public engine::Component {
 public:
  static void gamepixInterstitial() {}
  static void gamepixReward() {}
};

}  // namespace game
