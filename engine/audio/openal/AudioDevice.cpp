#include "engine/audio/openal/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// Emscripten's OpenAL (WebAudio) has no extension header; the extensions are
// looked up at run time either way.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <utility>

namespace engine {

struct AudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  void (*render)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
  float masterVolume = 1.0f;

  ~Impl() {
    if (context) {
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::openDefault(std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    if (error) *error = "No sound device could be opened; the game runs without sound.";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    if (error) *error = "The sound device would not start a context; the game runs without sound.";
    return nullptr;
  }
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int sampleRate, std::string* error) {
  auto fail = [&](const char* line) {
    if (error) *error = line;
    return std::unique_ptr<AudioDevice>();
  };
#ifndef ALC_SOFT_loopback
  (void)sampleRate;
  return fail("This OpenAL has no loopback rendering (ALC_SOFT_loopback).");
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
    return fail("This OpenAL has no loopback rendering (ALC_SOFT_loopback).");
  auto open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto impl = std::make_unique<Impl>();
  impl->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !impl->render) return fail("OpenAL's loopback functions are missing.");
  impl->device = open(nullptr);
  if (!impl->device) return fail("The OpenAL loopback device would not open.");
  if (!supported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    return fail("The OpenAL loopback device cannot render stereo float at that rate.");
  // No HRTF and no limiter: what the mixer asks for comes out as it is.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
#ifdef ALC_HRTF_SOFT
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
#endif
#ifdef ALC_OUTPUT_LIMITER_SOFT
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
#endif
                               0};
  impl->context = alcCreateContext(impl->device, attributes);
  if (!impl->context || !alcMakeContextCurrent(impl->context))
    return fail("The OpenAL loopback device would not start a context.");
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
#endif
}

void AudioDevice::renderSamples(float* out, int frames) {
  if (!impl_->render || frames <= 0) return;
  impl_->render(impl_->device, out, frames);
}

void AudioDevice::setMasterVolume(float volume) {
  impl_->masterVolume = std::max(volume, 0.0f);
  alcMakeContextCurrent(impl_->context);
  alListenerf(AL_GAIN, impl_->masterVolume);
}

}  // namespace engine
