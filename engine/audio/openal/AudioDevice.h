// The sound output: the default OpenAL device and its context, or a loopback
// device that renders into memory (for tests, no sound card needed). Holds
// the listener's master volume. OpenAL stays inside AudioDevice.cpp.
#pragma once

#include <functional>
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
  float masterVolume() const;

  // False once the output has gone (headphones pulled, a USB card
  // unplugged); OpenAL stops every source then. Always true where OpenAL
  // cannot tell (no ALC_EXT_disconnect, as in the browser).
  bool connected() const;
  // Moves the output to the current default device (a new loopback device
  // for a loopback one). Every OpenAL source and buffer made before must
  // have been deleted: the context may be a new one. False, with one line in
  // `error` and nothing changed, when no device opens.
  bool reopen(std::string* error);
  // The device's name, as OpenAL gives it.
  std::string name() const;
  // Tests: stands in for the device's own answer to connected().
  void setConnectionProbe(std::function<bool()> probe);

 private:
  struct Impl;
  static std::unique_ptr<Impl> openDefaultImpl(std::string* error);
  static std::unique_ptr<Impl> openLoopbackImpl(int sampleRate, std::string* error);
  explicit AudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
