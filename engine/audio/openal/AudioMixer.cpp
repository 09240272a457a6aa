#include "engine/audio/openal/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Synth.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <AL/al.h>
#include <AL/alc.h>
// Emscripten's OpenAL (WebAudio) has no extension header; the extensions are
// looked up at run time either way.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The engine pitch runs from 0.8 at rest to about 1.8 flat out and cubes ring
// up from 1.2; beyond this range the resampler only adds grit.
constexpr float kMinPitch = 0.5f;
constexpr float kMaxPitch = 2.0f;
// Full volume within this distance, then a gentle fall-off (half the usual
// rolloff): the chase camera trails the car by 10 to 17 units, so the car's
// own sounds keep two thirds of their level; a portal far down the road is
// quieter but still rings.
constexpr float kReferenceDistance = 8.0f;
constexpr float kRolloff = 0.5f;
constexpr float kMaxDistance = 400.0f;

// The world is left-handed (z forward), OpenAL right-handed.
glm::vec3 toAl(const glm::vec3& v) {
  return {v.x, v.y, -v.z};
}

struct Voice {
  AudioSource* source = nullptr;
  std::uint64_t id = 0;
  ALuint al = 0;
  std::string boundClip;
  int seenPlayCount = 0;
  bool started = false;  // play sent and no stop since
  float sentPitch = -1.0f;
  float sentGain = -1.0f;
  int sentLoop = -1;
  glm::vec3 sentPosition{1e30f};
};

struct Buffer {
  std::string clip;
  ALuint al = 0;
};

void collectFrom(GameObject& object, std::vector<AudioSource*>& sources,
                 std::vector<VirtualCamera*>& cameras) {
  for (const auto& component : object.components()) {
    if (auto* source = dynamic_cast<AudioSource*>(component.get())) sources.push_back(source);
    if (auto* camera = dynamic_cast<VirtualCamera*>(component.get())) cameras.push_back(camera);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) collectFrom(object.child(i), sources, cameras);
}

}  // namespace

struct AudioMixer::Impl {
  AudioDevice& device;
  const ClipLibrary& clips;
  std::vector<Voice> voices;
  std::vector<Voice> spare;  // kept to spare allocations on a refresh
  std::vector<AudioSource*> found;
  std::vector<VirtualCamera*> cameras;
  std::vector<Buffer> buffers;
  std::vector<std::string> missingReported;
  const Scene* scene = nullptr;
  std::uint64_t generation = 0;
  int sourcesMade = 0;
  bool outOfSources = false;
  void (*deferUpdates)() = nullptr;
  void (*processUpdates)() = nullptr;

  Impl(AudioDevice& d, const ClipLibrary& c) : device(d), clips(c) {
    // The web build's OpenAL has no deferred updates; each change then
    // applies on its own.
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
      deferUpdates = reinterpret_cast<void (*)()>(alGetProcAddress("alDeferUpdatesSOFT"));
      processUpdates = reinterpret_cast<void (*)()>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  }

  ~Impl() {
    for (Voice& voice : voices) release(voice);
    for (Buffer& buffer : buffers) alDeleteBuffers(1, &buffer.al);
  }

  void release(Voice& voice) {
    if (voice.al == 0) return;
    alSourceStop(voice.al);
    alDeleteSources(1, &voice.al);
    voice.al = 0;
  }

  void refresh(Scene& newScene) {
    found.clear();
    cameras.clear();
    for (GameObject* root : newScene.roots()) collectFrom(*root, found, cameras);
    spare.clear();
    std::swap(spare, voices);
    for (AudioSource* source : found) {
      auto kept = std::find_if(spare.begin(), spare.end(), [&](const Voice& v) {
        return v.source == source && v.id == source->instanceId();
      });
      if (kept != spare.end()) {
        voices.push_back(std::move(*kept));
        kept->al = 0;
        kept->source = nullptr;
      } else {
        Voice fresh;
        fresh.source = source;
        fresh.id = source->instanceId();
        voices.push_back(std::move(fresh));
      }
    }
    // The sources left over belonged to destroyed components.
    for (Voice& gone : spare) release(gone);
    spare.clear();
    scene = &newScene;
    generation = AudioSource::generation();
  }

