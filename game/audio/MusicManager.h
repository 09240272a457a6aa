// The music manager: the three player settings of the settings screen
// (master volume, music volume, the VHS effect), stored under their keys and
// shown in the screen's two sliders and toggle, and the music's low-pass
// filter that the level transitions drive through setFilter.
//
// The music track itself, the device's volume and the pause and resume
// ramps of volume and filter come with the audio work. Until then the values
// here are what that work will apply: `masterVolume` for every sound,
// `maxMusicVol` for the music, `vhsEnabled` for the VHS pass, and whether
// the music is muffled by a pause.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class MusicManager : public engine::Component {
 public:
  static MusicManager* instance;
  // The music setting (0..1) times this is the music's volume.
  static constexpr float MUSIC_FACT = 0.2f;

  // Authored.
  engine::Slider* masterSlider = nullptr;
  engine::Slider* musicSlider = nullptr;
  engine::Toggle* vhsSFX = nullptr;

  float maxMusicVol = 0.5f;   // the music's volume when not muffled
  float masterVolume = 1.0f;  // the volume of every sound
  bool vhsEnabled = true;     // the VHS screen effect
  bool muffled = false;       // between pauseMusic and resumeMusic
  float cutoff = 22000.0f;    // the low-pass filter, hertz: 500 muffled, 22000 open

  static void setFilter(float cutoffHz);
  // The pause, skip and tutorial screens muffle the music; closing them
  // brings it back.
  static void pauseMusic();
  static void resumeMusic();
  // Shows the current settings in the settings screen: the sliders without
  // telling their listeners, the toggle through its ordinary change.
  static void initUI();

  // The settings screen's controls.
  void setMaster(float value);
  void setMusic(float value);
  void setVHS(bool value);

 protected:
  void awake() override;
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
