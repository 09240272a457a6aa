#include "app/WindowedGame.h"

#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/audio/GameSounds.h"
#include "game/vehicle/CarControls.h"

namespace app {

// The members go in reverse order: the game before the input and the window.
WindowedGame::~WindowedGame() = default;

RunParts WindowedGame::runParts() {
  return {*platform, renderer.get(), mixer.get(), pacer.get()};
}

std::unique_ptr<WindowedGame> openWindowedGame(const Options& options, int* status,
                                               const std::function<void(GameApp&)>& beforeStart) {
  auto fail = [status](int code) {
    *status = code;
    return std::unique_ptr<WindowedGame>();
  };
  auto run = std::make_unique<WindowedGame>();
  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.width = options.width;
  windowSettings.height = options.height;
  run->platform = engine::SdlPlatform::create(windowSettings, &error);
  if (!run->platform) {
    engine::Log::error(error);
    return fail(1);
  }
  const auto assets = findAssetsFolder(options);
  run->renderer = engine::GlRenderer::create(assets / "shaders", &error);
  if (!run->renderer) {
    engine::Log::error(error);
    return fail(1);
  }

  run->input = std::make_unique<engine::InputSystem>(game::loadInputBindings(assets));
  run->game = std::make_unique<GameApp>(options);
  run->game->usePlatform(*run->platform, *run->input);
  if (beforeStart) beforeStart(*run->game);
  if (const int started = run->game->start(); started != 0) return fail(started);

  // No sound device is not fatal: the game plays on silent.
  game::addGameSounds(run->clips);
  run->audio = engine::AudioDevice::openDefault(&error);
  if (run->audio)
    run->mixer = std::make_unique<engine::AudioMixer>(*run->audio, run->clips);
  else
    engine::Log::error(error);

  const int frameRate = run->game->services().time.targetFrameRate;
  run->pacer = std::make_unique<engine::FramePacer>(frameRate > 0 ? frameRate : 60);
  *status = 0;
  return run;
}

}  // namespace app
