// Turns each step's set of (dynamic body, trigger) overlaps into the enters that began in that
// step: a pair reports once when it appears and again only after it has been absent for a step.
// Depends only on PhysicsBody.h. Reuses its buffers, so steady stepping does not allocate.
#pragma once

#include <vector>

#include "engine/physics/PhysicsBody.h"

namespace engine {

class TriggerTracker {
 public:
  // Overlaps of the step being processed; duplicates are fine (one per contact manifold).
  void beginStep();
  // Room for this many overlapping pairs, so that the first contacts of a
  // run (a cube, the portal) do not allocate in the middle of play.
  void reserve(std::size_t pairs);
  void addOverlap(BodyId body, BodyId trigger);
  void endStep();

  // The body was destroyed or switched off: its pairs end without an exit, so it re-enters
  // when it comes back while still overlapping.
  void forget(BodyId id);

  // Sorted by body id, then trigger id.
  const std::vector<TriggerEnter>& enters() const { return enters_; }

 private:
  std::vector<TriggerEnter> previous_;
  std::vector<TriggerEnter> current_;
  std::vector<TriggerEnter> enters_;
};

}  // namespace engine
