#include "app/WindowedRun.h"

#include "app/GameApp.h"
#include "app/GameAudio.h"
#include "app/RunLoop.h"
#include "app/ScriptedPlatform.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/vehicle/CarControls.h"

#include <memory>

namespace app {

int runWindowed(const Options& options, const InputScript& script, std::function<void()> firstFrameShown) {
  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.width = options.width;
  windowSettings.height = options.height;
  auto platform = engine::SdlPlatform::create(windowSettings, &error);
  if (!platform) {
    engine::Log::error(error);
    return 1;
  }
  const auto assets = findAssetsFolder(options);
  auto renderer = engine::GlRenderer::create(assets / "shaders", &error);
  if (!renderer) {
    engine::Log::error(error);
    return 1;
  }

  engine::InputSystem input(game::loadInputBindings(assets));
  GameApp game(options);
  ScriptedPlatform scripted(*platform, script, [&game] { return game.services().time.time; });
  game.usePlatform(scripted, input);
  if (const int status = game.start(); status != 0) return status;

  // No sound device is not fatal: the game plays on silent.
  std::unique_ptr<engine::AudioDevice> device = engine::AudioDevice::openDefault(&error);
  if (!device) engine::Log::warning(error);
  GameAudio audio(std::move(device));

  const int frameRate = game.services().time.targetFrameRate;
  engine::FramePacer pacer(frameRate > 0 ? frameRate : 60);
  runLoop(game.session(), {scripted, renderer.get(), &audio, &pacer},
          {options.seconds, options.screenshotPath, std::move(firstFrameShown)});
  return 0;
}

}  // namespace app
