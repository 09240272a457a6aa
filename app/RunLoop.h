// The one loop of a run of the game, in a window or headless. RunLoop::frame
// (RunLoop.cpp) writes out the order of a frame once, top to bottom: input,
// fixed steps, update, audio, render, pacing and present, the render scale.
// The pacer, where there is one, holds the frame rate the game asks for and
// measures the frame; where the present shows a frame at once it waits
// before the present, so each picture shows on its slot; without one every
// frame is 1/60 s.
// In the browser the page calls RunLoop::frame once per display refresh
// instead of a loop of our own; the pacer then skips early refreshes rather
// than sleeping.
#pragma once

#include "game/scenes/GameSession.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class RenderScaleController;
class FramePacer;
class Renderer;
class Platform;
}  // namespace engine

namespace app {

class FrameTimings;
class GameAudio;
class SessionRecorder;

struct RunParts {
  engine::Platform& platform;
  engine::Renderer* renderer = nullptr;  // absent headless
  GameAudio* audio = nullptr;            // absent headless
  engine::FramePacer* pacer = nullptr;   // absent: fixed 1/60 s frames, back to back
  // The display calls each frame (the browser's animation frames): a call
  // before the frame's slot does nothing, and nothing sleeps.
  bool displayDriven = false;
  // Hears each frame's length, screen and away state after the game's part
  // of the frame (the session recording); absent: nothing records.
  SessionRecorder* recorder = nullptr;
  // A replay's frame lengths, one per call; nothing left ends the run.
  // Absent: the pacer's (or fixed 1/60 s) frames.
  std::function<std::optional<float>()> nextDelta;
  // Chooses the renderer's render scale from each frame's busy time (the
  // frame's work up to and with the present, not the pacer's wait); absent:
  // the renderer keeps the scale it has.
  engine::RenderScaleController* renderScale = nullptr;
  // Above 0: every that many seconds, one line with the median frame and
  // the median of each labelled part of the render (--frame-timings).
  double frameTimingsSeconds = 0.0;
};

struct RunEnd {
  // Game time, then the run ends; without it the run lasts until the
  // platform asks to quit.
  std::optional<double> seconds;
  // The last frame as a PNG; needs a renderer and `seconds`.
  std::string screenshotPath;
  // Told once, as soon as the first frame has been presented (the start-up
  // benchmark measures launch to it).
  std::function<void()> firstFrameShown;
  // More frames as PNGs: each the first frame at or past its game time, in
  // time order.
  std::vector<std::pair<double, std::string>> timedShots;
};

// The frames of a started game, one call at a time.
class RunLoop {
 public:
  RunLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end = {});
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // Runs the next frame (when it is due); false once the run is over: `end`
  // reached, or the platform or the game (Services::quitRequested) asked to
  // quit.
  bool frame();
  // 0, or 1 once something the run was asked for failed (the screenshot,
  // or the trace, which also ends the run).
  int status() const { return status_; }

 private:
  bool reachedEnd() const;
  // Whether this frame's pacer waits before its present (see frame()).
  bool pacesPresent() const;
  void followFrameTime(double busySeconds);
  void timeFrame(double busySeconds);

  game::GameSession& game_;
  RunParts parts_;
  RunEnd end_;
  float delta_;
  bool shown_ = false;
  int scenesLoaded_ = 0;
  std::size_t nextShot_ = 0;
  // The prepared scene's unseen frames: shrunk while anything waits to
  // come to the GPU, then one at the window's size.
  enum class Warm { Shrunk, FullSize, Done };
  Warm warm_ = Warm::Shrunk;
  int warmFrames_ = 0;
  int status_ = 0;
  std::unique_ptr<FrameTimings> timings_;
};

// Runs frames of a started game until `end` or the platform's quit.
// Returns the run's exit status: 0, or 1 after one error line when the
// screenshot or the trace could not be written.
int runLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end = {});

}  // namespace app
