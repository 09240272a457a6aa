#include "game/audio/GameSounds.h"

#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace game {
namespace {

using engine::AudioClip;
using engine::kClipSampleRate;
namespace synth = engine::synth;

constexpr int kRate = kClipSampleRate;

std::size_t samplesFor(float seconds) {
  return static_cast<std::size_t>(seconds * kRate);
}
float timeOf(std::size_t i) {
  return static_cast<float>(i) / kRate;
}

// How loud each sound is heard, as the RMS of its loudest 0.1 s at volume 1,
// balanced against each other and the music (whose level the music source's
// volume sets, about 0.03 on this scale). The engine hums under the music;
// the tire hiss is played at a tenth at most; the chime, the respawn and the
// shatter stand out over both.
constexpr float kEngineLoudness = 0.03f;
constexpr float kTireLoudness = 0.14f;
constexpr float kChimeLoudness = 0.07f;
constexpr float kDespawnLoudness = 0.11f;
constexpr float kShatterLoudness = 0.12f;
constexpr float kUiLoudness = 0.045f;
constexpr float kEndLoudness = 0.09f;
constexpr float kCeiling = 0.9f;

void setLoudness(AudioClip& clip, float rms) {
  synth::setLoudness(clip.samples, rms, samplesFor(0.1f), kCeiling);
}

// A soft bell: a sine with a quieter octave and twelfth that die away first.
void addBell(std::vector<float>& out, float hz, float start, float attack, float decay, float level) {
  synth::addPartial(out, kRate, start, hz, attack, decay, level);
  synth::addPartial(out, kRate, start, 2.0f * hz, attack, decay * 0.45f, 0.30f * level);
  synth::addPartial(out, kRate, start, 3.0f * hz, attack, decay * 0.25f, 0.12f * level);
}

}  // namespace

// One second of two saws a hertz apart plus a sub-octave pulse, all whole
// numbers of cycles per second so the loop closes by itself; the slow beat
// reads as the engine's throb and speeds up with the pitch. Two one-pole
// low-passes keep it warm rather than buzzy.
AudioClip makeEngineHum() {
  const std::size_t length = samplesFor(1.0f);
  synth::Oscillator sawA, sawB(0.37f), sub;
  synth::OnePole smoothA, smoothB;
  smoothA.setCutoff(520.0f, kRate);
  smoothB.setCutoff(900.0f, kRate);
  AudioClip clip;
  clip.samples.resize(length);
  // A second's run-in lets the filters settle before the kept second starts.
  for (std::size_t i = 0; i < 2 * length; ++i) {
    const float t = timeOf(i);
    const float throb = 0.85f + 0.15f * std::sin(2.0f * synth::kPi * 8.0f * t);
    const float width = 0.5f + 0.2f * std::sin(2.0f * synth::kPi * t);
    const float raw =
        0.5f * sawA.saw(55.0f, kRate) + 0.5f * sawB.saw(56.0f, kRate) + 0.6f * sub.pulse(28.0f, width, kRate);
    const float out = smoothB.lowPass(smoothA.lowPass(raw * throb));
    if (i >= length) clip.samples[i - length] = out;
  }
  setLoudness(clip, kEngineLoudness);
  return clip;
}

// Band-passed noise around 1.6 kHz with a little low rumble under it,
// crossfaded into itself so the slide hiss never ticks at the wrap.
AudioClip makeTireHiss() {
  const std::size_t length = samplesFor(1.0f);
  const std::size_t overlap = samplesFor(0.15f);
  synth::Noise noise(0x51de);
  synth::StateVariableFilter hiss, rumble;
  hiss.set(1600.0f, 0.9f, kRate);
  rumble.set(180.0f, 0.7f, kRate);
  AudioClip clip;
  clip.samples.resize(length + overlap);
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    const float t = timeOf(i);
    const float white = noise.next();
    const float grain = 0.8f + 0.2f * std::sin(2.0f * synth::kPi * 3.0f * t);
    clip.samples[i] = grain * hiss.process(white).band + 0.6f * rumble.process(white).low;
  }
  synth::closeLoop(clip.samples, overlap);
  setLoudness(clip, kTireLoudness);
  return clip;
}

// Two bell notes a fifth apart (C5 then G5), the second 70 ms later; the
// game raises the pitch cube by cube, so the pair climbs through the level.
AudioClip makeCollectChime() {
  const std::size_t length = samplesFor(0.32f);
  AudioClip clip;
  clip.samples.assign(length, 0.0f);
  addBell(clip.samples, 523.25f, 0.0f, 0.006f, 0.09f, 1.0f);
  addBell(clip.samples, 783.99f, 0.07f, 0.006f, 0.11f, 0.9f);
  synth::fadeEdges(clip.samples, 0, samplesFor(0.03f));
  setLoudness(clip, kChimeLoudness);
  return clip;
}

