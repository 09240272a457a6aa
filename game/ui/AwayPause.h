// Keeps a run paused while the player is away from the game: the window is
// minimised or has lost the focus, or the browser page is hidden. Leaving
// opens the game's own pause screen, as the pause button does, and the
// player resumes from it; coming back resumes nothing by itself. Only a car
// that is driving is paused: the menu, the screens between levels and the
// screens that pause already (pause, skip offer, tutorial) are left alone.
// A run that starts while the player is still away is paused as it starts.
//
// A full-screen ad (or the consent dialog) covers the game as leaving it
// would, but the player is still there and comes back when it closes. One
// that comes up over a driving car (the app-open ad on a return) pauses it
// under the pause screen, as leaving does. One that comes up while the car
// is not driving (between levels, on the menu or the end screen) leaves no
// pause behind: a level that starts under it is held still, without the
// pause screen, and drives on as the ad closes.
// Depends on Car and UIManager.
#pragma once

namespace game {

class AwayPause {
 public:
  // Before every frame, and at once whenever the platform learns that the
  // player left (a hidden browser page gets no frames until it is shown).
  // `away`: the platform says the player left; `adUp`: a full-screen ad or
  // the consent dialog covers the game.
  void update(bool away, bool adUp = false);

 private:
  // The ad's side: whether the car was driving when the ad came up, and
  // holds a car that started driving under it.
  void followAd(bool adUp);

  // The car was stopped while the play screen was still fading in, so the
  // pause screen could not open yet; it opens once the fade is over.
  bool owed_ = false;
  bool adWasUp_ = false;
  bool adCaughtDriving_ = false;
  // The car is held still under an ad that came up between levels.
  bool held_ = false;
};

}  // namespace game