  ALuint bufferFor(const std::string& name) {
    for (const Buffer& buffer : buffers)
      if (buffer.clip == name) return buffer.al;
    const AudioClip* clip = clips.find(name);
    if (!clip || clip->samples.empty()) {
      if (std::find(missingReported.begin(), missingReported.end(), name) == missingReported.end()) {
        missingReported.push_back(name);
        Log::error("No sound clip named \"" + name + "\"; add it to the clip library.");
      }
      return 0;
    }
    std::vector<std::int16_t> pcm(clip->samples.size());
    std::transform(clip->samples.begin(), clip->samples.end(), pcm.begin(), synth::toPcm16);
    Buffer made{name, 0};
    alGenBuffers(1, &made.al);
    alBufferData(made.al, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
                 clip->sampleRate);
    buffers.push_back(std::move(made));
    return buffers.back().al;
  }

  // Makes the OpenAL source and binds the clip; false when it cannot play.
  bool prepare(Voice& voice) {
    if (voice.al == 0) {
      if (outOfSources) return false;
      alGetError();
      alGenSources(1, &voice.al);
      if (alGetError() != AL_NO_ERROR) {
        voice.al = 0;
        outOfSources = true;
        Log::error("OpenAL ran out of sound sources; some sounds will not play.");
        return false;
      }
      ++sourcesMade;
      alSourcef(voice.al, AL_REFERENCE_DISTANCE, kReferenceDistance);
      alSourcef(voice.al, AL_MAX_DISTANCE, kMaxDistance);
      alSourcef(voice.al, AL_ROLLOFF_FACTOR, kRolloff);
    }
    if (voice.boundClip != voice.source->clip || voice.boundClip.empty()) {
      const ALuint buffer = bufferFor(voice.source->clip);
      if (buffer == 0) return false;
      alSourceStop(voice.al);
      alSourcei(voice.al, AL_BUFFER, static_cast<ALint>(buffer));
      voice.boundClip = voice.source->clip;
    }
    return true;
  }

  // Sends only what changed since the last frame.
  void sendParameters(Voice& voice) {
    const AudioSource& source = *voice.source;
    const float pitch = std::clamp(source.pitch, kMinPitch, kMaxPitch);
    if (pitch != voice.sentPitch) alSourcef(voice.al, AL_PITCH, voice.sentPitch = pitch);
    const float gain = std::max(source.volume, 0.0f);
    if (gain != voice.sentGain) alSourcef(voice.al, AL_GAIN, voice.sentGain = gain);
    const int loop = source.loop ? 1 : 0;
    if (loop != voice.sentLoop) alSourcei(voice.al, AL_LOOPING, voice.sentLoop = loop);
    const glm::vec3 position = source.transform().position();
    if (position != voice.sentPosition) {
      voice.sentPosition = position;
      const glm::vec3 at = toAl(position);
      alSource3f(voice.al, AL_POSITION, at.x, at.y, at.z);
    }
  }

  void stop(Voice& voice) {
    if (voice.started && voice.al != 0) alSourceStop(voice.al);
    voice.started = false;
  }

  void follow(Voice& voice) {
    AudioSource& source = *voice.source;
    const int count = source.playCount();
    const bool restart = count != voice.seenPlayCount;
    voice.seenPlayCount = count;
    // A play() on a switched-off object is dropped, as is everything else.
    if (!source.isActiveAndEnabled() || !source.isPlaying()) {
      stop(voice);
      return;
    }
    const bool resume = source.loop && !voice.started;
    if (!restart && !resume) {
      if (voice.started) sendParameters(voice);
      return;
    }
    if (!prepare(voice)) return;
    sendParameters(voice);
    alSourcePlay(voice.al);
    voice.started = true;
  }

  void placeListener() {
    for (VirtualCamera* camera : cameras) {
      if (!camera->isActiveAndEnabled()) continue;
      const Transform& t = camera->transform();
      const glm::vec3 position = toAl(t.position());
      const glm::vec3 forward = toAl(t.forward());
      const glm::vec3 up = toAl(t.up());
      const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
      alListener3f(AL_POSITION, position.x, position.y, position.z);
      alListenerfv(AL_ORIENTATION, orientation);
      return;
    }
  }
};

AudioMixer::AudioMixer(AudioDevice& device, const ClipLibrary& clips)
    : impl_(std::make_unique<Impl>(device, clips)) {}

AudioMixer::~AudioMixer() = default;

void AudioMixer::update(Scene& scene) {
  Impl& m = *impl_;
  if (&scene != m.scene || AudioSource::generation() != m.generation) m.refresh(scene);
  // With no source left the cached cameras may belong to a scene that is gone.
  if (m.voices.empty()) return;
  // One batch per frame: the mix never hears half a frame's changes.
  if (m.deferUpdates) m.deferUpdates();
  m.placeListener();
  for (Voice& voice : m.voices) m.follow(voice);
  if (m.processUpdates) m.processUpdates();
}

int AudioMixer::voiceCount() const {
  return impl_->sourcesMade;
}

}  // namespace engine
