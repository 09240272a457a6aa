// Everything a run of the game in a window stands on, opened in the order
// each part needs the one before: the SDL platform (window, GL context) with
// the scripted input in front of it, the GL renderer, the input system with
// the player's bindings, the started game, the sound (optional: no device
// plays on silent) and the frame pacer.
// The desktop loop (WindowedRun) and the browser's display-driven frames
// (web/BrowserRun) both run on it.
#pragma once

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/InputScript.h"
#include "app/RunLoop.h"

#include <functional>
#include <memory>

namespace engine {
class FramePacer;
class GlRenderer;
class InputSystem;
class RenderScaleController;
class SdlPlatform;
}  // namespace engine

namespace game {
class VHSFeature;
}  // namespace game

namespace app {

class GameAudio;
class ScriptedPlatform;

struct WindowedGame {
  WindowedGame();
  ~WindowedGame();

  // The parts in the run loop's terms.
  RunParts runParts();

  std::unique_ptr<engine::SdlPlatform> platform;
  std::unique_ptr<ScriptedPlatform> scripted;  // the platform the game stands on
  // Before the renderer, which holds it until it goes.
  std::unique_ptr<game::VHSFeature> vhs;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<engine::InputSystem> input;
  std::unique_ptr<GameApp> game;
  std::unique_ptr<GameAudio> audio;
  std::unique_ptr<engine::FramePacer> pacer;
  // While the render scale follows the frame times (--render-scale auto).
  std::unique_ptr<engine::RenderScaleController> renderScale;
};

// Null with *status set when the game cannot run: 1 with one error line when
// no window or renderer opens, else GameApp::start's status. `beforeStart`
// may set up the game (store hooks) before it starts.
// The render scale a run asks for: a fixed share, or none (the run's
// frame times choose it, from `floor` up).
std::optional<float> fixedRenderScale(const Options& options);

std::unique_ptr<WindowedGame> openWindowedGame(const Options& options, const InputScript& script, int* status,
                                               const std::function<void(GameApp&)>& beforeStart = {});

}  // namespace app
