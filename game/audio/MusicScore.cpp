/*
 * Writes the whole loop as a flat list of note events, working on a grid of sixteenth-note steps
 * and turning steps into sample positions only when an event is stored. writeScore() walks the
 * bars in order, asks sectionOf() which part of the piece a bar belongs to, and lets the drum,
 * bass, pad and arpeggio writers append to one shared Writer. The two passes of the melody come
 * last, so the list is grouped by bar and part and not sorted by start.
 */
#include "game/audio/MusicScore.h"

#include <cmath>

namespace game::music {
namespace {

struct Chord {
  int bass;      // MIDI root, octave 1 or 2
  int tones[3];  // the pad's voicing around middle C
};

// A minor: Am, F, C, G, and for the bridge Dm and Em.
constexpr Chord kAm{33, {57, 60, 64}};
constexpr Chord kF{29, {57, 60, 65}};
constexpr Chord kC{36, {55, 60, 64}};
constexpr Chord kG{31, {55, 59, 62}};
constexpr Chord kDm{38, {57, 62, 65}};
constexpr Chord kEm{40, {55, 59, 64}};

struct Tune {
  int step;  // within eight bars
  int length;
  int midi;
};

// Eight bars over Am F C G twice; the second ending climbs.
const std::vector<Tune> kFirstEnding = {
    {0, 6, 76},   {6, 2, 74},   {8, 4, 72},   {12, 4, 69},  {16, 6, 72}, {22, 2, 69}, {24, 8, 65},
    {32, 4, 67},  {36, 4, 72},  {40, 8, 76},  {48, 6, 74},  {54, 2, 71}, {56, 8, 67}, {64, 4, 76},
    {68, 4, 81},  {72, 4, 79},  {76, 4, 76},  {80, 8, 77},  {88, 4, 76}, {92, 4, 72}, {96, 4, 76},
    {100, 4, 79}, {104, 4, 74}, {108, 4, 76}, {112, 8, 74}, {120, 8, 71}};
// The notes match kFirstEnding up to step 64, so a change to the shared opening belongs in both
// tables. The last note ends at 120 + 8 = 128 steps, exactly eight bars.
const std::vector<Tune> kSecondEnding = {
    {0, 6, 76},   {6, 2, 74},   {8, 4, 72},   {12, 4, 69}, {16, 6, 72}, {22, 2, 69}, {24, 8, 65},
    {32, 4, 67},  {36, 4, 72},  {40, 8, 76},  {48, 6, 74}, {54, 2, 71}, {56, 8, 67}, {64, 8, 81},
    {72, 4, 79},  {76, 4, 76},  {80, 6, 77},  {86, 2, 79}, {88, 8, 81}, {96, 6, 79}, {102, 2, 76},
    {104, 8, 72}, {112, 4, 71}, {116, 4, 74}, {120, 8, 76}};

enum class Section { Intro, Groove, Tune, Bridge, Finale };

Section sectionOf(int bar) {
  if (bar < 4) return Section::Intro;
  if (bar < 12) return Section::Groove;
  if (bar < 20) return Section::Tune;
  if (bar < 24) return Section::Bridge;
  return Section::Finale;
}

// Both progressions are indexed by bar % 4, which works for the bridge because it starts at bar
// 20, a multiple of four: bar 20 gives Dm and bar 23 gives Em. Moving a section to a bar that is
// not such a multiple would start its progression midway.
const Chord& chordOf(int bar) {
  static const Chord* const main[4] = {&kAm, &kF, &kC, &kG};
  static const Chord* const bridge[4] = {&kDm, &kAm, &kF, &kEm};
  return sectionOf(bar) == Section::Bridge ? *bridge[bar % 4] : *main[bar % 4];
}

class Writer {
 public:
  std::vector<Event> events;

