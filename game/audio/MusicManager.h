// The music manager: the music track and its low-pass filter, and the three
// player settings of the settings screen (master volume, music volume, the
// VHS effect; game/settings/PlayerSettings.h), stored under their keys and
// shown in the screen's two sliders and toggle. The master volume is held
// here and handed to the mixer by the run loop each frame (masterVolume);
// the VHS setting reaches the screen effect through `showVHS`, which the
// scene sets.
//
// A pause muffles the music: its volume drops to a tenth and the filter
// closes to 500 Hz over `pauseAnimationDuration`; a resume ramps both back
// (the filter opens to 22000 Hz). Each ramp is a routine of its own: one
// does not stop another that is still running, and both then write every
// frame. The level transitions set the cutoff directly through setFilter.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <functional>

namespace engine {
class MusicSource;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class MusicManager : public engine::Component {
 public:
  static MusicManager* instance;

  // Authored. The music's low-pass filter is the music source's own
  // (`cutoffHz`), run by the mixer on the stream.
  engine::MusicSource* music = nullptr;
  float pauseAnimationDuration = 0.1f;
  float maxMusicVol = 0.5f;  // the music's volume when not muffled
  engine::Slider* masterSlider = nullptr;
  engine::Slider* musicSlider = nullptr;
  engine::Toggle* vhsSFX = nullptr;
  // Told the VHS setting when it is read and whenever it changes: the scene
  // points it at the screen effect's switch (VHSFeature::isEnabled).
  std::function<void(bool on)> showVHS;
  // The music setting (0..1) times this is the music's volume.
  static constexpr float MUSIC_FACT = 0.2f;

  static constexpr float kMuffledHz = 500.0f;
  static constexpr float kOpenHz = 22000.0f;

  // The filter's cutoff, in hertz.
  static void setFilter(float value);
  // The pause, skip and tutorial screens muffle the music; closing them
  // brings it back.
  static void pauseMusic();
  static void resumeMusic();
  // Leaving the pause for the menu: the pause's ramp stops and the volume
  // alone comes back to full over the same time (the level transitions own
  // the filter from there), so the music is not left at a tenth.
  static void leavePause();
  // Shows the current settings in the settings screen: the sliders without
  // telling their listeners, the toggle through its ordinary change.
  static void initUI();
  // Global volume back to the stored master volume.
  static void resumeSound();
  // The global volume for now (a platform's pause hook), not stored.
  static void setGlobalVolume(float volume);

  // The settings screen's controls.
  void setMaster(float value);
  void setMusic(float value);
  void setVHS(bool value);

  // The global volume over every sound, 0..1: the player's master volume.
  float masterVolume() const { return masterVolume_; }
  bool vhs() const { return vhs_; }

 protected:
  void awake() override;
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }

 private:
  engine::Routine ramp(std::function<void(float t)> step);
  engine::Routine pauseRamp();
  engine::Routine resumeRamp();
  engine::Routine volumeBackRamp();
  float cutoff() const;
  void setCutoff(float hz);
  void setMusicVolume(float volume);

  engine::RoutineId pauseRamp_{};
  // Set from a pause or skip offer until it closes: the level transitions
  // leave the filter alone meanwhile.
  bool held_ = false;
  float masterVolume_ = 1.0f;
  bool vhs_ = true;
};

}  // namespace game
