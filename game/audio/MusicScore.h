// The score of the game's music, "Night Drive": 32 bars at 96 beats a minute
// in A minor (80 s), in five sections so the loop does not grate: an intro of
// pads and arpeggio, a groove with drums and bass, the same with the lead's
// tune, a drumless bridge that rises into the last section, and the groove
// with the tune's second ending, which leads back into the intro.
#pragma once

#include "game/audio/MusicVoices.h"

#include <cstddef>
#include <vector>

namespace game::music {

inline constexpr int kBars = 32;
inline constexpr int kStepsPerBar = 16;  // sixteenth notes
// 60 / 96 / 4 seconds, a whole number of samples over the 32 bars.
inline constexpr double kSamplesPerStep = kRate * 60.0 / 96.0 / 4.0;
inline constexpr std::size_t kLoopSamples = static_cast<std::size_t>(kSamplesPerStep * kBars * kStepsPerBar);

struct Event {
  NoteKey note;
  std::size_t start;  // sample of the loop where it starts
  float gain;
  bool echoed;  // sent through the dotted-eighth echo
  bool ducked;  // dips on every beat, under the kick
};

std::vector<Event> writeScore();

}  // namespace game::music
