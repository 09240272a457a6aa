// The samples of a looping track, block by block, as a streaming backend
// asks for them: the clip read round and round (the last sample runs into
// the first) through the low-pass filter, whose state carries on across
// the loop point. Standard library only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/LowPassFilter.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class MusicStream {
 public:
  explicit MusicStream(int sampleRate = kClipSampleRate) : filter_(sampleRate) {}

  // Back to the clip's first sample with a quiet filter; the cutoff is kept.
  void rewind();
  void setCutoff(float hz) { filter_.setCutoff(hz); }
  void jumpCutoff(float hz) { filter_.jumpTo(hz); }
  const LowPassFilter& filter() const { return filter_; }

  // Writes the next `frames` samples of `clip` (not empty) into `out`.
  void fill(const AudioClip& clip, float* out, std::size_t frames);
  void fill(const AudioClip& clip, std::int16_t* out, std::size_t frames);

  std::size_t position() const { return position_; }

 private:
  std::size_t position_ = 0;
  LowPassFilter filter_;
};

}  // namespace engine
