// The sound output: the default OpenAL device and its context, or a loopback
// device that renders into memory (for tests, no sound card needed). Holds
// the listener's master volume. OpenAL stays inside AudioDevice.cpp.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioDevice {
 public:
  // Null and one line in `error` when there is no device: the game then runs
  // silent.
  static std::unique_ptr<AudioDevice> openDefault(std::string* error);
  // Stereo float output at `sampleRate`, rendered only by renderSamples.
  static std::unique_ptr<AudioDevice> openLoopback(int sampleRate, std::string* error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Loopback only: mixes `frames` frames into `out`, interleaved stereo, so
  // `out` holds 2 * frames floats. Does nothing otherwise.
  void renderSamples(float* out, int frames);

  // The listener's gain, 0 silent, 1 as mixed.
  void setMasterVolume(float volume);

 private:
  struct Impl;
  explicit AudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
