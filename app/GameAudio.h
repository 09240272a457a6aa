// The sound of a windowed run: the output device, the mixer, the game's
// clips and the music. Nothing is opened or made before the first frame is
// on screen, so start-up never waits for sound: the device opens after the
// first frame that has no other costly work, and after each such frame from
// then on one slice of work runs within a time budget (the next clip, or a
// slice of composing the music);
// each source starts once its clip is there. No device: the opener's one
// line, and the game runs silent (nothing is made then).
#pragma once

#include "engine/audio/ClipLibrary.h"
#include "game/audio/MusicComposer.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace engine {
class AudioDevice;
class AudioMixer;
class Scene;
}  // namespace engine

namespace app {

// Per frame, making sound takes at most about this long (a clip that takes
// longer on its own still finishes in its frame).
inline constexpr std::chrono::microseconds kSoundSlice{3000};

class GameAudio {
 public:
  // Opens the output device; null when there is none.
  using DeviceOpener = std::function<std::unique_ptr<engine::AudioDevice>()>;

  explicit GameAudio(DeviceOpener openDevice);
  ~GameAudio();
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  // Before the next mix: the first frame has been presented.
  void firstFrameShown() { firstFrameShown_ = true; }
  // While held (the frame already has its costly work: a scene prepared
  // behind the splash, programs and meshes the renderer brings up), the
  // device waits to open and nothing is made; the mixer still follows the
  // scene. One costly thing a frame, not two. Held longer than
  // kMostHeldFrames in a row, the sound goes on all the same.
  void holdBack(bool held) {
    heldFrames_ = held ? heldFrames_ + 1 : 0;
    held_ = held && heldFrames_ <= kMostHeldFrames;
  }
  static constexpr int kMostHeldFrames = 60;
  // The device opens only once `mayOpen` says so (asked each frame until
  // then): in the browser, after the player's first tap or key, since a
  // sound context made before it stays silent and making one blocks the
  // page for tens of milliseconds. Nothing is made before it opens.
  void openOnlyWhen(std::function<bool()> mayOpen) { mayOpen_ = std::move(mayOpen); }
  // Once a frame, after the game's updates: the mixer follows the scene at
  // the player's master volume (0..1, handed in as it is now), then a slice
  // of making.
  void mix(engine::Scene& scene, float masterVolume, std::chrono::microseconds slice = kSoundSlice);
  bool clipsReady() const;
  bool musicReady() const { return musicReady_; }

  engine::AudioMixer* mixer() { return mixer_.get(); }
  engine::AudioDevice* device() { return device_.get(); }
  const engine::ClipLibrary& clips() const { return clips_; }

 private:
  void openDevice();
  void makeSome(std::chrono::microseconds slice);

  engine::ClipLibrary clips_;
  DeviceOpener openDevice_;
  std::function<bool()> mayOpen_;
  std::unique_ptr<engine::AudioDevice> device_;
  std::unique_ptr<engine::AudioMixer> mixer_;
  std::unique_ptr<game::MusicComposer> composer_;
  std::size_t nextClip_ = 0;
  bool firstFrameShown_ = false;
  bool held_ = false;
  int heldFrames_ = 0;
  bool musicReady_ = false;
  bool musicPrepared_ = false;
  float volume_ = 1.0f;
};

}  // namespace app
