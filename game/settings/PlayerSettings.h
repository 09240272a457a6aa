// The player's three settings of the settings screen, and their keys in the
// store: the master volume (the listener's volume over every sound), the
// music volume (the setting, 0..1, before the music's own scale) and the VHS
// screen effect. The keys are the saved format: changing one loses players'
// settings.
#pragma once

namespace engine {
class KeyValueStore;
}

namespace game {

namespace keys {
inline constexpr const char* kMasterVolume = "masterVolume";
inline constexpr const char* kMaxMusicVolume = "maxMusicVolume";
inline constexpr const char* kVhs = "vhs";
}  // namespace keys

struct PlayerSettings {
  float masterVolume = 1.0f;  // 0..1
  float musicVolume = 1.0f;   // 0..1
  bool vhs = true;

  // The stored settings, as they may be played: a volume outside 0..1 is
  // clamped and one that is not a number is the default, each with one
  // line; only a stored "vhs" of exactly 1 is on. Missing keys are the
  // defaults above. The store is left as it is.
  static PlayerSettings read(const engine::KeyValueStore& store);
};

// A volume (`what` names it in the line) as it may be played: clamped to
// 0..1, or `fallback` when not a number, either with one error line.
float playableVolume(const char* what, float value, float fallback);

// Each setting stored under its key.
void storeMasterVolume(engine::KeyValueStore& store, float value);
void storeMusicVolume(engine::KeyValueStore& store, float value);
void storeVhs(engine::KeyValueStore& store, bool on);

}  // namespace game
