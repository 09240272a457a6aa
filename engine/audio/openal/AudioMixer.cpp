#include "engine/audio/openal/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/MusicSource.h"
#include "engine/audio/MusicStream.h"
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
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The engine pitch runs from 0.8 at rest to about 1.8 flat out and cubes ring
// up from 1.2; beyond this range the resampler only adds grit.
constexpr float kMinPitch = 0.5f;
constexpr float kMaxPitch = 2.0f;

// The music is streamed in blocks of 1024 samples (23 ms), five queued: the
// filter's changes are heard about 0.1 s after they are asked for, and a
// frame may stall for that long before the music runs dry.
constexpr int kStreamBuffers = 5;
constexpr std::size_t kStreamFrames = 1024;
// Once the device is lost, a new default device is looked for this often
// (in frames, about a second).
constexpr int kReopenEveryFrames = 60;

// The peak guard. Every frame the mixer adds up the loudest sample each
// playing sound has still to come, times its gain and the most a channel
// gets of it (a centred mono source reaches each side at -4.5 dB in OpenAL
// Soft and -3 dB with an equal-power pan; a placed one may reach one side
// whole). That sum is the most the mix can reach; where the bus gain would
// take it above the ceiling the whole mix is turned down at once, in the
// same batch of changes as the sound that would pass it, and comes back up
// gently. The sum is an upper bound, so the output stays below the ceiling
// (-1.5 dBFS, under the -1 dBTP a true-peak meter allows, since a peak
// between samples can pass the samples' own by a fraction of a dB).
constexpr float kPeakCeiling = 0.84f;
constexpr float kCentredReach = 0.71f;
constexpr float kPlacedReach = 1.0f;
// Per frame, the share of the way back to full gain: about a third of a
// second at 60 frames a second.
constexpr float kGuardRelease = 0.05f;
// The clips' loudest sample still to come is kept per block of this many
// samples (about 12 ms).
constexpr std::size_t kPeakBlock = 512;

// The streamed music's low-pass may ring a little above the clip's own
// samples.
constexpr float kFilterOvershoot = 1.05f;

// The largest |sample| of each block of `clip`.
std::vector<float> blockPeaks(const AudioClip& clip) {
  const std::size_t frames = clip.frames();
  std::vector<float> peaks((frames + kPeakBlock - 1) / kPeakBlock, 0.0f);
  for (std::size_t i = 0; i < frames; ++i)
    peaks[i / kPeakBlock] = std::max(peaks[i / kPeakBlock], std::fabs(clip.at(i)));
  return peaks;
}

// For each block of `clip`, the largest |sample| from that block to the
// end: what a sound still has to play, wherever it is.
std::vector<float> peaksStillToCome(const AudioClip& clip) {
  std::vector<float> peaks = blockPeaks(clip);
  for (std::size_t i = peaks.size(); i-- > 1;) peaks[i - 1] = std::max(peaks[i - 1], peaks[i]);
  return peaks;
}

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
  int sentSpatial = -1;
  glm::vec3 sentPosition{1e30f};
  std::shared_ptr<const std::vector<float>> peaks;  // of the bound clip, peaksStillToCome
};

struct MusicVoice {
  MusicSource* source = nullptr;
  std::uint64_t id = 0;
  ALuint al = 0;
  std::array<ALuint, kStreamBuffers> buffers{};
  std::string boundClip;
  MusicStream stream;
  int seenPlayCount = 0;
  bool queued = false;  // the buffers are filled and queued
  float sentGain = -1.0f;
  std::shared_ptr<const std::vector<float>> peaks;  // of the bound clip, blockPeaks
};

struct Buffer {
  std::string clip;
  ALuint al = 0;
  std::shared_ptr<const std::vector<float>> peaks;
};

struct Found {
  std::vector<AudioSource*> sources;
  std::vector<MusicSource*> music;
  std::vector<VirtualCamera*> cameras;
  void clear() {
    sources.clear();
    music.clear();
    cameras.clear();
  }
};

void collectFrom(GameObject& object, Found& found) {
  for (const auto& component : object.components()) {
    if (auto* source = dynamic_cast<AudioSource*>(component.get())) found.sources.push_back(source);
    if (auto* music = dynamic_cast<MusicSource*>(component.get())) found.music.push_back(music);
    if (auto* camera = dynamic_cast<VirtualCamera*>(component.get())) found.cameras.push_back(camera);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) collectFrom(object.child(i), found);
}

