#include "app/WindowedRun.h"

#include "app/GameApp.h"
#include "app/GameAudio.h"
#include "app/RunLoop.h"
#include "app/ScriptedPlatform.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/vehicle/CarControls.h"

#include <memory>
#include <optional>

namespace app {

int runWindowed(const Options& options, const InputScript& script, std::function<void()> firstFrameShown) {
  // What the session stands on is declared first, so the session goes
  // before the window and its GL context.
  std::unique_ptr<engine::SdlPlatform> platform;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::optional<engine::InputSystem> input;
  std::optional<ScriptedPlatform> scripted;
  GameApp game(options);
  // Every value the command line gave is checked before a window opens.
  if (const int status = game.open(); status != 0) return status;

  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.width = options.width;
  windowSettings.height = options.height;
  platform = engine::SdlPlatform::create(windowSettings, &error);
  if (!platform) {
    engine::Log::error(error);
    return 1;
  }
  const auto assets = findAssetsFolder(options);
  renderer = engine::GlRenderer::create(assets / "shaders", &error);
  if (!renderer) {
    engine::Log::error(error);
    return 1;
  }

  input.emplace(game::loadInputBindings(assets));
  scripted.emplace(*platform, script, [&game] { return game.services().time.time; });
  game.usePlatform(*scripted, *input);
  if (const int status = game.start(); status != 0) return status;

  GameAudio audio;
  const int frameRate = game.services().time.targetFrameRate;
  engine::FramePacer pacer(frameRate > 0 ? frameRate : 60);
  return runLoop(game.session(), {*scripted, renderer.get(), &audio, &pacer},
                 {options.seconds, options.screenshotPath, std::move(firstFrameShown)});
}

}  // namespace app
