// The platform of a run without a window: a screen of a fixed size, no input
// unless a test queues some, never a wish to quit, nothing shown. The
// headless run, the tests and the level validation stand on it, so they run
// the same loop as the player does, frame for frame.
// Depends on engine/platform/Platform.h and engine/input/InputEvent.h.
#pragma once

#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/platform/Platform.h"

namespace engine {

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(Screen screen = {}) : screen_(screen) {}

  // Scripted input: handed to the input system, in order, at the next
  // pumpEvents, as if a player had caused it just before that frame.
  void queue(InputEvent event) { queued_.push_back(std::move(event)); }

  void pumpEvents(InputSystem& input) override;
  Screen screen() const override { return screen_; }
  void present() override { ++presentedFrames_; }
  bool quitRequested() const override { return false; }
  bool playerAway() const override { return away_; }
  // As if the player left the window (a minimised or unfocused one) or came back.
  void setPlayerAway(bool away) { away_ = away; }

  // How many frames the loop finished; nothing is drawn.
  long long presentedFrames() const { return presentedFrames_; }

 private:
  Screen screen_;
  std::vector<InputEvent> queued_;
  long long presentedFrames_ = 0;
  bool away_ = false;
};

}  // namespace engine
