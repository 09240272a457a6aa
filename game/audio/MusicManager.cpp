#include "game/audio/MusicManager.h"

#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/level/SaveKeys.h"

namespace game {

MusicManager* MusicManager::instance = nullptr;

void MusicManager::awake() {
  instance = this;
  const engine::KeyValueStore& store = scene().store();
  maxMusicVol = store.getFloat(keys::kMaxMusicVolume, 1.0f) * MUSIC_FACT;
  masterVolume = store.getFloat(keys::kMasterVolume, 1.0f);
  // Only a stored 1 is on: anything else a broken or older save holds is off.
  vhsEnabled = store.getInt(keys::kVhs, 1) == 1;
}

void MusicManager::setFilter(float cutoffHz) {
  if (instance) instance->cutoff = cutoffHz;
}

void MusicManager::pauseMusic() {
  if (instance) instance->muffled = true;
}

void MusicManager::resumeMusic() {
  if (instance) instance->muffled = false;
}

void MusicManager::initUI() {
  MusicManager* m = instance;
  if (!m) return;
  if (m->masterSlider) m->masterSlider->setValueWithoutNotify(m->masterVolume);
  if (m->musicSlider) m->musicSlider->setValueWithoutNotify(m->maxMusicVol / MUSIC_FACT);
  if (m->vhsSFX) m->vhsSFX->setIsOn(m->vhsEnabled);
}

void MusicManager::setMaster(float value) {
  masterVolume = value;
  scene().store().setFloat(keys::kMasterVolume, value);
}

void MusicManager::setMusic(float value) {
  maxMusicVol = MUSIC_FACT * value;
  scene().store().setFloat(keys::kMaxMusicVolume, value);
}

void MusicManager::setVHS(bool value) {
  vhsEnabled = value;
  scene().store().setInt(keys::kVhs, value ? 1 : 0);
}

}  // namespace game
