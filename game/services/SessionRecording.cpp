/*
 * Holds the build's session recording key and checks a key's form by length and characters alone,
 * refusing uppercase letters.
 */
#include "game/services/SessionRecording.h"

namespace game {

const std::string& sessionRecordingProjectKey() {
  static const std::string key = NEON_SESSION_RECORDING_KEY;
  return key;
}

bool isSessionRecordingKey(const std::string& key) {
  if (key.size() != 40) return false;
  for (const char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace game
