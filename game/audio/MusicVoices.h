// The instruments of the game's music, one note at a time: each voice gives
// the samples of one note in order, so a note can be made a slice at a time.
// Synthwave kit: a booming kick, a snare with a gated tail, hats, a plucked
// saw bass, wide detuned pads, a square arpeggio and a saw lead with a late
// vibrato.
#pragma once

#include <cstddef>
#include <memory>

namespace game::music {

inline constexpr int kRate = 44100;

enum class Instrument { Kick, Snare, Hat, OpenHat, Bass, Pad, Arp, Lead };

// One note to render: what plays, at which pitch (MIDI number) and for how
// many samples it is held before its release.
struct NoteKey {
  Instrument instrument;
  int midi;
  std::size_t heldSamples;
  bool operator<(const NoteKey& o) const;
  bool operator==(const NoteKey& o) const;
};

class Voice {
 public:
  virtual ~Voice() = default;
  virtual float next() = 0;
};

// The samples a note lasts, release included.
std::size_t noteLength(const NoteKey& key);
std::unique_ptr<Voice> makeVoice(const NoteKey& key);

float midiToHz(int midi);

}  // namespace game::music