bool alive(const MusicVoice& voice, const MusicSource* source) {
  return voice.source == source && voice.id == source->instanceId();
}

}  // namespace

struct AudioMixer::Impl {
  AudioDevice& device;
  const ClipLibrary& clips;
  std::vector<Voice> voices;
  std::vector<Voice> spare;  // kept to spare allocations on a refresh
  std::vector<MusicVoice> music;
  Found found;
  std::vector<Buffer> buffers;
  std::vector<std::string> missingReported;
  std::vector<std::int16_t> block = std::vector<std::int16_t>(kStreamFrames);
  const Scene* scene = nullptr;
  std::uint64_t generation = 0;
  std::uint64_t musicGeneration = 0;
  int sourcesMade = 0;
  bool outOfSources = false;
  float sentVolume = -1.0f;
  float busGain = 1.0f;
  float playerVolume = 1.0f;
  AudioMixer::Falloff falloff;
  float guard = 1.0f;  // the peak guard's gain, 1 when it holds nothing back
  glm::vec3 listenerAt{0.0f};
  bool lost = false;
  int framesUntilReopen = 0;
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

  ~Impl() { releaseAll(); }

  void release(Voice& voice) {
    if (voice.al != 0) {
      alSourceStop(voice.al);
      alDeleteSources(1, &voice.al);
    }
    voice.al = 0;
    voice.started = false;
    voice.boundClip.clear();
    voice.peaks.reset();
    voice.sentPitch = voice.sentGain = -1.0f;
    voice.sentLoop = voice.sentSpatial = -1;
    voice.sentPosition = glm::vec3(1e30f);
  }

  void release(MusicVoice& voice) {
    if (voice.al != 0) {
      alSourceStop(voice.al);
      alSourcei(voice.al, AL_BUFFER, 0);
      alDeleteSources(1, &voice.al);
      alDeleteBuffers(kStreamBuffers, voice.buffers.data());
    }
    voice.al = 0;
    voice.buffers.fill(0);
    voice.queued = false;
    voice.sentGain = -1.0f;
  }

  // Every OpenAL object goes; the sources' state stays, so loops and the
  // music pick up again once there is a device.
  void releaseAll() {
    for (Voice& voice : voices) release(voice);
    for (MusicVoice& voice : music) release(voice);
    for (Buffer& buffer : buffers) alDeleteBuffers(1, &buffer.al);
    buffers.clear();
    outOfSources = false;
    sentVolume = -1.0f;
  }

