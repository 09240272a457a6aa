/*
 * Turns a cube until it is picked up, then hides it, stops its effect and plays a sound.
 * numberCollected is shared by all cubes, and awake() or retry() on one cube sets it back to zero
 * for all of them.
 */
#include "game/level/DataCube.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/scene/GameObject.h"

namespace game {

int DataCube::numberCollected = 0;

void DataCube::awake() {
  if (!matrix) engine::Log::error("'" + gameObject().name() + "' has no particle effect");
  if (!cube) engine::Log::error("'" + gameObject().name() + "' has no visible cube");
  audioSource = gameObject().getComponent<engine::AudioSource>();
  numberCollected = 0;
}

void DataCube::update(float deltaTime) {
  if (collected_ || !cube) return;
  cube->rotateLocal({0, 1, 0}, deltaTime * rotationSpeed);
}

void DataCube::collect() {
  if (collected_) return;
  collected_ = true;
  if (cube) cube->gameObject().setActive(false);
  if (matrix) matrix->stop();
  // Each cube of an attempt rings a step higher than the last.
  if (audioSource) {
    audioSource->pitch = 1.2f + 0.1f * static_cast<float>(numberCollected);
    audioSource->play();
  }
  // Counted after the pitch is set, so the first cube rings at 1.2 and the second at 1.3.
  ++numberCollected;
}

void DataCube::retry() {
  numberCollected = 0;
  collected_ = false;
  if (cube) cube->gameObject().setActive(true);
  if (matrix) matrix->play();
}

}  // namespace game
