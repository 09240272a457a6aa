#include "app/WindowedRun.h"

#include "app/GameApp.h"
#include "app/RunLoop.h"
#include "app/ScriptedPlatform.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/audio/GameSounds.h"
#include "game/vehicle/CarControls.h"

#include <memory>

namespace app {

int runWindowed(const Options& options, const InputScript& script) {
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
  engine::ClipLibrary clips;
  game::addGameSounds(clips);
  std::unique_ptr<engine::AudioDevice> audio = engine::AudioDevice::openDefault(&error);
  std::unique_ptr<engine::AudioMixer> mixer;
  if (audio)
    mixer = std::make_unique<engine::AudioMixer>(*audio, clips);
  else
    engine::Log::error(error);

  const int frameRate = game.services().time.targetFrameRate;
  engine::FramePacer pacer(frameRate > 0 ? frameRate : 60);
  runLoop(game.session(), {scripted, renderer.get(), mixer.get(), &pacer},
          {options.seconds, options.screenshotPath});
  return 0;
}

}  // namespace app
