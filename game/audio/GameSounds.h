// The game's sound designs, made in code at start-up: the car's engine hum
// and tire hiss (seamless loops), the data cube chime, the despawn whoosh,
// the portal shatter, the controls' blip and the end screen's fanfare.
// Registered in a clip library under the names the scene gives its
// AudioSources. The music is longer and is made over the first frames
// instead (MusicComposer), under kMusicClip.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"

namespace game {

engine::AudioClip makeEngineHum();
engine::AudioClip makeTireHiss();
engine::AudioClip makeCollectChime();
engine::AudioClip makeDespawnWhoosh();
engine::AudioClip makePortalShatter();
engine::AudioClip makeUiBlip();
engine::AudioClip makeEndFanfare();

inline constexpr const char* kMusicClip = "music";

// Adds "engine", "tires", "collect", "despawn", "shatter", "ui" and "end".
void addGameSounds(engine::ClipLibrary& library);

}  // namespace game
