// Colour ramps: blended between keys in any order, held past the ends,
// stepped in fixed mode, white without keys.
#include "engine/ui/Gradient.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Gradient, EvaluatesBetweenAndBeyondItsKeys) {
  Gradient ramp;
  // Out of order on purpose.
  ramp.keys = {{1.0f, {1, 0, 0, 1}}, {0.0f, {0, 1, 0, 1}}, {0.5f, {0, 0, 1, 0}}};
  struct Case {
    float t;
    glm::vec4 blend;
    glm::vec4 fixed;
  };
  const Case cases[] = {
      {-1.0f, {0, 1, 0, 1}, {0, 1, 0, 1}},  {0.0f, {0, 1, 0, 1}, {0, 1, 0, 1}},
      {0.25f, {0, 0.5f, 0.5f, 0.5f}, {0, 0, 1, 0}}, {0.5f, {0, 0, 1, 0}, {0, 0, 1, 0}},
      {0.75f, {0.5f, 0, 0.5f, 0.5f}, {1, 0, 0, 1}}, {1.0f, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {2.0f, {1, 0, 0, 1}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    ramp.mode = GradientMode::Blend;
    const glm::vec4 b = ramp.evaluate(c.t);
    ramp.mode = GradientMode::Fixed;
    const glm::vec4 f = ramp.evaluate(c.t);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(b[i], c.blend[i], 1e-5f) << "blend at " << c.t;
      EXPECT_NEAR(f[i], c.fixed[i], 1e-5f) << "fixed at " << c.t;
    }
  }
  EXPECT_EQ(Gradient{}.evaluate(0.3f), glm::vec4(1.0f));
}

}  // namespace
}  // namespace engine
