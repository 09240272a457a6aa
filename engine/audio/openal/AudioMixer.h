// Plays a scene's AudioSource components through an AudioDevice: one OpenAL
// source per AudioSource (made the first time it plays), fed from a clip
// library, following the sources' state each frame. The listener sits on the
// first active VirtualCamera. OpenAL stays inside AudioMixer.cpp.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioDevice;
class ClipLibrary;
class Scene;

class AudioMixer {
 public:
  // Uses `device`'s context; both arguments must outlive the mixer.
  AudioMixer(AudioDevice& device, const ClipLibrary& clips);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Once per frame, after the game's updates. The list of sources is walked
  // again only when the scene or its set of AudioSources changed.
  void update(Scene& scene);

  // The player's master volume, 0 silent to 1 as mixed, handed in by the
  // run loop each frame before update; the listener's gain follows it.
  void setPlayerVolume(float volume);

  // How a placed sound fades with its distance from the listener (OpenAL's
  // clamped inverse distance): full within `referenceDistance`, then
  // reference / (reference + rolloff * (distance - reference)), no quieter
  // than at `maxDistance`. The defaults are OpenAL's own; a game sets the
  // one its camera needs.
  struct Falloff {
    float referenceDistance = 1.0f;
    float rolloff = 1.0f;
    float maxDistance = 1.0e6f;
  };
  void setFalloff(const Falloff& falloff);

  // The whole mix's gain over the player's volume (the listener's gain is
  // their product): the level the game's sounds are heard at. A peak guard
  // turns the mix down for as long as the sounds playing could together
  // pass -1.5 dBFS at that gain, so raising it never clips.
  void setBusGain(float gain);

  // Gets a clip of the library ready before its first play, so that frame
  // does not pay for it: a sound's buffer is made and uploaded, a music
  // clip's peaks (for the peak guard) are measured. False when the library
  // has no such clip (yet); nothing is logged then.
  bool prepareSound(const std::string& clip);
  bool prepareMusic(const std::string& clip);

  // How many AudioSources have been given an OpenAL source so far.
  int voiceCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
