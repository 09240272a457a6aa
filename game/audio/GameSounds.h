// The game's sound designs, made in code at start-up: the car's engine hum
// and tire hiss (seamless loops), the data cube chime, the despawn whoosh,
// the portal shatter, the controls' blip and the end screen's fanfare.
// Registered in a clip library under the names the scene gives its
// AudioSources. The music is longer and is made over the first frames
// instead (MusicComposer), under kMusicClip.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"

#include <vector>

namespace game {

engine::AudioClip makeEngineHum();
engine::AudioClip makeTireHiss();
engine::AudioClip makeCollectChime();
engine::AudioClip makeDespawnWhoosh();
engine::AudioClip makePortalShatter();
engine::AudioClip makeUiBlip();
engine::AudioClip makeEndFanfare();

inline constexpr const char* kMusicClip = "music";

// The mixer's bus gain (AudioMixer::setBusGain), +13 dB: the clips and the
// music are balanced against each other at modest levels, and this lifts
// the whole mix to about -18 LUFS integrated at full volume (bench_loudness
// plays a minute of level 1), where a game on a laptop or phone speaker
// sits beside other media; it was -30 LUFS. The mixer's peak guard keeps
// the true peaks under -1 dBTP, turning the mix down briefly when the
// portal shatters or effects pile up.
inline constexpr float kMixGain = 4.5f;

// How a placed sound fades with distance: full volume within the near
// distance, then a gentle fall-off (half the usual rolloff). The chase
// camera trails the car by 10 to 17 units, so the car's own sounds keep two
// thirds of their level; a portal far down the road is quieter but still
// rings, and nothing fades further beyond the far distance.
inline constexpr float kSoundNearDistance = 8.0f;
inline constexpr float kSoundRolloff = 0.5f;
inline constexpr float kSoundFarDistance = 400.0f;

// One of the game's sounds: the name the scene's AudioSources use, and how
// to make it.
struct GameSound {
  const char* name;
  engine::AudioClip (*make)();
};
// "engine", "tires", "collect", "despawn", "shatter", "ui" and "end".
const std::vector<GameSound>& gameSounds();

// Adds every sound of gameSounds() at once.
void addGameSounds(engine::ClipLibrary& library);

}  // namespace game
