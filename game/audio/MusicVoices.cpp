/*
 * Synthesises the notes of the music one sample at a time. makeVoice() picks the voice class for a
 * NoteKey, and each call of next() takes the time from the voice's own sample counter, shapes
 * oscillators or noise with filters and envelopes, and moves on by one sample. A voice does not
 * report its end: noteLength() tells how many samples to take, so the envelopes and tailSeconds()
 * have to be kept in step.
 */
#include "game/audio/MusicVoices.h"

#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace game::music {
namespace {

namespace synth = engine::synth;

constexpr float kDt = 1.0f / static_cast<float>(kRate);
std::size_t samplesFor(float seconds) {
  return static_cast<std::size_t>(seconds * kRate);
}

// Time is derived from the sample count, not summed up from kDt, so rounding errors do not pile up
// over a long note.
float seconds(std::size_t samples) {
  return static_cast<float>(samples) * kDt;
}

// Held for `held` seconds, then an exponential fall with time constant
// `release`, with a raised-cosine start of `attack`.
float holdRelease(float t, float attack, float held, float release) {
  // The rise and the release multiply, so a note held for less than `attack` starts its release
  // from the level reached so far, without a jump. At t = held the exponential is 1, and one
  // `release` later it is about 0.37.
  const float rise = t < attack ? 0.5f - 0.5f * std::cos(synth::kPi * t / attack) : 1.0f;
  return t < held ? rise : rise * std::exp(-(t - held) / release);
}

class Kick : public Voice {
 public:
  float next() override {
    const float t = seconds(n_++);
    // The boom falls from 150 Hz to 45 Hz in a few tens of milliseconds.
    const float hz = 45.0f + 105.0f * std::exp(-t / 0.03f);
    // The pitch changes with every sample, so the phase is summed up in cycles. Taking the sine of
    // the current hz times t would bend the sweep, since it applies the newest pitch to all the
    // time gone by.
    phase_ += hz * kDt;
    const float body = std::sin(2.0f * synth::kPi * phase_) * synth::attackDecay(t, 0.001f, 0.2f);
    const float click = 0.25f * noise_.next() * std::exp(-t / 0.003f);
    return std::tanh(1.6f * (body + click));
  }

 private:
  std::size_t n_ = 0;
  float phase_ = 0.0f;
  synth::Noise noise_{0x6b1c};
};

class Snare : public Voice {
 public:
  Snare() {
    crack_.set(1900.0f, 0.7f, kRate);
    tail_.set(4500.0f, 0.6f, kRate);
  }
  float next() override {
    const float t = seconds(n_++);
    // One noise sample feeds both filters, so the crack and the room are two bands of the same
    // hit.
    const float white = noise_.next();
    const float tone = 0.5f * std::sin(2.0f * synth::kPi * 185.0f * t) * std::exp(-t / 0.05f);
    const float hit = crack_.process(white).band * 1.6f * std::exp(-t / 0.09f);
    // The eighties' gated reverb: a noise tail that holds, then shuts.
    const float gate = t < 0.22f ? 1.0f : std::exp(-(t - 0.22f) / 0.03f);
    const float room = 0.35f * tail_.process(white).low * gate * synth::attackDecay(t, 0.004f, 0.3f);
    return tone + hit + room;
  }

 private:
  std::size_t n_ = 0;
  synth::Noise noise_{0x5a4e};
  synth::StateVariableFilter crack_, tail_;
};

class Hat : public Voice {
 public:
  explicit Hat(float decay) : decay_(decay) { filter_.set(7500.0f, 0.8f, kRate); }
  float next() override {
    const float t = seconds(n_++);
    return filter_.process(noise_.next()).high * synth::attackDecay(t, 0.0005f, decay_);
  }

 private:
  float decay_;
  std::size_t n_ = 0;
  synth::Noise noise_{0x4a7};
  synth::StateVariableFilter filter_;
};

class Bass : public Voice {
 public:
  Bass(float hz, float held) : hz_(hz), held_(held) {}
  float next() override {
    const float t = seconds(n_++);
    // A pluck: the filter opens at the attack and closes within 0.1 s.
    filter_.set(200.0f + 1500.0f * std::exp(-t / 0.07f), 1.1f, kRate);
    // Half the frequency puts the pulse an octave below the note, and the factor 1.004 detunes the
    // second saw by about 7 cents.
    const float raw = saw_.saw(hz_, kRate) + 0.5f * detuned_.saw(hz_ * 1.004f, kRate) +
                      0.7f * sub_.pulse(0.5f * hz_, 0.5f, kRate);
    return 0.7f * filter_.process(raw).low * holdRelease(t, 0.003f, held_, 0.02f);
  }

 private:
  float hz_, held_;
  std::size_t n_ = 0;
  synth::Oscillator saw_, detuned_{0.3f}, sub_{0.6f};
  synth::StateVariableFilter filter_;
};

class Pad : public Voice {
 public:
  Pad(float hz, float held) : hz_(hz), held_(held) { filter_.set(1300.0f, 0.6f, kRate); }
  float next() override {
    const float t = seconds(n_++);
    // Three saws a few cents apart beat slowly against each other: the width
    // of a chorus in mono.
    const float raw =
        saw_[0].saw(hz_, kRate) + saw_[1].saw(hz_ * 1.0045f, kRate) + saw_[2].saw(hz_ * 0.9955f, kRate);
    // The swell takes 1 / 0.4 = 2.5 s, the length of one bar, so a one-bar pad goes through it
    // once while held.
    const float swell = 1.0f + 0.15f * std::sin(2.0f * synth::kPi * 0.4f * t);
    return 0.3f * holdRelease(t, 0.35f, held_, 0.4f) * swell * filter_.process(raw).low;
  }

