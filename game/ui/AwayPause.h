// Keeps a run paused while the player is away from the game: the window is
// minimised or has lost the focus, or the browser page is hidden. Leaving
// opens the game's own pause screen, as the pause button does, and the
// player resumes from it; coming back resumes nothing by itself. Only a car
// that is driving is paused: the menu, the screens between levels and the
// screens that pause already (pause, skip offer, tutorial) are left alone.
// A run that starts while the player is still away is paused as it starts.
// Depends on Car and UIManager.
#pragma once

namespace game {

class AwayPause {
 public:
  // Before every frame, and at once whenever the platform learns that the
  // player left (a hidden browser page gets no frames until it is shown).
  void update(bool away);

 private:
  // The car was stopped while the play screen was still fading in, so the
  // pause screen could not open yet; it opens once the fade is over.
  bool owed_ = false;
};

}  // namespace game
