// The one loop of a run of the game, in a window or headless. The order of a
// frame is Engine::frame's (engine/scene/Engine.cpp). Before each frame the
// game session pumps the platform's events into the input system
// (GameSession::usePlatform); after it this loop hands the frame to the
// audio and the renderer (where there are) and the platform presents it.
// Between frames the pacer, where there is one, holds the frame rate the
// game asks for and measures the frame; without one every frame is 1/60 s.
#pragma once

#include "game/scenes/GameSession.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class FramePacer;
class GlRenderer;
class Platform;
}  // namespace engine

namespace app {

class GameAudio;

struct RunParts {
  engine::Platform& platform;
  engine::GlRenderer* renderer = nullptr;  // absent headless
  GameAudio* audio = nullptr;              // absent headless
  engine::FramePacer* pacer = nullptr;     // absent: fixed 1/60 s frames, back to back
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
};

// Runs frames of a started game until `end` or the platform's quit. The
// engine's after-frame hook is the loop's while it runs and cleared after.
// Returns the run's exit status: 0, or 1 after one error line when the
// screenshot could not be written.
int runLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end = {});

}  // namespace app