 private:
  float hz_, held_;
  std::size_t n_ = 0;
  synth::Oscillator saw_[3] = {synth::Oscillator(0.0f), synth::Oscillator(0.31f), synth::Oscillator(0.67f)};
  synth::StateVariableFilter filter_;
};

class Arp : public Voice {
 public:
  explicit Arp(float hz) : hz_(hz) {}
  float next() override {
    const float t = seconds(n_++);
    filter_.set(900.0f + 2200.0f * std::exp(-t / 0.05f), 0.9f, kRate);
    // No held length enters here: an arpeggio note dies away by itself, and heldSamples only adds
    // to what noteLength() counts.
    return 0.45f * filter_.process(osc_.pulse(hz_, 0.3f, kRate)).low * synth::attackDecay(t, 0.002f, 0.08f);
  }

 private:
  float hz_;
  std::size_t n_ = 0;
  synth::Oscillator osc_;
  synth::StateVariableFilter filter_;
};

class Lead : public Voice {
 public:
  Lead(float hz, float held) : hz_(hz), held_(held) { filter_.set(2600.0f, 0.8f, kRate); }
  float next() override {
    const float t = seconds(n_++);
    // The vibrato comes in only once the note has sounded a while.
    const float depth = 0.005f * std::clamp((t - 0.25f) / 0.3f, 0.0f, 1.0f);
    const float hz = hz_ * (1.0f + depth * std::sin(2.0f * synth::kPi * 5.5f * t));
    const float raw = saw_.saw(hz, kRate) + 0.6f * pulse_.pulse(hz * 1.003f, 0.45f, kRate);
    return 0.45f * filter_.process(raw).low * holdRelease(t, 0.012f, held_, 0.12f);
  }

 private:
  float hz_, held_;
  std::size_t n_ = 0;
  synth::Oscillator saw_, pulse_{0.5f};
  synth::StateVariableFilter filter_;
};

// How long each instrument rings on after its note is let go.
float tailSeconds(Instrument instrument) {
  // Each tail has to outlast its voice's fade, or the note is cut off with a step. The bass gets
  // 0.12 s, six of its 0.02 s time constants, which leaves about 0.25 percent; the pad gets 1.6 s,
  // four of its 0.4 s, which leaves about 2 percent. For the drums this is the whole length.
  switch (instrument) {
    case Instrument::Kick:
      return 0.45f;
    case Instrument::Snare:
      return 0.4f;
    case Instrument::Hat:
      return 0.12f;
    case Instrument::OpenHat:
      return 0.45f;
    case Instrument::Bass:
      return 0.12f;
    case Instrument::Pad:
      return 1.6f;
    case Instrument::Arp:
      return 0.5f;
    case Instrument::Lead:
      return 0.5f;
  }
  return 0.0f;
}

bool isDrum(Instrument instrument) {
  return instrument == Instrument::Kick || instrument == Instrument::Snare || instrument == Instrument::Hat ||
         instrument == Instrument::OpenHat;
}

}  // namespace

bool NoteKey::operator<(const NoteKey& o) const {
  // The order is by instrument, then pitch, then held length, and agrees with operator==. Gain and
  // start are not part of the key, so the same note at two places or two loudnesses compares
  // equal.
  return std::tie(instrument, midi, heldSamples) < std::tie(o.instrument, o.midi, o.heldSamples);
}

bool NoteKey::operator==(const NoteKey& o) const {
  return instrument == o.instrument && midi == o.midi && heldSamples == o.heldSamples;
}

float midiToHz(int midi) {
  // Number 69 is 440 Hz and each 12 numbers double it: 57 gives 220 Hz and 33 gives 55 Hz.
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

std::size_t noteLength(const NoteKey& key) {
  // A drum is the same whatever its written length.
  const std::size_t held = isDrum(key.instrument) ? 0 : key.heldSamples;
  // For a one-bar pad, 110250 held samples plus 70560 of tail make 180810.
  return held + samplesFor(tailSeconds(key.instrument));
}

// The caller owns the voice, which starts at its first sample. Drums ignore pitch and held length.
// Null comes only from a value outside the enumerators; a new instrument needs a case here and in
// tailSeconds(), and a place in isDrum() if it has no held part.
std::unique_ptr<Voice> makeVoice(const NoteKey& key) {
  const float hz = midiToHz(key.midi);
  const float held = seconds(key.heldSamples);
  switch (key.instrument) {
    case Instrument::Kick:
      return std::make_unique<Kick>();
    case Instrument::Snare:
      return std::make_unique<Snare>();
    case Instrument::Hat:
      return std::make_unique<Hat>(0.018f);
    case Instrument::OpenHat:
      return std::make_unique<Hat>(0.09f);
    case Instrument::Bass:
      return std::make_unique<Bass>(hz, held);
    case Instrument::Pad:
      return std::make_unique<Pad>(hz, held);
    case Instrument::Arp:
      return std::make_unique<Arp>(hz);
    case Instrument::Lead:
      return std::make_unique<Lead>(hz, held);
  }
  return nullptr;
}

}  // namespace game::music
