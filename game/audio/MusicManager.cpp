#include "game/audio/MusicManager.h"

#include "engine/audio/MusicSource.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/settings/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace game {

MusicManager* MusicManager::instance = nullptr;

void MusicManager::awake() {
  instance = this;
  const PlayerSettings stored = PlayerSettings::read(scene().store());
  maxMusicVol = stored.musicVolume * MUSIC_FACT;
  setMusicVolume(maxMusicVol);
  masterVolume_ = stored.masterVolume;
  vhs_ = stored.vhs;
  if (showVHS) showVHS(vhs_);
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
  if (m->masterSlider) m->masterSlider->setValueWithoutNotify(m->masterVolume_);
  if (m->musicSlider) m->musicSlider->setValueWithoutNotify(m->maxMusicVol / MUSIC_FACT);
  if (m->vhsSFX) m->vhsSFX->setIsOn(m->vhs_);
}

void MusicManager::resumeSound() {
  MusicManager* m = instance;
  if (!m) return;
  const float stored = m->scene().store().getFloat(keys::kMasterVolume, 1.0f);
  m->masterVolume_ = playableVolume("stored master volume", stored, 1.0f);
}

void MusicManager::setGlobalVolume(float volume) {
  if (instance) instance->masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void MusicManager::setMaster(float value) {
  const float played = playableVolume("master volume", value, masterVolume_);
  masterVolume_ = played;
  if (played == value) storeMasterVolume(scene().store(), value);
}

void MusicManager::setMusic(float value) {
  const float played = playableVolume("music volume", value, maxMusicVol / MUSIC_FACT);
  maxMusicVol = MUSIC_FACT * played;
  setMusicVolume(maxMusicVol);
  if (played == value) storeMusicVolume(scene().store(), value);
}

void MusicManager::setVHS(bool value) {
  vhs_ = value;
  if (showVHS) showVHS(value);
  storeVhs(scene().store(), value);
}

}  // namespace game
