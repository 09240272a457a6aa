// One sound as mono PCM: float samples in [-1, 1] at a sample rate. Made in
// code by the game's sound designs; the audio backend uploads it as it is.
#pragma once

#include <vector>

namespace engine {

inline constexpr int kClipSampleRate = 44100;

struct AudioClip {
  int sampleRate = kClipSampleRate;
  std::vector<float> samples;

  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace engine
