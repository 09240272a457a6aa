// A scene, a clip library and a mixer playing into an OpenAL loopback
// device, so tests hear what the mixer does without a sound card.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace audio_test {

constexpr int kRate = 44100;
constexpr float kToneHz = 441.0f;  // a whole number of cycles in 0.1 s

// `seconds` of a sine at `hz`, peak 0.5.
inline engine::AudioClip sineClip(float hz, float seconds) {
  engine::AudioClip clip;
  clip.samples.resize(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / kRate);
  return clip;
}

struct Stereo {
  std::vector<float> left, right;
  std::vector<float> mono() const {
    std::vector<float> sum(left.size());
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = left[i] + right[i];
    return sum;
  }
};

inline float rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

inline int zeroCrossings(const std::vector<float>& samples) {
  int count = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++count;
  return count;
}

class LoopbackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = engine::AudioDevice::openLoopback(kRate, &error);
    if (!device) GTEST_SKIP() << error;
    clips.add("tone", sineClip(kToneHz, 1.0f));
    clips.add("blip", sineClip(kToneHz, 0.05f));
    scene = std::make_unique<engine::Scene>("Audio", services);
    mixer = std::make_unique<engine::AudioMixer>(*device, clips);
  }
  void TearDown() override {
    mixer.reset();
    scene.reset();
    device.reset();
  }

  engine::AudioSource& addSource(const std::string& name, const char* clip, bool loop,
                                 engine::GameObject* parent = nullptr) {
    auto& source = scene->createObject(name, parent).addComponent<engine::AudioSource>();
    source.clip = clip;
    source.loop = loop;
    return source;
  }

  // Follows the scene, then mixes `seconds` of output.
  Stereo play(float seconds) {
    mixer->update(*scene);
    return render(seconds);
  }

  Stereo render(float seconds) {
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * 2);
    device->renderSamples(interleaved.data(), frames);
    Stereo out;
    for (int i = 0; i < frames; ++i) {
      out.left.push_back(interleaved[2 * i]);
      out.right.push_back(interleaved[2 * i + 1]);
    }
    return out;
  }

  // Frames of 1/60 s as the game runs them: the mixer follows the scene,
  // then a frame's worth of output is mixed. Streamed music needs this: its
  // queue holds only a few frames.
  Stereo run(float seconds) {
    Stereo out;
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) {
      mixer->update(*scene);
      Stereo frame = render(1.0f / 60.0f);
      out.left.insert(out.left.end(), frame.left.begin(), frame.left.end());
      out.right.insert(out.right.end(), frame.right.begin(), frame.right.end());
    }
    return out;
  }

  // Plays through the fades of a change, then mixes what is steady.
  Stereo settle(float seconds) {
    play(0.05f);
    return render(seconds);
  }

  engine::Services services;
  engine::ClipLibrary clips;
  std::unique_ptr<engine::AudioDevice> device;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::AudioMixer> mixer;
};

}  // namespace audio_test
