// Game time as the frame loop advances it. Components read it through
// Scene::time(); nothing else writes it.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  // A frame longer than this (a hitch, a debugger pause) counts as this long,
  // so the physics does not try to catch up seconds at once.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  float deltaTime = 0.0f;  // length of the current frame
  float fixedDeltaTime = kFixedDeltaTime;
  double time = 0.0;       // game time at the start of the current frame
  double fixedTime = 0.0;  // game time of the last fixed step
  uint64_t frameCount = 0;
  int targetFrameRate = -1;  // -1: no cap requested
  bool inFixedStep = false;
};

}  // namespace engine
