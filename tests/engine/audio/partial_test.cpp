// A partial made by recurrence is the partial of the formula: the same
// sine under the same attack and decay, sample for sample, and silent
// before its start.
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

TEST(AddPartial, MatchesTheFormulaItReplaces) {
  constexpr float kRate = 44100.0f;
  struct Case {
    float start, hz, attack, decay, level;
  };
  const Case cases[] = {{0.0f, 440.0f, 0.004f, 0.8f, 1.0f},
                        {0.13f, 6800.0f, 0.002f, 0.05f, 0.4f},
                        {0.5f, 55.0f, 0.02f, 2.0f, 0.7f}};
  for (const Case& c : cases) {
    std::vector<float> made(static_cast<std::size_t>(1.5f * kRate), 0.0f);
    synth::addPartial(made, kRate, c.start, c.hz, c.attack, c.decay, c.level);
    float worst = 0.0f;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const float t = static_cast<float>(i) / kRate - c.start;
      const float expected = t < 0.0f ? 0.0f
                                      : c.level * synth::attackDecay(t, c.attack, c.decay) *
                                            std::sin(2.0f * synth::kPi * c.hz * t);
      if (t < 0.0f) {
        ASSERT_EQ(made[i], 0.0f) << "nothing before the start";
      }
      worst = std::max(worst, std::fabs(made[i] - expected));
    }
    EXPECT_LT(worst, 2e-3f * c.level) << c.hz << " Hz from " << c.start << " s";
  }
}

}  // namespace
}  // namespace engine
