// Makes the game's music track (game/audio/MusicScore.h) from the score, in
// slices: each compose() call does a bounded share of the work, so the track
// can be made over the first frames of a run without holding one up, and
// without a thread. The notes are synthesised once each and copied to every
// place they are played; the samples are the same however the work is
// sliced, run after run. It holds the track's one bus and one note at a
// time (heldBytes()), so making the music costs little more memory than
// keeping it; the bus, and so the finished track, is 16-bit (AudioClip's
// pcm16), as the device plays it.
#pragma once

#include "engine/audio/AudioClip.h"
#include "game/audio/MusicScore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game {

class MusicComposer {
 public:
  MusicComposer();
  ~MusicComposer();

  // Does about `work` units (one unit is about one sample copied) and says
  // whether the track is finished.
  bool compose(std::size_t work);
  bool done() const { return task_ == tasks_.size(); }
  // Share of the work done, 0 to 1.
  float progress() const;
  // The bytes of samples it holds now: the bus, the note being made, the
  // echo's delay line.
  std::size_t heldBytes() const;
  // Samples of the mix that reached the bus's rails, and so may have been
  // clamped (none for this score); counted before the mixdown.
  std::size_t clippedSamples() const { return clipped_; }
  // The finished track, as 16-bit samples; once, after done().
  engine::AudioClip take();

  // All at once, for tools and tests.
  static engine::AudioClip composeAll();

 private:
  struct Task {
    std::size_t length;  // in steps
    std::size_t cost;    // units of work per step
    std::function<void(std::size_t begin, std::size_t end)> run;
  };
  void planBus();
  void planNotes(bool echoed);
  void planPlacing(const music::Event& event);
  void planEcho();
  void planMixdown();

  std::vector<music::Event> score_;
  std::unique_ptr<music::Voice> voice_;  // the note being rendered
  std::vector<float> note_;              // its samples
  std::vector<std::int16_t> bus_;
  std::vector<float> echoLine_;
  std::vector<float> duck_;  // the pads' gain over one beat
  float echoTone_ = 0.0f;
  std::size_t echoAt_ = 0;
  int peak_ = 0;
  std::size_t clipped_ = 0;
  std::vector<Task> tasks_;
  std::size_t task_ = 0, step_ = 0;
  std::size_t workTotal_ = 0, workDone_ = 0;
};

}  // namespace game
