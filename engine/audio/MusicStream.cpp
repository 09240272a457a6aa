/*
 * Both fills share one position and one filter, so blocks join without a seam even when the output
 * type changes between calls.
 */
#include "engine/audio/MusicStream.h"

#include "engine/audio/Synth.h"

namespace engine {

void MusicStream::rewind() {
  position_ = 0;
  filter_.reset();
}

void MusicStream::fill(const AudioClip& clip, float* out, std::size_t frames) {
  const std::size_t length = clip.frames();
  if (length == 0) return;
  // The clip may be shorter than the one read last time, so a leftover position goes back to the
  // start before it is used.
  if (position_ >= length) position_ = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    out[i] = filter_.process(clip.at(position_));
    if (++position_ == length) position_ = 0;
  }
}

void MusicStream::fill(const AudioClip& clip, std::int16_t* out, std::size_t frames) {
  const std::size_t length = clip.frames();
  if (length == 0) return;
  if (position_ >= length) position_ = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    out[i] = synth::toPcm16(filter_.process(clip.at(position_)));
    if (++position_ == length) position_ = 0;
  }
}

}  // namespace engine
