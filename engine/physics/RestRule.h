// When a dynamic body counts as settled. The game ends its "stop the car" routine only when the
// car's velocity reads exactly zero, so resting has to be a clear yes/no decision, not a slow
// decay of solver jitter. No dependencies.
#pragma once

namespace engine {

// A body is quiet in a step when it is supported (touches a static collider) and its speeds are
// below the limits. It rests after quietSteps quiet steps in a row, or at once in a quiet step
// whose linear velocity came out exactly zero: the game may read that zero and stop watching,
// so it must not be followed by solver jitter.
struct RestRule {
  // Resting contact leaves ~1e-7 m/s of solver noise. A frictionless body released on a slope
  // steeper than ~3 degrees gains more than maxLinearSpeed / quietSteps per 0.02 s step, so it
  // slides away instead of being pinned.
  float maxLinearSpeed = 0.05f;   // m/s
  float maxAngularSpeed = 0.05f;  // rad/s
  int quietSteps = 5;             // consecutive steps
};

// Counts the consecutive quiet steps of one body.
class RestCounter {
 public:
  // Called once per step; true when the body should now rest.
  bool observe(const RestRule& rule, float linearSpeed, float angularSpeed, bool supported);
  void reset() { quietSteps_ = 0; }

 private:
  int quietSteps_ = 0;
};

}  // namespace engine