  void note(Instrument instrument, int midi, int step, int length, float gain, bool echoed = false,
            bool ducked = false) {
    const auto start = static_cast<std::size_t>(std::llround(step * kSamplesPerStep));
    // The end is rounded as a grid point of its own instead of rounding the length, so a note ends
    // on the very sample where the next one starts. A step is 6890.625 samples: step 0 holds 6891
    // samples, and step 1 runs from 6891 to 13781, which is 6890.
    const auto end = static_cast<std::size_t>(std::llround((step + length) * kSamplesPerStep));
    events.push_back({{instrument, midi, end - start}, start, gain, echoed, ducked});
  }
  // Pitch and held length are fixed at 0, so all hits of one drum carry equal NoteKeys and differ
  // only in start and gain.
  void drum(Instrument instrument, int step, float gain) {
    events.push_back({{instrument, 0, 0},
                      static_cast<std::size_t>(std::llround(step * kSamplesPerStep)),
                      gain,
                      false,
                      false});
  }
};

void writeDrums(Writer& w, int bar, Section section) {
  const int at = bar * kStepsPerBar;
  const bool full = section == Section::Groove || section == Section::Tune || section == Section::Finale;
  for (int s = 0; s < kStepsPerBar; ++s) {
    const int step = at + s;
    if (full) {
      if (s % 4 == 0) w.drum(Instrument::Kick, step, 1.0f);
      if (s == 4 || s == 12) w.drum(Instrument::Snare, step, 0.8f);
      if (s % 2 == 0) w.drum(Instrument::Hat, step, s % 4 == 2 ? 0.55f : 0.3f);
      if (s == 14 && bar % 2 == 1) w.drum(Instrument::OpenHat, step, 0.35f);
    } else if (section == Section::Intro && bar >= 2 && s % 4 == 2) {
      w.drum(Instrument::Hat, step, 0.35f);
    } else if (section == Section::Bridge && bar == 23 && s >= 8) {
      // A snare roll that swells into the last section.
      w.drum(Instrument::Snare, step, 0.25f + 0.5f * static_cast<float>(s - 8) / 7.0f);
    }
  }
}

void writeBass(Writer& w, int bar, Section section) {
  const Chord& chord = chordOf(bar);
  const int at = bar * kStepsPerBar;
  if (section == Section::Intro) return;
  if (section == Section::Bridge) {
    w.note(Instrument::Bass, chord.bass, at, 8, 0.8f);
    w.note(Instrument::Bass, chord.bass, at + 8, 8, 0.8f);
    return;
  }
  // Driving eighths, every other one up an octave.
  for (int s = 0; s < kStepsPerBar; s += 2)
    w.note(Instrument::Bass, chord.bass + (s % 4 == 2 ? 12 : 0), at + s, 2, s % 4 == 0 ? 1.0f : 0.75f);
}

void writePads(Writer& w, int bar, Section section) {
  const Chord& chord = chordOf(bar);
  const bool pumped = section == Section::Groove || section == Section::Tune || section == Section::Finale;
  const float gain = section == Section::Intro || section == Section::Bridge ? 0.8f : 0.65f;
  for (int tone : chord.tones)
    w.note(Instrument::Pad, tone, bar * kStepsPerBar, kStepsPerBar, gain, false, pumped);
  // The root an octave below under the drumless parts, for body.
  if (!pumped) w.note(Instrument::Pad, chord.bass + 12, bar * kStepsPerBar, kStepsPerBar, 0.5f);
}

void writeArp(Writer& w, int bar, Section section) {
  const Chord& chord = chordOf(bar);
  const int tones[4] = {chord.tones[0] + 12, chord.tones[1] + 12, chord.tones[2] + 12, chord.tones[0] + 24};
  // For Am the tones are 69, 72, 76 and 81, and the eight steps play 69 72 76 81 76 72 76 72,
  // twice a bar.
  static const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
  const float gain = section == Section::Intro ? 0.45f : section == Section::Bridge ? 0.6f : 0.4f;
  for (int s = 0; s < kStepsPerBar; ++s)
    w.note(Instrument::Arp, tones[pattern[s % 8]], bar * kStepsPerBar + s, 1, s % 4 == 0 ? gain : 0.7f * gain,
           true);
}

void writeTune(Writer& w, int firstBar, const std::vector<Tune>& tune) {
  for (const Tune& n : tune)
    w.note(Instrument::Lead, n.midi, firstBar * kStepsPerBar + n.step, n.length, 0.75f, true);
}

}  // namespace

std::vector<Event> writeScore() {
  Writer w;
  for (int bar = 0; bar < kBars; ++bar) {
    const Section section = sectionOf(bar);
    writeDrums(w, bar, section);
    writeBass(w, bar, section);
    writePads(w, bar, section);
    writeArp(w, bar, section);
  }
  // The bar numbers must agree with sectionOf(): 12 and 24 are the first bars of Tune and Finale,
  // each eight bars long. The second pass ends on step 24 * 16 + 128 = 512, the end of the loop.
  writeTune(w, 12, kFirstEnding);
  writeTune(w, 24, kSecondEnding);
  return w.events;
}

}  // namespace game::music
