#include "support/GameWorld.h"

#include "engine/path/BezierPath.h"
#include "engine/scene/GameObject.h"
#include "game/vehicle/Autopilot.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

using game::autopilot::Hands;
using game::autopilot::Human;
using testing_support::bendLevel;
using testing_support::GameWorld;
using testing_support::straightLevel;

constexpr double kFrame = 1.0 / 60.0;

TEST(AutopilotHands, EachDecisionLandsTheReactionTimeLater) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> steer(-1.0f, 1.0f);
  std::vector<float> wanted(300);
  for (float& w : wanted) w = steer(random);
  for (const int lagFrames : {0, 6, 12, 18}) {
    Human human;
    human.reactionDelay = static_cast<float>(lagFrames * kFrame);
    Hands hands(human);
    double time = 0.0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      time += static_cast<float>(kFrame);  // as the game adds up its frame times
      const float given = hands.act(time, wanted[i]);
      const float expected = static_cast<int>(i) >= lagFrames ? wanted[i - lagFrames] : 0.0f;
      ASSERT_EQ(given, expected) << "frame " << i << ", " << lagFrames << " frames late";
    }
  }
}

TEST(AutopilotHands, KeysGoDownPastThePressThresholdAndUpUnderTheRelease) {
  using game::autopilot::keyFor;
  const struct {
    float wanted;
    int held;
    int key;
  } cases[] = {{0.4f, 0, 0},     {0.6f, 0, 1},   {-0.6f, 0, -1}, {0.35f, 1, 1},  {0.2f, 1, 0}, {-0.4f, 1, 0},
               {-0.35f, -1, -1}, {-0.6f, 1, -1}, {0.6f, -1, 1},  {-0.2f, -1, 0}, {0.0f, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(keyFor(c.wanted, c.held), c.key) << c.wanted << " holding " << c.held;
}

// On keys the hands only ever give full left, nothing or full right, change
// no sooner than a thumb can, and over a while give about what was wanted.
TEST(AutopilotHands, OnKeysTheyFeatherToTheWantedSteering) {
  for (const float wanted : {0.0f, 0.2f, -0.35f, 0.6f, 1.0f}) {
    Human human;
    human.keys = true;
    Hands hands(human);
    double time = 0.0;
    double sum = 0.0;
    double lastChange = -1.0;
    float last = 0.0f;
    const int frames = 60 * 4;
    for (int i = 0; i < frames; ++i) {
      time += kFrame;
      const float given = hands.act(time, wanted);
      ASSERT_TRUE(given == -1.0f || given == 0.0f || given == 1.0f) << given;
      if (given != last) {
        if (lastChange >= 0.0) {
          EXPECT_GE(time - lastChange, game::autopilot::kShortestPress - 1e-6) << wanted;
        }
        lastChange = time;
        last = given;
      }
      sum += given;
    }
    EXPECT_NEAR(sum / frames, wanted, 0.06) << wanted;
  }
}

// The whole pilot in a scene: the same car shown the same places, once with
// the plain autopilot and once with a reaction time; the human's input is the
// plain one's, that many frames later. The car is paused, so it stays where
// it is put and both pilots see the same things.
std::vector<float> inputsOverTeleports(float reactionDelay) {
  GameWorld world({straightLevel("Level 1"), bendLevel("Level 2")}, 1);
  world.settings.autopilot = true;
  world.load();
  world.seconds(1);
  game::Car& car = world.car();
  auto* pilot = car.gameObject().getComponent<game::Autopilot>();
  EXPECT_NE(pilot, nullptr);
  if (!pilot) return {};
  Human human;
  human.reactionDelay = reactionDelay;
  pilot->driveAs(human);
  game::Car::pauseGame();
  const engine::BezierPath* path = game::MapManager::getCurrentPath();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> along(10.0f, 70.0f);
  std::uniform_real_distribution<float> side(-4.0f, 4.0f);
  std::uniform_real_distribution<float> yaw(-40.0f, 40.0f);
  std::vector<float> inputs;
  for (int place = 0; place < 12; ++place) {
    const float d = along(random);
    const glm::vec3 at =
        path->pointAtDistance(d) + path->normalAtDistance(d) * side(random) + glm::vec3(0, 0.3f, 0);
    const glm::vec3 ahead = path->directionAtDistance(d);
    const float heading = std::atan2(ahead.x, ahead.z) + glm::radians(yaw(random));
    car.transform().setPositionAndRotation(at, glm::angleAxis(heading, glm::vec3(0, 1, 0)));
    for (int frame = 0; frame < 20; ++frame) {
      world.frames(1);
      inputs.push_back(car.inputValue);
    }
  }
  return inputs;
}

TEST(Autopilot, TheHumanModeSteersAsThePlainPilotDidAReactionTimeEarlier) {
  const std::vector<float> plain = inputsOverTeleports(0.0f);
  ASSERT_FALSE(plain.empty());
  float spread = 0.0f;
  for (float input : plain) spread = std::max(spread, std::fabs(input - plain.front()));
  ASSERT_GT(spread, 0.5f) << "the places ask for different steering";
  for (const int lagFrames : {12, 18}) {
    const std::vector<float> human = inputsOverTeleports(static_cast<float>(lagFrames * kFrame));
    ASSERT_EQ(human.size(), plain.size());
    for (std::size_t i = static_cast<std::size_t>(lagFrames); i < human.size(); ++i)
      ASSERT_NEAR(human[i], plain[i - lagFrames], 1e-6f)
          << "frame " << i << ", " << lagFrames << " frames late";
  }
}

}  // namespace
