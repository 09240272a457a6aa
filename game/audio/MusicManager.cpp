#include "game/audio/MusicManager.h"

namespace game {

MusicManager* MusicManager::instance = nullptr;

void MusicManager::setFilter(float cutoffHz) {
  if (instance) instance->cutoff = cutoffHz;
}

}  // namespace game
