#include "game/audio/MusicManager.h"

#include "engine/audio/MusicSource.h"

namespace game {

MusicManager* MusicManager::instance = nullptr;

void MusicManager::setFilter(float cutoffHz) {
  if (!instance) return;
  instance->cutoff = cutoffHz;
  if (instance->music) instance->music->cutoffHz = cutoffHz;
}

}  // namespace game
