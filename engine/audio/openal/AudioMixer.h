// Plays a scene's AudioSource components through an AudioDevice: one OpenAL
// source per AudioSource (made the first time it plays), fed from a clip
// library, following the sources' state each frame. The listener sits on the
// first active VirtualCamera. OpenAL stays inside AudioMixer.cpp.
#pragma once

#include <memory>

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

  // How many AudioSources have been given an OpenAL source so far.
  int voiceCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
