#include "game/audio/MusicComposer.h"

#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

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

std::size_t chunks(std::size_t samples) {
  return (samples + kChunk - 1) / kChunk;
}

}  // namespace

MusicComposer::MusicComposer() : score_(music::writeScore()) {
  planRenders();
  planPlacing();
  planEcho();
  planMixdown();
  for (const Task& task : tasks_) workTotal_ += task.length * task.cost;
}

MusicComposer::~MusicComposer() = default;

void MusicComposer::planRenders() {
  // The two buses are 14 MB each: touched a chunk at a time, so that the
  // first writes to fresh memory do not all land in one frame.
  tasks_.push_back({chunks(kLoopSamples), 2 * kChunk, [this](std::size_t begin, std::size_t end) {
                      if (begin == 0) {
                        dry_.reserve(kLoopSamples);
                        echoed_.reserve(kLoopSamples);
                      }
                      dry_.resize(std::min(end * kChunk, kLoopSamples), 0.0f);
                      echoed_.resize(std::min(end * kChunk, kLoopSamples), 0.0f);
                    }});
  tasks_.push_back({1, 1, [this](std::size_t, std::size_t) {
                      duck_.resize(kBeatSamples);
                      for (std::size_t i = 0; i < kBeatSamples; ++i)
                        duck_[i] = 1.0f - kDuckDepth * std::exp(-static_cast<float>(i) /
                                                                (kDuckSeconds * music::kRate));
                    }});
  for (const music::Event& event : score_) {
    if (notes_.count(event.note)) continue;
    notes_[event.note].resize(music::noteLength(event.note));
    const music::NoteKey key = event.note;
    tasks_.push_back({music::noteLength(key), kRenderCost, [this, key](std::size_t begin, std::size_t end) {
                        if (begin == 0) voice_ = music::makeVoice(key);
                        std::vector<float>& out = notes_[key];
                        for (std::size_t i = begin; i < end; ++i) out[i] = voice_->next();
                        // A tail cut where it has nearly died away still ticks without this.
                        if (end == out.size()) engine::synth::fadeEdges(out, 0, kNoteFadeOut);
                      }});
  }
}

// Every note into its bus at its place; what rings past the loop's end
// wraps round to its start, as it would when the loop plays again.
void MusicComposer::planPlacing() {
  for (const music::Event& event : score_) {
    const std::size_t length = music::noteLength(event.note);
    tasks_.push_back({length, 1, [this, event](std::size_t begin, std::size_t end) {
                        const float* note = notes_[event.note].data();
                        float* bus = (event.echoed ? echoed_ : dry_).data();
                        // In at most two runs: up to the loop's end, then from its start.
                        std::size_t i = begin;
                        while (i < end) {
                          const std::size_t at = (event.start + i) % kLoopSamples;
                          const std::size_t run = std::min(end - i, kLoopSamples - at);
                          if (event.ducked) {
                            // Pads start on a beat, so the note's own time gives the beat's phase.
                            for (std::size_t k = 0; k < run; ++k)
                              bus[at + k] += event.gain * duck_[(i + k) % kBeatSamples] * note[i + k];
                          } else {
                            for (std::size_t k = 0; k < run; ++k) bus[at + k] += event.gain * note[i + k];
                          }
                          i += run;
                        }
                      }});
  }
}

// A feedback echo on a loop: the first pass only runs the delay line so that
// the second starts with the repeats that the loop's end leaves behind.
void MusicComposer::planEcho() {
  tasks_.push_back({1, 1, [this](std::size_t, std::size_t) { echoLine_.assign(kEchoDelay, 0.0f); }});
  auto pass = [this](bool write) {
    return [this, write](std::size_t begin, std::size_t end) {
      const std::size_t last = std::min(end * kChunk, kLoopSamples);
      for (std::size_t i = begin * kChunk; i < last; ++i) {
        echoTone_ += kEchoTone * (echoLine_[echoAt_] - echoTone_);
        const float out = echoed_[i] + kEchoFeedback * echoTone_;
        echoLine_[echoAt_] = out;
        echoAt_ = (echoAt_ + 1) % kEchoDelay;
        if (write) dry_[i] += echoed_[i] + kEchoMix * (out - echoed_[i]);
      }
    };
  };
  tasks_.push_back({chunks(kLoopSamples), kChunk, pass(false)});
  tasks_.push_back({chunks(kLoopSamples), kChunk, pass(true)});
}

void MusicComposer::planMixdown() {
  tasks_.push_back({1, 1, [this](std::size_t, std::size_t) {
                      echoed_ = {};
                      echoLine_ = {};
                      duck_ = {};
                      notes_.clear();
                    }});
  tasks_.push_back({chunks(kLoopSamples), kChunk, [this](std::size_t begin, std::size_t end) {
                      const std::size_t last = std::min(end * kChunk, kLoopSamples);
                      for (std::size_t i = begin * kChunk; i < last; ++i)
                        peak_ = std::max(peak_, std::fabs(dry_[i]));
                    }});
  tasks_.push_back({chunks(kLoopSamples), kChunk, [this](std::size_t begin, std::size_t end) {
                      const float scale = peak_ > 0.0f ? kPeak / peak_ : 1.0f;
                      const std::size_t last = std::min(end * kChunk, kLoopSamples);
                      for (std::size_t i = begin * kChunk; i < last; ++i) dry_[i] *= scale;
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

engine::AudioClip MusicComposer::take() {
  engine::AudioClip clip;
  clip.sampleRate = music::kRate;
  clip.samples = std::move(dry_);
  dry_ = {};
  return clip;
}

engine::AudioClip MusicComposer::composeAll() {
  MusicComposer composer;
  while (!composer.compose(1 << 20)) {
  }
  return composer.take();
}

}  // namespace game
