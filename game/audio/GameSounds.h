// The game's sound designs, made in code at start-up: the car's engine hum
// and tire hiss (seamless loops), the data cube chime, the despawn whoosh and
// the portal shatter. Registered in a clip library under the names the scene
// gives its AudioSources.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"

namespace game {

engine::AudioClip makeEngineHum();
engine::AudioClip makeTireHiss();
engine::AudioClip makeCollectChime();
engine::AudioClip makeDespawnWhoosh();
engine::AudioClip makePortalShatter();

// Adds "engine", "tires", "collect", "despawn" and "shatter".
void addGameSounds(engine::ClipLibrary& library);

}  // namespace game