  void refresh(Scene& newScene) {
    found.clear();
    for (GameObject* root : newScene.roots()) collectFrom(*root, found);
    refreshMusic();
    spare.clear();
    std::swap(spare, voices);
    for (AudioSource* source : found.sources) {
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
    musicGeneration = MusicSource::generation();
  }

  void refreshMusic() {
    std::vector<MusicVoice> next;
    for (MusicSource* source : found.music) {
      auto kept =
          std::find_if(music.begin(), music.end(), [&](const MusicVoice& v) { return alive(v, source); });
      if (kept != music.end()) {
        next.push_back(std::move(*kept));
        kept->al = 0;
        kept->source = nullptr;
      } else {
        MusicVoice fresh;
        fresh.source = source;
        fresh.id = source->instanceId();
        next.push_back(std::move(fresh));
      }
    }
    // The voices left over belonged to destroyed components.
    for (MusicVoice& gone : music)
      if (gone.source) release(gone);
    music = std::move(next);
  }

  void reportOnce(const std::string& name, const std::string& line) {
    if (std::find(missingReported.begin(), missingReported.end(), name) != missingReported.end()) return;
    missingReported.push_back(name);
    Log::error(line);
  }

  // A music clip's peaks, measured once per clip (the whole clip is read:
  // milliseconds for a minute of music).
  struct MusicPeaks {
    std::string clip;
    const void* samples = nullptr;  // the clip they were measured on, float or 16-bit
    std::size_t size = 0;
    std::shared_ptr<const std::vector<float>> peaks;
  };
  std::vector<MusicPeaks> musicPeaks;

  std::shared_ptr<const std::vector<float>> musicPeaksFor(const std::string& name, const AudioClip& clip) {
    const void* samples = clip.samples.empty() ? static_cast<const void*>(clip.pcm16.data())
                                               : static_cast<const void*>(clip.samples.data());
    for (MusicPeaks& known : musicPeaks)
      if (known.clip == name) {
        if (known.samples != samples || known.size != clip.frames()) {
          known.peaks = std::make_shared<const std::vector<float>>(blockPeaks(clip));
          known.samples = samples;
          known.size = clip.frames();
        }
        return known.peaks;
      }
    musicPeaks.push_back(
        {name, samples, clip.frames(), std::make_shared<const std::vector<float>>(blockPeaks(clip))});
    return musicPeaks.back().peaks;
  }

  const Buffer* bufferFor(const std::string& name) {
    for (const Buffer& buffer : buffers)
      if (buffer.clip == name) return &buffer;
    const AudioClip* clip = clips.find(name);
    if (!clip || clip->empty()) {
      if (!clips.isExpected(name))
        reportOnce(name, "No sound clip named \"" + name + "\"; add it to the clip library.");
      return nullptr;
    }
    std::vector<std::int16_t> converted;
    if (!clip->samples.empty()) {
      converted.resize(clip->samples.size());
      std::transform(clip->samples.begin(), clip->samples.end(), converted.begin(), synth::toPcm16);
    }
    const std::vector<std::int16_t>& pcm = clip->samples.empty() ? clip->pcm16 : converted;
    Buffer made{name, 0, std::make_shared<const std::vector<float>>(peaksStillToCome(*clip))};
    alGenBuffers(1, &made.al);
    alBufferData(made.al, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
                 clip->sampleRate);
    buffers.push_back(std::move(made));
    return &buffers.back();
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
      sendFalloff(voice);
    }
    if (voice.boundClip != voice.source->clip || voice.boundClip.empty()) {
      const Buffer* buffer = bufferFor(voice.source->clip);
      if (!buffer) return false;
      alSourceStop(voice.al);
      alSourcei(voice.al, AL_BUFFER, static_cast<ALint>(buffer->al));
      voice.boundClip = voice.source->clip;
      voice.peaks = buffer->peaks;
    }
    return true;
  }

