#include "engine/audio/openal/AudioDevice.h"

#include "engine/audio/openal/AudioLibraryLogs.h"

#include <AL/al.h>
#include <AL/alc.h>
// Emscripten's OpenAL (WebAudio) has no extension header; the extensions are
// looked up at run time either way.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif
#if __has_include(<AL/efx.h>) && !defined(__EMSCRIPTEN__)
#include <AL/efx.h>
#endif

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// ALC_SOFT_reopen_device (OpenAL Soft 1.22 on): moves a device to another
// output and keeps its context, sources and buffers. Older headers lack it.
using ReopenDevice = ALCboolean (*)(ALCdevice*, const ALCchar*, const ALCint*);

// The mixer sends nothing to effect slots (no reverb, no echo), so every
// voice goes without auxiliary sends: OpenAL Soft 1.19 keeps the state of
// two sends in each of the 256 voices it makes with a context, 0.75 MB.
#ifdef ALC_MAX_AUXILIARY_SENDS
constexpr ALCint kNoSends[] = {ALC_MAX_AUXILIARY_SENDS, 0};
#endif

}  // namespace

struct AudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  void (*render)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
  int loopbackRate = 0;  // a loopback device's rate, 0 for a real one
  float masterVolume = 1.0f;
  std::function<bool()> probe;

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
  auto opened = openDefaultImpl(error);
  return opened ? std::unique_ptr<AudioDevice>(new AudioDevice(std::move(opened))) : nullptr;
}

std::unique_ptr<AudioDevice::Impl> AudioDevice::openDefaultImpl(std::string* error) {
  quietAudioLibraryLogs();
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    if (error) *error = "No sound device could be opened; the game runs without sound.";
    return nullptr;
  }
#ifdef ALC_MAX_AUXILIARY_SENDS
  const ALCint attributes[] = {kNoSends[0], kNoSends[1], 0};
  impl->context = alcCreateContext(impl->device, attributes);
#else
  impl->context = alcCreateContext(impl->device, nullptr);
#endif
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    if (error) *error = "The sound device would not start a context; the game runs without sound.";
    return nullptr;
  }
  return impl;
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int sampleRate, std::string* error) {
  auto opened = openLoopbackImpl(sampleRate, error);
  return opened ? std::unique_ptr<AudioDevice>(new AudioDevice(std::move(opened))) : nullptr;
}

std::unique_ptr<AudioDevice::Impl> AudioDevice::openLoopbackImpl(int sampleRate, std::string* error) {
  auto fail = [&](const char* line) {
    if (error) *error = line;
    return std::unique_ptr<Impl>();
  };
  quietAudioLibraryLogs();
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
#ifdef ALC_MAX_AUXILIARY_SENDS
                               kNoSends[0],
                               kNoSends[1],
#endif
                               0};
  impl->context = alcCreateContext(impl->device, attributes);
  if (!impl->context || !alcMakeContextCurrent(impl->context))
    return fail("The OpenAL loopback device would not start a context.");
  impl->loopbackRate = sampleRate;
  return impl;
#endif
}

void AudioDevice::renderSamples(float* out, int frames) {
  if (!impl_->render || frames <= 0) return;
  impl_->render(impl_->device, out, frames);
}

float AudioDevice::masterVolume() const {
  return impl_->masterVolume;
}

void AudioDevice::setMasterVolume(float volume) {
  impl_->masterVolume = std::max(volume, 0.0f);
  alcMakeContextCurrent(impl_->context);
  alListenerf(AL_GAIN, impl_->masterVolume);
}

bool AudioDevice::connected() const {
  if (impl_->probe) return impl_->probe();
#ifdef ALC_CONNECTED
  if (!alcIsExtensionPresent(impl_->device, "ALC_EXT_disconnect")) return true;
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(impl_->device, ALC_CONNECTED, 1, &connected);
  return connected != ALC_FALSE;
#else
  // This OpenAL (the browser's Web Audio one) cannot tell: a device it has
  // opened stays.
  return true;
#endif
}

bool AudioDevice::reopen(std::string* error) {
  if (impl_->loopbackRate == 0 && alcIsExtensionPresent(impl_->device, "ALC_SOFT_reopen_device")) {
    auto move = reinterpret_cast<ReopenDevice>(alcGetProcAddress(impl_->device, "alcReopenDeviceSOFT"));
    if (move && move(impl_->device, nullptr, nullptr)) return true;
  }
  // A new device and context in place of the old; the old go only once the
  // new one works, so a failed attempt leaves the game as it was.
  std::string why;
  auto fresh = impl_->loopbackRate > 0 ? openLoopbackImpl(impl_->loopbackRate, &why) : openDefaultImpl(&why);
  if (!fresh) {
    if (error) *error = why;
    if (impl_->context) alcMakeContextCurrent(impl_->context);
    return false;
  }
  fresh->probe = std::move(impl_->probe);
  fresh->masterVolume = impl_->masterVolume;
  {
    // The old context must not be current while it is destroyed.
    alcMakeContextCurrent(nullptr);
    Impl& old = *impl_;
    if (old.context) alcDestroyContext(old.context);
    if (old.device) alcCloseDevice(old.device);
    old.context = nullptr;
    old.device = nullptr;
  }
  impl_ = std::move(fresh);
  alcMakeContextCurrent(impl_->context);
  alListenerf(AL_GAIN, impl_->masterVolume);
  return true;
}

std::string AudioDevice::name() const {
  const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

void AudioDevice::setConnectionProbe(std::function<bool()> probe) {
  impl_->probe = std::move(probe);
}

}  // namespace engine
