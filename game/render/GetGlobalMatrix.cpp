/*
 * Turns the object's world rotation into a matrix and stores it in the scene's shader globals on
 * each update.
 */
#include "game/render/GetGlobalMatrix.h"

#include "engine/scene/Scene.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void GetGlobalMatrix::update(float /*deltaTime*/) {
  publish();
}

glm::mat4 GetGlobalMatrix::lightMatrix() const {
  return glm::mat4_cast(transform().rotation());
}

void GetGlobalMatrix::publish() {
  scene().shaderGlobals().setMatrix("_LightMatrix", lightMatrix());
}

}  // namespace game
