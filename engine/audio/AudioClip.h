// One sound as mono PCM at a sample rate. Made in code by the game's sound
// designs as float samples in [-1, 1]; a long track may keep 16-bit samples
// instead (`pcm16`, half the memory: 7 MB rather than 14 for 80 s), which
// is what the device plays either way. One of the two is filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

inline constexpr int kClipSampleRate = 44100;

struct AudioClip {
  int sampleRate = kClipSampleRate;
  std::vector<float> samples;
  std::vector<std::int16_t> pcm16;  // full scale is 32767, as synth::toPcm16 writes

  std::size_t frames() const { return samples.empty() ? pcm16.size() : samples.size(); }
  bool empty() const { return frames() == 0; }
  // Sample `i` (below frames()) in [-1, 1], whichever form the clip keeps.
  float at(std::size_t i) const {
    return samples.empty() ? static_cast<float>(pcm16[i]) * (1.0f / 32767.0f) : samples[i];
  }
  // Every sample as floats (a copy): for tools and tests.
  std::vector<float> floats() const {
    if (!samples.empty()) return samples;
    std::vector<float> out(pcm16.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = at(i);
    return out;
  }

  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace engine
