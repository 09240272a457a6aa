// Gives one tree its own "_Parallax_Factor" (uniform in [0, 0.01]) when it
// is created, so that trees made from one authored material still sway and
// shimmer each in its own time. The factor goes into the material of this
// object's renderer, which is that renderer's own copy: setting it never
// touches another tree.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class RandomTree : public engine::Component {
 public:
  static constexpr float kMaxFactor = 0.01f;

  void awake() override;
};

}  // namespace game
