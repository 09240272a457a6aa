#include "game/audio/MusicComposer.h"

#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace game {
namespace {

using music::kLoopSamples;

// The echo on the arpeggio and the lead: a dotted eighth (three sixteenths),
// each repeat darker and quieter.
const std::size_t kEchoDelay = static_cast<std::size_t>(std::llround(3 * music::kSamplesPerStep));
constexpr float kEchoFeedback = 0.38f;
constexpr float kEchoMix = 0.45f;
constexpr float kEchoTone = 0.35f;  // one-pole share per sample in the repeats
// Synthesising a sample costs about this many copies of one.
constexpr std::size_t kRenderCost = 24;
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kNoteFadeOut = 441;  // 10 ms
// The pads' pumping: down by this share on each beat, back within a beat.
constexpr float kDuckDepth = 0.55f;
constexpr float kDuckSeconds = 0.12f;
const std::size_t kBeatSamples = static_cast<std::size_t>(std::llround(4 * music::kSamplesPerStep));
// The loudest sample of the finished track; the game sets its level by the
// music source's volume.
constexpr float kPeak = 0.9f;
// The bus keeps 16-bit samples that span -4 to 4: the mix before its
// mixdown peaks near 2.9, and its rounding (about -88 dB below full scale
// once the mixdown lifts it) is far under what the speakers or the
// low-pass let through. A score that mixes louder is told by
// clippedSamples() (the tests check it is none).
constexpr float kBusRange = 4.0f;
constexpr int kBusRail = 32767;
constexpr float kBusUnit = kBusRail / kBusRange;

// Rounded to the nearest (halves to even) without a library call, which
// would cost more than the mixing itself: this runs a dozen times for every
// sample of the track. Adding 1.5 * 2^23 leaves no bits for a fraction, and
// the values here are far inside the +-2^22 where that holds.
int rounded(float value) {
  constexpr float kShift = 12582912.0f;
  return static_cast<int>((value + kShift) - kShift);
}

// Adds `value` (in the bus's units) to a bus sample, held at the rails
// (which the mixdown counts: clippedSamples()).
void addTo(std::int16_t& slot, float value) {
  slot = static_cast<std::int16_t>(std::clamp(slot + rounded(value), -kBusRail, kBusRail));
}

std::size_t chunks(std::size_t samples) {
  return (samples + kChunk - 1) / kChunk;
}

}  // namespace

MusicComposer::MusicComposer() : score_(music::writeScore()) {
  planBus();
  // The arpeggio and the lead go through the echo, so they are placed
  // first, the echo runs over the bus in place, and the dry parts are
  // added on top of what it leaves: one bus, not a dry and a wet one.
  planNotes(true);
  planEcho();
  planNotes(false);
  planMixdown();
  for (const Task& task : tasks_) workTotal_ += task.length * task.cost;
}

MusicComposer::~MusicComposer() = default;

void MusicComposer::planBus() {
  // The bus is 7 MB: touched a chunk at a time, so that the first writes
  // to fresh memory do not all land in one frame.
  tasks_.push_back({chunks(kLoopSamples), kChunk, [this](std::size_t begin, std::size_t end) {
                      if (begin == 0) bus_.reserve(kLoopSamples);
                      bus_.resize(std::min(end * kChunk, kLoopSamples), 0);
                    }});
  tasks_.push_back({1, 1, [this](std::size_t, std::size_t) {
                      duck_.resize(kBeatSamples);
                      for (std::size_t i = 0; i < kBeatSamples; ++i)
                        duck_[i] = 1.0f - kDuckDepth * std::exp(-static_cast<float>(i) /
                                                                (kDuckSeconds * music::kRate));
                    }});
}

// Each distinct note of one send (echoed or dry) is synthesised, copied to
// every place it is played, and let go before the next: one note's samples
// are held at a time, not the whole score's.
void MusicComposer::planNotes(bool echoed) {
  std::vector<music::NoteKey> keys;
  for (const music::Event& event : score_)
    if (event.echoed == echoed && std::find(keys.begin(), keys.end(), event.note) == keys.end())
      keys.push_back(event.note);
  for (const music::NoteKey& key : keys) {
    const std::size_t length = music::noteLength(key);
    tasks_.push_back({length, kRenderCost, [this, key, length](std::size_t begin, std::size_t end) {
                        if (begin == 0) {
                          voice_ = music::makeVoice(key);
                          note_.assign(length, 0.0f);
                        }
                        for (std::size_t i = begin; i < end; ++i) note_[i] = voice_->next();
                        // A tail cut where it has nearly died away still ticks without this.
                        if (end == length) engine::synth::fadeEdges(note_, 0, kNoteFadeOut);
                      }});
    for (const music::Event& event : score_)
      if (event.echoed == echoed && event.note == key) planPlacing(event);
    tasks_.push_back({1, 1, [this](std::size_t, std::size_t) {
                        note_ = {};
                        voice_.reset();
                      }});
  }
}

