#include "app/WindowedRun.h"

#include "app/GameApp.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/BindingsFile.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/audio/GameSounds.h"

#include <memory>

namespace app {

int runWindowed(const Options& options) {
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

  engine::InputSystem input(engine::loadBindingsFile(assets / "input" / "bindings.json"));
  GameApp game(options);
  game.useInput(&input);
  if (const int status = game.start(); status != 0) return status;

  engine::Services& services = game.services();
  auto syncScreen = [&] {
    services.screen = platform->screen();
    input.setScreenSize(services.screen.width, services.screen.height);
  };
  syncScreen();

  // No sound device is not fatal: the game plays on silent.
  engine::ClipLibrary clips;
  game::addGameSounds(clips);
  std::unique_ptr<engine::AudioDevice> audio = engine::AudioDevice::openDefault(&error);
  std::unique_ptr<engine::AudioMixer> mixer;
  if (audio)
    mixer = std::make_unique<engine::AudioMixer>(*audio, clips);
  else
    engine::Log::error(error);

  engine::Engine& engine = game.engine();
  engine.beforeFrame = [&](engine::Scene&) {
    platform->pumpEvents(input);
    syncScreen();
  };
  const bool timed = options.seconds.has_value();
  const double endTime = options.seconds.value_or(0.0);
  engine.afterFrame = [&](engine::Scene& scene) {
    if (mixer) mixer->update(scene);
    renderer->render(scene, services.screen.width, services.screen.height);
    const bool last = timed && services.time.time + 1e-6 >= endTime;
    if (last && !options.screenshotPath.empty()) {
      if (const std::string failed = renderer->screenshot(options.screenshotPath); !failed.empty())
        engine::Log::error(failed);
      else
        engine::Log::info("Screenshot written to " + options.screenshotPath);
    }
    platform->present();
  };

  engine::FramePacer pacer(services.time.targetFrameRate > 0 ? services.time.targetFrameRate : 60);
  float delta = 1.0f / 60.0f;
  while (!platform->quitRequested()) {
    pacer.setTargetFrameRate(services.time.targetFrameRate);
    game.frame(delta);
    if (timed && services.time.time + 1e-6 >= endTime) break;
    delta = pacer.endFrame();
  }
  engine.beforeFrame = nullptr;
  engine.afterFrame = nullptr;
  return 0;
}

}  // namespace app
