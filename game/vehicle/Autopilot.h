// A driver for tests, level validation and demos: looks ahead along the
// road (and at the next data cube) and writes the car's input each frame,
// the one value a player's devices write too, so it obeys the same rules.
// In its human mode it drives as a person can: it acts a reaction time
// after it sees, may only press full left, nothing or full right (keys, or
// a finger on a screen half), and aims no further ahead than a set reach.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <deque>
#include <limits>
#include <vector>

namespace engine {
class BezierPath;
}

namespace game {

class Car;
class DataCube;
class Level;

namespace autopilot {

struct View {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 velocity{0.0f};
  float rotationSpeed = 1.0f;  // the car's degrees per second at full steering
};

// Signed angle in degrees on the ground plane from `from` to `to`, positive
// to the right.
float signedAngle(const glm::vec3& from, const glm::vec3& to);

// Steering in [-1, 1] that bends the car's motion towards `target`. The car
// moves where its velocity points, which trails its facing while it turns;
// so the pilot steers the facing ahead of the motion by the slip a turn of
// the wanted rate needs.
// `motionResponse` is the time it means to take to close the error of the
// motion's heading, `slipResponse` the time to reach the slip it wants.
inline constexpr float kMotionResponse = 0.45f;
inline constexpr float kSlipResponse = 0.12f;
float steerTowards(const View& car, const glm::vec3& target, float motionResponse = kMotionResponse,
                   float slipResponse = kSlipResponse);

// How a person's hands differ from the pilot's.
struct Human {
  float reactionDelay = 0.0f;  // seconds from what is seen to the hands acting on it
  bool keys = false;           // only full left, nothing or full right
  // How far ahead along the road the driver aims: this many seconds at the
  // car's speed (0: the pilot's own lookAheadSeconds), never further than
  // maxLookAhead world units.
  float lookAheadSeconds = 0.0f;
  float maxLookAhead = std::numeric_limits<float>::infinity();
  // A person who reacts late steers more gently, or the car would swing
  // ever wider about the line: these are the times steerTowards gets.
  float motionResponse = kMotionResponse;
  float slipResponse = kSlipResponse;
};

// A person with this reaction time, steering as gently as that allows: the
// responses grow with the delay (a late driver who steered as sharply as the
// pilot would swing ever wider about the line), and the eyes are as far
// ahead as that response needs to hold a bend's line, up to `maxLookAhead`.
Human humanWithReaction(float reactionDelay, bool keys, float maxLookAhead);

// Key style: which key is held (-1 left, 0 none, +1 right) for a wanted
// steering, given the one held now. A key goes down past kKeyPress and up
// again under kKeyRelease, so a wanted value near a threshold does not
// chatter.
inline constexpr float kKeyPress = 0.5f;
inline constexpr float kKeyRelease = 0.3f;
int keyFor(float wanted, int held);
// A key stays as it is for at least this long after it changed: about the
// quickest tap a thumb makes.
inline constexpr double kShortestPress = 0.1;
// On keys a player feathers: taps and holds so that, over a few tenths of a
// second, the car gets about the steering wanted. The hands keep count of
// the steering owed (wanted minus given, over time) and lean on it over
// this many seconds.
inline constexpr float kFeather = 0.15f;

// The hands between the pilot's decisions and the car: each decision lands
// `reactionDelay` seconds after it was made (the hands rest until the first
// one does), in key style if asked.
class Hands {
 public:
  explicit Hands(const Human& human = {}) : human_(human) {}

  // The pilot wants `wanted` at game time `time` (non-decreasing); returns
  // the input the car gets at that time.
  float act(double time, float wanted);

 private:
  struct Decision {
    double time;
    float steer;
  };
  Human human_;
  int key_ = 0;
  double keyChanged_ = -1e9;
  double lastTime_ = -1.0;
  float owed_ = 0.0f;
  std::deque<Decision> pending_;
  float acting_ = 0.0f;
};

}  // namespace autopilot

class Autopilot : public engine::Component {
 public:
  float lookAheadSeconds = 0.9f;
  float minLookAhead = 7.0f;
  float cubeRange = 30.0f;  // how far ahead along the road it goes for a cube

  // Switches to the human mode (before the first frame it drives).
  void driveAs(const autopilot::Human& human);
  const autopilot::Human& human() const { return human_; }

 protected:
  void awake() override;
  void update(float deltaTime) override;

 private:
  Car* car_ = nullptr;
  autopilot::Human human_;
  autopilot::Hands hands_;
  double time_ = 0.0;
  struct CubeSpot {
    const DataCube* cube;
    float along;  // where it is along the road
  };
  const Level* cubesOf_ = nullptr;
  const engine::BezierPath* cubesPath_ = nullptr;
  std::vector<CubeSpot> cubeSpots_;
  glm::vec3 chooseTarget(const Car& car, const engine::BezierPath& path);
};

}  // namespace game
