#include "engine/physics/RestRule.h"

#include <algorithm>

namespace engine {

bool RestCounter::observe(const RestRule& rule, float linearSpeed, float angularSpeed, bool supported) {
  bool quiet = supported && linearSpeed < rule.maxLinearSpeed && angularSpeed < rule.maxAngularSpeed;
  if (!quiet) {
    quietSteps_ = 0;
    return false;
  }
  // Saturates, so a body that stays quiet for hours cannot overflow the count.
  quietSteps_ = linearSpeed == 0 ? rule.quietSteps : std::min(quietSteps_ + 1, rule.quietSteps);
  return quietSteps_ >= rule.quietSteps;
}

}  // namespace engine
