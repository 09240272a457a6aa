// --replay FILE: a session recording (app/SessionRecorder.h) played back in
// the headless runner, frame for frame: each frame gets the recorded
// length, screen and away state and the recorded input events, from a
// store seeded with the saves the session started from, in a folder of its
// own that goes when the replay ends (the player's saves are never
// touched). The run then writes the same trace as the recorded session.
// A file that is not a recording, is damaged or is of another version is
// one line and exit 2; one cut off while recording plays the frames it
// holds, after one line.
#pragma once

#include "app/CommandLine.h"
#include "engine/input/InputRecording.h"
#include "engine/platform/Platform.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace app {

// A platform that is the recorded session: the events, screen and away
// state of the frame the replay is in.
class ReplayPlatform final : public engine::Platform {
 public:
  explicit ReplayPlatform(std::vector<engine::RecordedFrame> frames) : frames_(std::move(frames)) {}

  // Moves on to the next frame and gives its length; none after the last.
  std::optional<float> nextFrame();
  void pumpEvents(engine::InputSystem& input) override;
  engine::Screen screen() const override;
  void present() override {}
  bool quitRequested() const override { return false; }
  bool playerAway() const override;

 private:
  const engine::RecordedFrame* current() const;

  std::vector<engine::RecordedFrame> frames_;
  std::size_t next_ = 0;  // the frame nextFrame() gives next
  bool pumped_ = true;
};

int runReplay(const Options& options);

}  // namespace app
