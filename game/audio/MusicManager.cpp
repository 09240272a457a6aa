#include "game/audio/MusicManager.h"

#include "engine/audio/MusicSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/level/SaveKeys.h"
#include "game/render/VHSFeature.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace game {
namespace {

// A volume setting as it may be played: a broken save or a bad call may hold
// anything. Out of 0..1 is clamped, not a number falls back to `fallback`;
// either way one line says so. The store is left as it is.
float playable(const char* what, float value, float fallback) {
  if (std::isnan(value)) {
    engine::Log::error(std::string("The ") + what + " is not a number; playing at " +
                       std::to_string(fallback) + " instead.");
    return fallback;
  }
  if (value < 0.0f || value > 1.0f) {
    const float held = std::clamp(value, 0.0f, 1.0f);
    engine::Log::error(std::string("The ") + what + " " + std::to_string(value) +
                       " is outside 0 to 1; playing at " + std::to_string(held) + ".");
    return held;
  }
  return value;
}

}  // namespace

MusicManager* MusicManager::instance = nullptr;

void MusicManager::awake() {
  instance = this;
  const engine::KeyValueStore& store = scene().store();
  maxMusicVol =
      playable("stored music volume", store.getFloat(keys::kMaxMusicVolume, 1.0f), 1.0f) * MUSIC_FACT;
  setMusicVolume(maxMusicVol);
  globalVolume() = playable("stored master volume", store.getFloat(keys::kMasterVolume, 1.0f), 1.0f);
  // Only a stored 1 is on: anything else a broken or older save holds is off.
  VHSFeature::isEnabled = store.getInt(keys::kVhs, 1) == 1;
}

float& MusicManager::globalVolume() {
  return scene().services().audioVolume;
}

float MusicManager::cutoff() const {
  return music ? music->cutoffHz : kOpenHz;
}

void MusicManager::setCutoff(float hz) {
  if (music) music->cutoffHz = hz;
}

void MusicManager::setMusicVolume(float volume) {
  if (music) music->volume = volume;
}

// A level's start can run on under a pause or skip offer opened during it:
// the pause keeps the music muffled until it closes, whatever the start's
// fade-in asks of the filter.
void MusicManager::setFilter(float value) {
  if (instance && !instance->held_) instance->setCutoff(value);
}

void MusicManager::pauseMusic() {
  if (!instance) return;
  instance->held_ = true;
  instance->pauseRamp_ = instance->startRoutine(instance->pauseRamp());
}

void MusicManager::leavePause() {
  MusicManager* m = instance;
  if (!m) return;
  m->held_ = false;
  m->stopRoutine(m->pauseRamp_);
  m->startRoutine(m->volumeBackRamp());
}

void MusicManager::resumeMusic() {
  if (!instance) return;
  instance->held_ = false;
  instance->startRoutine(instance->resumeRamp());
}

// A ramp applies t = 0 in the frame it starts and ends after the last frame
// still short of the duration, without a final step: it stops up to a
// frame's share short of its end values.
engine::Routine MusicManager::ramp(std::function<void(float t)> step) {
  float amount = 0.0f;
  while (amount < pauseAnimationDuration) {
    step(std::clamp(amount / pauseAnimationDuration, 0.0f, 1.0f));
    amount += scene().time().deltaTime;
    co_await engine::nextFrame();
  }
}

engine::Routine MusicManager::pauseRamp() {
  const float startFilter = cutoff();
  return ramp([this, startFilter](float t) {
    setMusicVolume(maxMusicVol + (0.1f * maxMusicVol - maxMusicVol) * t);
    setCutoff(startFilter + (kMuffledHz - startFilter) * t);
  });
}

// Starts its volume from the muffled level whatever the volume was, and its
// cutoff from wherever the cutoff is.
engine::Routine MusicManager::resumeRamp() {
  const float startFilter = cutoff();
  return ramp([this, startFilter](float t) {
    setMusicVolume(0.1f * maxMusicVol + (maxMusicVol - 0.1f * maxMusicVol) * t);
    setCutoff(startFilter + (kOpenHz - startFilter) * t);
  });
}

// From wherever the volume is, and this one ends on the full volume.
engine::Routine MusicManager::volumeBackRamp() {
  const float from = music ? music->volume : maxMusicVol;
  co_await ramp([this, from](float t) { setMusicVolume(from + (maxMusicVol - from) * t); });
  setMusicVolume(maxMusicVol);
}

void MusicManager::initUI() {
  MusicManager* m = instance;
  if (!m) return;
  if (m->masterSlider) m->masterSlider->setValueWithoutNotify(m->globalVolume());
  if (m->musicSlider) m->musicSlider->setValueWithoutNotify(m->maxMusicVol / MUSIC_FACT);
  if (m->vhsSFX) m->vhsSFX->setIsOn(VHSFeature::isEnabled);
}

void MusicManager::resumeSound() {
  MusicManager* m = instance;
  if (!m) return;
  m->globalVolume() =
      playable("stored master volume", m->scene().store().getFloat(keys::kMasterVolume, 1.0f), 1.0f);
}

void MusicManager::setMaster(float value) {
  const float played = playable("master volume", value, globalVolume());
  globalVolume() = played;
  if (played == value) scene().store().setFloat(keys::kMasterVolume, value);
}

void MusicManager::setMusic(float value) {
  const float played = playable("music volume", value, maxMusicVol / MUSIC_FACT);
  maxMusicVol = MUSIC_FACT * played;
  setMusicVolume(maxMusicVol);
  if (played == value) scene().store().setFloat(keys::kMaxMusicVolume, value);
}

void MusicManager::setVHS(bool value) {
  VHSFeature::isEnabled = value;
  scene().store().setInt(keys::kVhs, value ? 1 : 0);
}

}  // namespace game