  void sendFalloff(const Voice& voice) const {
    alSourcef(voice.al, AL_REFERENCE_DISTANCE, falloff.referenceDistance);
    alSourcef(voice.al, AL_MAX_DISTANCE, falloff.maxDistance);
    alSourcef(voice.al, AL_ROLLOFF_FACTOR, voice.sentSpatial == 0 ? 0.0f : falloff.rolloff);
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
    const int spatial = source.spatial ? 1 : 0;
    if (spatial != voice.sentSpatial) {
      voice.sentSpatial = spatial;
      alSourcei(voice.al, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
      alSourcef(voice.al, AL_ROLLOFF_FACTOR, spatial ? falloff.rolloff : 0.0f);
      voice.sentPosition = glm::vec3(1e30f);
    }
    // A source that is not placed sits on the listener.
    const glm::vec3 position = spatial ? source.transform().position() : glm::vec3(0.0f);
    if (position != voice.sentPosition) {
      voice.sentPosition = position;
      const glm::vec3 at = spatial ? toAl(position) : glm::vec3(0.0f);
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

  // The clip a music source names, once it is there and usable.
  const AudioClip* musicClip(const MusicSource& source) {
    const AudioClip* clip = clips.find(source.clip);
    if (!clip) {
      if (!clips.isExpected(source.clip))
        reportOnce(source.clip,
                   "No music clip named \"" + source.clip + "\"; the game plays on without music.");
      return nullptr;
    }
    if (clip->empty() || clip->sampleRate <= 0) {
      reportOnce(source.clip,
                 "The music clip \"" + source.clip + "\" holds no sound; the game plays on without music.");
      return nullptr;
    }
    return clip;
  }

  bool prepare(MusicVoice& voice) {
    if (voice.al != 0) return true;
    if (outOfSources) return false;
    alGetError();
    alGenSources(1, &voice.al);
    if (alGetError() == AL_NO_ERROR) alGenBuffers(kStreamBuffers, voice.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      if (voice.al != 0) alDeleteSources(1, &voice.al);
      voice.al = 0;
      voice.buffers.fill(0);
      outOfSources = true;
      Log::error("OpenAL ran out of sound sources; the music will not play.");
      return false;
    }
    ++sourcesMade;
    // Heard from the listener's own place, whatever the camera does.
    alSourcei(voice.al, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.al, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(voice.al, AL_ROLLOFF_FACTOR, 0.0f);
    return true;
  }

  void queueBlock(MusicVoice& voice, const AudioClip& clip, ALuint buffer) {
    voice.stream.fill(clip, block.data(), kStreamFrames);
    alBufferData(buffer, AL_FORMAT_MONO16, block.data(), static_cast<ALsizei>(kStreamFrames * 2),
                 clip.sampleRate);
    alSourceQueueBuffers(voice.al, 1, &buffer);
  }

  void unqueueAll(MusicVoice& voice) {
    if (voice.al == 0 || !voice.queued) return;
    alSourceStop(voice.al);
    alSourcei(voice.al, AL_BUFFER, 0);
    voice.queued = false;
  }

  void follow(MusicVoice& voice) {
    MusicSource& source = *voice.source;
    const int count = source.playCount();
    const bool restart = count != voice.seenPlayCount;
    voice.seenPlayCount = count;
    if (!source.isActiveAndEnabled() || !source.isPlaying()) {
      unqueueAll(voice);
      return;
    }
    const AudioClip* clip = musicClip(source);
    if (!clip) return;
    if (restart || voice.boundClip != source.clip) {
      unqueueAll(voice);
      if (voice.boundClip != source.clip) voice.stream = MusicStream(clip->sampleRate);
      voice.stream.rewind();
      voice.stream.jumpCutoff(source.cutoffHz);
      if (voice.boundClip != source.clip) voice.peaks = musicPeaksFor(source.clip, *clip);
      voice.boundClip = source.clip;
    }
    if (!prepare(voice)) return;
    voice.stream.setCutoff(source.cutoffHz);
    const float gain = std::isnan(source.volume) ? 0.0f : std::max(source.volume, 0.0f);
    if (gain != voice.sentGain) alSourcef(voice.al, AL_GAIN, voice.sentGain = gain);
    if (!voice.queued) {
      for (ALuint buffer : voice.buffers) queueBlock(voice, *clip, buffer);
      voice.queued = true;
    } else {
      ALint processed = 0;
      alGetSourcei(voice.al, AL_BUFFERS_PROCESSED, &processed);
      for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.al, 1, &buffer);
        queueBlock(voice, *clip, buffer);
      }
    }
    // First start, or the queue ran dry during a long frame.
    ALint state = AL_STOPPED;
    alGetSourcei(voice.al, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(voice.al);
  }

  // The most the mix can reach at the bus gain of 1 (see kPeakCeiling).
  float peakBound() {
    float bound = 0.0f;
    for (Voice& voice : voices) {
      if (!voice.started || voice.al == 0 || !voice.peaks || voice.peaks->empty()) continue;
      ALint state = AL_STOPPED;
      alGetSourcei(voice.al, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) continue;
      float peak = voice.peaks->front();
      if (voice.sentLoop != 1) {
        ALint offset = 0;
        alGetSourcei(voice.al, AL_SAMPLE_OFFSET, &offset);
        const auto at = static_cast<std::size_t>(std::max(offset, 0)) / kPeakBlock;
        peak = at < voice.peaks->size() ? (*voice.peaks)[at] : 0.0f;
      }
      // OpenAL holds a source's gain at 1 at most.
      const float reach =
          voice.sentSpatial == 1 ? kPlacedReach * distanceGain(voice.sentPosition) : kCentredReach;
      bound += std::clamp(voice.sentGain, 0.0f, 1.0f) * reach * peak;
    }
    for (const MusicVoice& voice : music)
      if (voice.queued && voice.al != 0)
        bound += std::clamp(voice.sentGain, 0.0f, 1.0f) * kCentredReach * queuedMusicPeak(voice);
    return bound;
  }

  // Until the next update the music plays at most what is queued: the
  // blocks of the clip before the stream's position.
  float queuedMusicPeak(const MusicVoice& voice) const {
    if (!voice.peaks || voice.peaks->empty()) return 0.0f;
    const std::vector<float>& peaks = *voice.peaks;
    const std::size_t count = peaks.size();
    const std::size_t span = (kStreamBuffers * kStreamFrames + kPeakBlock - 1) / kPeakBlock + 1;
    const std::size_t end = voice.stream.position() / kPeakBlock % count;
    float peak = 0.0f;
    for (std::size_t i = 0; i <= span && i < count; ++i)
      peak = std::max(peak, peaks[(end + count - i) % count]);
    return peak * kFilterOvershoot;
  }

  // OpenAL's inverse-distance gain, as the sources are set up (prepare).
  float distanceGain(const glm::vec3& at) const {
    const float reference = falloff.referenceDistance;
    const float distance = std::clamp(glm::length(at - listenerAt), reference, falloff.maxDistance);
    return reference / (reference + falloff.rolloff * (distance - reference));
  }

  // The listener's gain: the player's volume, the bus gain, and the peak
  // guard's share of it.
  void followVolume() {
    const float level = playerVolume * busGain;
    const float wanted = peakBound() * level;
    const float target = wanted > kPeakCeiling ? kPeakCeiling / wanted : 1.0f;
    guard = target < guard ? target : guard + (target - guard) * kGuardRelease;
    if (guard > 0.999f && target >= 1.0f) guard = 1.0f;
    const float volume = level * guard;
    if (volume == sentVolume) return;
    sentVolume = volume;
    device.setMasterVolume(volume);
  }

  // False while there is no device to play on; looks for a new one now and
  // then.
  bool followDevice() {
    if (!lost) {
      if (device.connected()) return true;
      Log::error(
          "The sound device was lost; the game plays on silent and moves to the next default "
          "device that appears.");
      releaseAll();
      lost = true;
      framesUntilReopen = 0;
    }
    if (--framesUntilReopen > 0) return false;
    framesUntilReopen = kReopenEveryFrames;
    std::string why;
    if (!device.reopen(&why) || !device.connected()) return false;
    lost = false;
    Log::info("Sound plays again, on " + device.name() + ".");
    return true;
  }

  void placeListener() {
    for (VirtualCamera* camera : found.cameras) {
      if (!camera->isActiveAndEnabled()) continue;
      const Transform& t = camera->transform();
      listenerAt = t.position();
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
  if (!m.followDevice()) return;
  if (&scene != m.scene || AudioSource::generation() != m.generation ||
      MusicSource::generation() != m.musicGeneration)
    m.refresh(scene);
  // With no source left the cached cameras may belong to a scene that is gone.
  if (m.voices.empty() && m.music.empty()) {
    m.followVolume();
    return;
  }
  // One batch per frame: the mix never hears half a frame's changes, and a
  // sound that starts is heard with the gain the peak guard set for it.
  if (m.deferUpdates) m.deferUpdates();
  m.placeListener();
  for (Voice& voice : m.voices) m.follow(voice);
  for (MusicVoice& voice : m.music) m.follow(voice);
  m.followVolume();
  if (m.processUpdates) m.processUpdates();
}

void AudioMixer::setPlayerVolume(float volume) {
  impl_->playerVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void AudioMixer::setFalloff(const Falloff& falloff) {
  Impl& m = *impl_;
  m.falloff = falloff;
  for (const Voice& voice : m.voices)
    if (voice.al != 0) m.sendFalloff(voice);
}

void AudioMixer::setBusGain(float gain) {
  impl_->busGain = std::isfinite(gain) ? std::max(gain, 0.0f) : 1.0f;
}

bool AudioMixer::prepareSound(const std::string& clip) {
  Impl& m = *impl_;
  const AudioClip* found = m.clips.find(clip);
  if (!found || found->samples.empty()) return false;
  return m.bufferFor(clip) != nullptr;
}

bool AudioMixer::prepareMusic(const std::string& clip) {
  Impl& m = *impl_;
  const AudioClip* found = m.clips.find(clip);
  if (!found || found->samples.empty() || found->sampleRate <= 0) return false;
  m.musicPeaksFor(clip, *found);
  return true;
}

int AudioMixer::voiceCount() const {
  return impl_->sourcesMade;
}

}  // namespace engine
