// The calls the level flow and the car make into the screens and the music.
// The game's model (level/, vehicle/, services/, settings/) never includes a
// view header: the session wires these to UIManager and MusicManager when a
// run starts (game/scenes/GameSession.cpp), and a test may wire its own.
// Unwired, each call does nothing and holdsTheRun answers false, as the
// view's own class-wide calls do before their manager exists.
#pragma once

#include <string>

namespace game {

struct FlowView {
  // Screens.
  void (*toGame)() = [] {};
  void (*toLoad)(const std::string& dc, const std::string& level) = [](const std::string&,
                                                                       const std::string&) {};
  void (*toEndScreen)(const std::string& dc, const std::string& level) = [](const std::string&,
                                                                            const std::string&) {};
  void (*openMenuNoAnim)() = [] {};
  void (*closeSkip)() = [] {};
  void (*openTuto)() = [] {};
  // Whether a screen is up that holds the car (pause, skip offer, tutorial).
  bool (*holdsTheRun)() = [] { return false; };
  // Music: the low-pass filter's cutoff, in hertz.
  void (*setMusicFilter)(float hz) = [](float) {};
  // The global audio volume over every sound (the listener's, which the
  // master volume setting sets), 0..1, for this run only; and back to the
  // player's own master volume.
  void (*setGlobalVolume)(float volume) = [](float) {};
  void (*restoreGlobalVolume)() = [] {};

  static constexpr float kMuffledHz = 500.0f;
  static constexpr float kOpenHz = 22000.0f;

  // The calls in force; `wire` replaces them, `unwire` puts the no-ops back.
  static const FlowView& calls() { return current(); }
  static void wire(const FlowView& view) { current() = view; }
  static void unwire() { current() = FlowView{}; }

 private:
  static FlowView& current();
};

inline FlowView& FlowView::current() {
  static FlowView calls;
  return calls;
}

}  // namespace game
