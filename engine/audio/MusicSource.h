// A music track on a scene object: one long clip that loops for as long as it
// plays, with a volume and a low-pass filter whose cutoff is in hertz. The
// audio backend streams it and runs the filter itself, on the samples, before
// they reach the device, so the cutoff sounds the same on every platform.
// Not placed in the world: it sounds the same wherever the listener is.
#pragma once

#include "engine/audio/SoundPlayback.h"

namespace engine {

class MusicSource : public SoundPlayback<MusicSource> {
 public:
  // 22000 Hz is open (nothing heard is cut), 500 Hz muffled.
  float cutoffHz = 22000.0f;
};

}  // namespace engine