// A falling tone with a noise sweep under it, chopped into ever faster
// stutters as it drops: the car breaking up into data.
AudioClip makeDespawnWhoosh() {
  const std::size_t length = samplesFor(0.45f);
  synth::Oscillator tone;
  synth::Noise noise(0xdead);
  synth::StateVariableFilter sweep, soften;
  soften.set(2500.0f, 0.6f, kRate);
  AudioClip clip;
  clip.samples.resize(length);
  for (std::size_t i = 0; i < length; ++i) {
    const float t = timeOf(i);
    const float fall = std::exp(-t * 6.0f);  // 1 -> 0.07 over the clip
    sweep.set(200.0f + 2800.0f * fall, 1.2f, kRate);
    const float whoosh = sweep.process(noise.next()).band;
    const float voice = tone.saw(110.0f + 770.0f * fall, kRate);
    const float rate = 12.0f + 60.0f * t;
    const float gate = std::sin(2.0f * synth::kPi * rate * t) > -0.3f ? 1.0f : 0.25f;
    const float envelope = synth::attackDecay(t, 0.012f, 0.16f);
    clip.samples[i] = envelope * soften.process(0.5f * voice * gate + 1.2f * whoosh).low;
  }
  synth::fadeEdges(clip.samples, samplesFor(0.002f), samplesFor(0.05f));
  setLoudness(clip, kDespawnLoudness);
  return clip;
}

// A soft crack of high noise, then forty little glass partials between 2.2
// and 7 kHz starting over the first 0.35 s, each ringing out on its own.
AudioClip makePortalShatter() {
  const std::size_t length = samplesFor(0.8f);
  struct Shard {
    float hz, start, decay, level;
  };
  synth::Noise dice(0x61a55);
  std::vector<Shard> shards;
  for (int i = 0; i < 40; ++i) {
    const float start = 0.35f * std::pow(dice.range(0.0f, 1.0f), 1.8f);
    shards.push_back({dice.range(2200.0f, 7000.0f), start, dice.range(0.04f, 0.22f),
                      dice.range(0.3f, 1.0f) * (1.0f - start)});
  }
  synth::Noise noise(0x9a55);
  synth::StateVariableFilter crack, tame;
  crack.set(4000.0f, 0.7f, kRate);
  tame.set(9000.0f, 0.6f, kRate);
  std::vector<float> sparkle(length, 0.0f);
  for (const Shard& s : shards) synth::addPartial(sparkle, kRate, s.start, s.hz, 0.002f, s.decay, s.level);
  AudioClip clip;
  clip.samples.resize(length);
  for (std::size_t i = 0; i < length; ++i) {
    const float t = timeOf(i);
    const float burst = 2.5f * synth::attackDecay(t, 0.001f, 0.025f) * crack.process(noise.next()).high;
    clip.samples[i] = tame.process(0.25f * sparkle[i] + burst).low;
  }
  synth::fadeEdges(clip.samples, 0, samplesFor(0.08f));
  setLoudness(clip, kShatterLoudness);
  return clip;
}

// A short, soft blip that rises a fifth: a sine with a little second
// harmonic, over in 60 ms so a quick run of clicks stays clean.
AudioClip makeUiBlip() {
  const std::size_t length = samplesFor(0.06f);
  AudioClip clip;
  clip.samples.resize(length);
  double phase = 0.0;
  for (std::size_t i = 0; i < length; ++i) {
    const float t = timeOf(i);
    const float hz = 1320.0f + 660.0f * std::min(t / 0.015f, 1.0f);
    phase += static_cast<double>(hz) / kRate;
    const float w = 2.0f * synth::kPi * static_cast<float>(phase - std::floor(phase));
    clip.samples[i] = synth::attackDecay(t, 0.002f, 0.014f) * (std::sin(w) + 0.2f * std::sin(2.0f * w));
  }
  synth::fadeEdges(clip.samples, 0, samplesFor(0.01f));
  setLoudness(clip, kUiLoudness);
  return clip;
}

// The end screen: the tune's chord of A minor rolled upwards in bells, then
// lifted to A major (a Picardy third) that rings out over two seconds.
AudioClip makeEndFanfare() {
  const std::size_t length = samplesFor(3.2f);
  struct Note {
    float hz, start, decay, level;
  };
  const Note notes[] = {
      {220.00f, 0.00f, 1.2f, 0.8f},  {261.63f, 0.12f, 0.8f, 0.6f}, {329.63f, 0.24f, 0.8f, 0.6f},
      {440.00f, 0.36f, 1.0f, 0.7f},  {220.00f, 0.72f, 2.0f, 0.8f}, {277.18f, 0.80f, 1.6f, 0.6f},
      {329.63f, 0.88f, 1.6f, 0.6f},  {440.00f, 0.96f, 1.8f, 0.7f}, {554.37f, 1.04f, 1.6f, 0.5f},
      {659.26f, 1.12f, 1.4f, 0.45f}, {880.00f, 1.20f, 1.2f, 0.4f}};
  AudioClip clip;
  clip.samples.assign(length, 0.0f);
  for (const Note& n : notes) addBell(clip.samples, n.hz, n.start, 0.004f, n.decay, n.level);
  synth::fadeEdges(clip.samples, 0, samplesFor(0.3f));
  setLoudness(clip, kEndLoudness);
  return clip;
}

const std::vector<GameSound>& gameSounds() {
  static const std::vector<GameSound> sounds = {
      {"engine", makeEngineHum},      {"tires", makeTireHiss},        {"collect", makeCollectChime},
      {"despawn", makeDespawnWhoosh}, {"shatter", makePortalShatter}, {"ui", makeUiBlip},
      {"end", makeEndFanfare}};
  return sounds;
}

void addGameSounds(engine::ClipLibrary& library) {
  for (const GameSound& sound : gameSounds()) library.add(sound.name, sound.make());
}

}  // namespace game
