// A short flourish of meshes that a moment sets off (a cube picked up, the
// portal shattering): each part shows, grows from one scale to another,
// spins and fades to nothing over its own time, then hides again. Hidden
// until `begin`; frame time drives it, so a paused game holds it.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

struct FlourishPart {
  engine::MeshRenderer* renderer = nullptr;
  glm::vec3 fromScale{1.0f};
  glm::vec3 toScale{1.0f};
  float opacity = 1.0f;  // at the start; it fades to 0
  float spin = 0.0f;     // degrees a second about its local up axis (0: its rotation is left)
  float duration = 0.3f;
};

class Flourish : public engine::Component {
 public:
  // Adds a part, hidden until the next begin.
  void add(const FlourishPart& part);
  const std::vector<FlourishPart>& parts() const { return parts_; }

  // Shows every part at its start and plays them from there.
  void begin();
  // Hides every part at once.
  void hide();
  bool running() const { return running_; }
  float elapsed() const { return elapsed_; }

 protected:
  void awake() override { hide(); }
  void update(float deltaTime) override;

 private:
  void apply();
  std::vector<FlourishPart> parts_;
  bool running_ = false;
  float elapsed_ = 0.0f;
};

}  // namespace game
