/*
 * Plays a set of mesh parts from one shared clock. Starting resets the clock and poses the parts
 * at once; each update then advances it and computes every pose afresh from the elapsed time,
 * until no part has time left.
 */
#include "game/render/Flourish.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

void Flourish::add(const FlourishPart& part) {
  parts_.push_back(part);
  if (part.renderer) part.renderer->visible = false;
}

void Flourish::begin() {
  running_ = true;
  elapsed_ = 0.0f;
  apply();
}

void Flourish::hide() {
  running_ = false;
  for (FlourishPart& part : parts_)
    if (part.renderer) part.renderer->visible = false;
}

void Flourish::update(float deltaTime) {
  if (!running_) return;
  elapsed_ += deltaTime;
  apply();
}

void Flourish::apply() {
  bool anyLeft = false;
  for (FlourishPart& part : parts_) {
    if (!part.renderer) continue;
    // The floor keeps a part with zero duration from dividing by zero.
    const float t = elapsed_ / std::max(part.duration, 1e-3f);
    part.renderer->visible = t < 1.0f;
    if (t >= 1.0f) continue;
    anyLeft = true;
    // Fast out, slow to settle: most of the growth is in the first frames.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    engine::Transform& at = part.renderer->transform();
    at.localScale = glm::mix(part.fromScale, part.toScale, eased);
    if (part.spin != 0.0f)
      at.localRotation = glm::angleAxis(glm::radians(part.spin * elapsed_), glm::vec3(0, 1, 0));
    // The squared fade leaves a quarter of the opacity at half time.
    part.renderer->material.opacity = part.opacity * (1.0f - t) * (1.0f - t);
  }
  // The longest part decides when the run ends.
  if (!anyLeft) running_ = false;
}

}  // namespace game
