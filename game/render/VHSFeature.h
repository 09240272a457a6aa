// The VHS screen effect's switch. The full-screen pass that draws the effect
// reads `isEnabled`; the music manager sets it from the player's setting.
#pragma once

namespace game {

class VHSFeature {
 public:
  static inline bool isEnabled = true;
};

}  // namespace game
