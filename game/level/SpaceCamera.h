// The camera of the between-levels view, on the space camera's object.
//
// The level manager switches it on as a level ends and off as the next one
// comes in; neither switch may show as a cut. So it takes over from the game
// camera exactly where that camera is, rises and draws back while the portal
// bursts and the level dissolves around the car, then turns to the stargate
// growing ahead of the car. When the next level starts it glides back onto
// the game camera, which by then trails the car at its new spawn point, and
// hands over there.
//
// The view is framed around the car: the camera and the stargate keep their
// places relative to it, along the heading the car had when the level
// ended. The car's jump to the next spawn point therefore moves the whole
// view with it, which in space, with the level hidden and only the stars
// behind, nobody sees.
#pragma once

#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

namespace space {

// A camera pose given by where it is and the point it looks at (the world's
// up is up), so that no blend of two of them tilts the horizon.
struct Shot {
  glm::vec3 position{0.0f};
  glm::vec3 lookAt{0.0f, 0.0f, 1.0f};
  float fieldOfView = 60.0f;
};

Shot blend(const Shot& from, const Shot& to, float weight);

// The car's frame the view is built in: `heading` is level and of unit length.
struct Frame {
  glm::vec3 car{0.0f};
  glm::vec3 heading{0.0f, 0.0f, 1.0f};
};

// Level, unit length; `fallback` where `forward` is (nearly) vertical.
glm::vec3 levelHeading(const glm::vec3& forward, const glm::vec3& fallback);

}  // namespace space

class SpaceCamera : public engine::Component {
 public:
  // Authored.
  engine::VirtualCamera* gameCamera = nullptr;
  engine::Transform* car = nullptr;
  engine::Transform* stargate = nullptr;
  // The wide shot while the level dissolves: behind, above and to the side
  // of the car, in the car's frame (x right, y up, z ahead).
  glm::vec3 witnessOffset{5.0f, 9.0f, -17.0f};
  // The shot of the stargate: the camera low behind the car, looking up at
  // the gate, so the car sits at the bottom of the picture, below the
  // loading screen's panel, and the ring shows around the panel.
  glm::vec3 gateShotOffset{0.0f, 1.6f, -7.0f};
  glm::vec3 gateShotLookAt{0.0f, 16.0f, 40.0f};
  // Where the stargate stands, in the car's frame.
  glm::vec3 stargateOffset{0.0f, 30.0f, 70.0f};
  float fieldOfView = 60.0f;

  // The level has ended: the view leaves the game camera, over `stageSeconds`
  // to the wide shot, then over as long again to the stargate.
  void leave(float stageSeconds);
  // The next level is starting (the car already on its spawn point): the
  // view glides back onto the game camera over `stageSeconds`.
  void arrive(float stageSeconds);

  // The shots in the current frame (for tests and tools).
  space::Shot gameShot() const;
  space::Shot witnessShot() const;
  space::Shot gateShot() const;
  const space::Frame& frame() const { return frame_; }

 protected:
  void awake() override;
  void update(float deltaTime) override;

 private:
  enum class Phase { Idle, Leaving, Arriving };
  void apply();
  glm::vec3 inFrame(const glm::vec3& offset) const;
  void followCar();

  engine::VirtualCamera* own_ = nullptr;
  Phase phase_ = Phase::Idle;
  float stage_ = 1.0f;
  float elapsed_ = 0.0f;
  space::Frame frame_;
};

}  // namespace game