// The note into the bus at its place; what rings past the loop's end wraps
// round to its start, as it would when the loop plays again.
void MusicComposer::planPlacing(const music::Event& event) {
  const std::size_t length = music::noteLength(event.note);
  tasks_.push_back({length, 1, [this, event](std::size_t begin, std::size_t end) {
                      const float* note = note_.data();
                      std::int16_t* bus = bus_.data();
                      const float gain = event.gain * kBusUnit;
                      // In at most two runs: up to the loop's end, then from its start.
                      std::size_t i = begin;
                      while (i < end) {
                        const std::size_t at = (event.start + i) % kLoopSamples;
                        const std::size_t run = std::min(end - i, kLoopSamples - at);
                        if (event.ducked) {
                          // Pads start on a beat, so the note's own time gives the beat's phase.
                          for (std::size_t k = 0; k < run; ++k)
                            addTo(bus[at + k], gain * duck_[(i + k) % kBeatSamples] * note[i + k]);
                        } else {
                          for (std::size_t k = 0; k < run; ++k) addTo(bus[at + k], gain * note[i + k]);
                        }
                        i += run;
                      }
                    }});
}

// A feedback echo on a loop: the first pass only runs the delay line so that
// the second starts with the repeats that the loop's end leaves behind; the
// second turns the bus's echoed parts into their mix with the repeats. The
// echo is linear, so it runs in the bus's own units.
void MusicComposer::planEcho() {
  tasks_.push_back({1, 1, [this](std::size_t, std::size_t) { echoLine_.assign(kEchoDelay, 0.0f); }});
  auto pass = [this](bool write) {
    return [this, write](std::size_t begin, std::size_t end) {
      const std::size_t last = std::min(end * kChunk, kLoopSamples);
      for (std::size_t i = begin * kChunk; i < last; ++i) {
        echoTone_ += kEchoTone * (echoLine_[echoAt_] - echoTone_);
        const float dry = static_cast<float>(bus_[i]);
        const float out = dry + kEchoFeedback * echoTone_;
        echoLine_[echoAt_] = out;
        echoAt_ = (echoAt_ + 1) % kEchoDelay;
        if (write) addTo(bus_[i], kEchoMix * (out - dry));
      }
    };
  };
  tasks_.push_back({chunks(kLoopSamples), kChunk, pass(false)});
  tasks_.push_back({chunks(kLoopSamples), kChunk, pass(true)});
  tasks_.push_back({1, 1, [this](std::size_t, std::size_t) { echoLine_ = {}; }});
}

void MusicComposer::planMixdown() {
  tasks_.push_back({1, 1, [this](std::size_t, std::size_t) { duck_ = {}; }});
  tasks_.push_back({chunks(kLoopSamples), kChunk, [this](std::size_t begin, std::size_t end) {
                      const std::size_t last = std::min(end * kChunk, kLoopSamples);
                      for (std::size_t i = begin * kChunk; i < last; ++i) {
                        const int size = std::abs(static_cast<int>(bus_[i]));
                        peak_ = std::max(peak_, size);
                        clipped_ += size == kBusRail;
                      }
                    }});
  tasks_.push_back({chunks(kLoopSamples), kChunk, [this](std::size_t begin, std::size_t end) {
                      // From the bus's units to the track's 16 bits, the loudest sample at kPeak.
                      const float scale = peak_ > 0 ? kPeak * 32767.0f / static_cast<float>(peak_) : 1.0f;
                      const std::size_t last = std::min(end * kChunk, kLoopSamples);
                      for (std::size_t i = begin * kChunk; i < last; ++i)
                        bus_[i] = static_cast<std::int16_t>(rounded(scale * static_cast<float>(bus_[i])));
                    }});
}

bool MusicComposer::compose(std::size_t work) {
  while (!done()) {
    Task& task = tasks_[task_];
    const std::size_t affordable = std::max<std::size_t>(work / task.cost, 1);
    const std::size_t steps = std::min(affordable, task.length - step_);
    task.run(step_, step_ + steps);
    step_ += steps;
    workDone_ += steps * task.cost;
    const std::size_t spent = steps * task.cost;
    if (step_ == task.length) {
      ++task_;
      step_ = 0;
    }
    if (spent >= work) break;
    work -= spent;
  }
  return done();
}

float MusicComposer::progress() const {
  return workTotal_ > 0 ? static_cast<float>(workDone_) / static_cast<float>(workTotal_) : 1.0f;
}

std::size_t MusicComposer::heldBytes() const {
  return bus_.capacity() * sizeof(std::int16_t) +
         (note_.capacity() + echoLine_.capacity() + duck_.capacity()) * sizeof(float);
}

engine::AudioClip MusicComposer::take() {
  engine::AudioClip clip;
  clip.sampleRate = music::kRate;
  clip.pcm16 = std::move(bus_);
  bus_ = {};
  return clip;
}

engine::AudioClip MusicComposer::composeAll() {
  MusicComposer composer;
  while (!composer.compose(1 << 20)) {
  }
  return composer.take();
}

}  // namespace game
