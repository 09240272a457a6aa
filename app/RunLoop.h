// The one loop of a run of the game, in a window or headless. The order of a
// frame is Engine::frame's (engine/scene/Engine.cpp); this loop fills its
// two hooks: before the frame the platform's events go to the input system
// and the screen size is taken over, after it the audio mixer and the
// renderer take the frame (where there are) and the platform presents it.
// Between frames the pacer, where there is one, holds the frame rate the
// game asks for and measures the frame; without one every frame is 1/60 s.
#pragma once

#include "app/GameApp.h"

#include <optional>
#include <string>

namespace engine {
class AudioMixer;
class FramePacer;
class GlRenderer;
class InputSystem;
class Platform;
}  // namespace engine

namespace app {

struct RunParts {
  engine::Platform& platform;
  engine::InputSystem& input;
  engine::GlRenderer* renderer = nullptr;  // absent headless
  engine::AudioMixer* mixer = nullptr;     // absent headless, or without a sound device
  engine::FramePacer* pacer = nullptr;     // absent: fixed 1/60 s frames, back to back
};

struct RunEnd {
  // Game time, then the run ends; without it the run lasts until the
  // platform asks to quit.
  std::optional<double> seconds;
  // The last frame as a PNG; needs a renderer and `seconds`.
  std::string screenshotPath;
};

// Runs frames of a started game until `end` or the platform's quit. The
// engine's frame hooks are the loop's while it runs and cleared after.
void runLoop(GameApp& game, const RunParts& parts, const RunEnd& end = {});

}  // namespace app
