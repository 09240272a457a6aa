// The one value the car steers by. Every source writes it through
// Car::setInput (the device handlers for keys, pad, mouse and touch, which
// the scripted input reaches through the same input system, and the
// autopilot); the car smooths it into its steering every frame and turns by
// that steering in each physics step. The last write wins.
#pragma once

namespace game {

struct CarInput {
  float steer = 0.0f;  // -1 full left .. +1 full right
};

}  // namespace game
