#include "game/level/DataCube.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/effects/ParticleEffect.h"

namespace game {

int DataCube::numberCollected = 0;

void DataCube::awake() {
  matrix = gameObject().child(0).getComponent<engine::ParticleEffect>();
  cube = &gameObject().child(1).transform();
  audioSource = gameObject().getComponent<engine::AudioSource>();
  numberCollected = 0;
}

void DataCube::update(float deltaTime) {
  if (collected_) return;
  cube->rotateLocal({0, 1, 0}, deltaTime * rotationSpeed);
}

void DataCube::collect() {
  if (collected_) return;
  collected_ = true;
  cube->gameObject().setActive(false);
  if (matrix) matrix->stop();
  // Each cube of an attempt rings a step higher than the last.
  if (audioSource) {
    audioSource->pitch = 1.2f + 0.1f * static_cast<float>(numberCollected);
    audioSource->play();
  }
  ++numberCollected;
}

void DataCube::retry() {
  numberCollected = 0;
  collected_ = false;
  cube->gameObject().setActive(true);
  if (matrix) matrix->play();
}

}  // namespace game
