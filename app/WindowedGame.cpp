#include "app/WindowedGame.h"

#include "app/GameAudio.h"
#include "app/ScriptedPlatform.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderScale.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/render/VHSFeature.h"
#include "game/vehicle/CarControls.h"

namespace app {

WindowedGame::WindowedGame() = default;
// The members go in reverse order: the game before the input and the window.
WindowedGame::~WindowedGame() = default;

RunParts WindowedGame::runParts() {
  RunParts parts{*scripted, renderer.get(), audio.get(), pacer.get()};
  parts.recorder = game->recorder();
  parts.renderScale = renderScale.get();
  return parts;
}

std::optional<float> fixedRenderScale(const Options& options) {
  if (options.renderScale) return options.renderScale;
  if (options.renderScaleAuto) return std::nullopt;
  // A run that has to come out the same each time keeps the full picture.
  const bool repeatable = options.seconds || !options.inputPath.empty() || options.unpaced ||
                          options.autopilot || !options.screenshotPath.empty() || !options.timedShots.empty();
  if (repeatable) return 1.0f;
  return std::nullopt;
}

std::unique_ptr<WindowedGame> openWindowedGame(const Options& options, const InputScript& script, int* status,
                                               const std::function<void(GameApp&)>& beforeStart) {
  auto fail = [status](int code) {
    *status = code;
    return std::unique_ptr<WindowedGame>();
  };
  auto run = std::make_unique<WindowedGame>();
  // Every value the command line gave is checked before a window opens.
  run->game = std::make_unique<GameApp>(options);
  if (const int opened = run->game->open(); opened != 0) return fail(opened);
  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.width = options.width;
  windowSettings.height = options.height;
  windowSettings.awayWhenLeft = !options.autopilot && options.inputPath.empty() && !options.seconds;
  run->platform = engine::SdlPlatform::create(windowSettings, &error);
  if (!run->platform) {
    engine::Log::error(error);
    return fail(1);
  }
  if (const auto insets = options.safeArea) run->platform->safeArea = [insets] { return *insets; };
  const auto assets = findAssetsFolder(options);
  engine::GlRendererSettings rendererSettings;
  rendererSettings.glFunction = &engine::SdlWindow::glFunction;
#ifdef __EMSCRIPTEN__
  // The browser compiles on its GPU process's threads, whatever a query
  // right after the first link says: every program starts as soon as it is
  // known and is waited for over frames, not on the page's main thread.
  rendererSettings.earlyCompile = engine::EarlyCompile::Always;
  // And asked how they went all at once: each first question waits for the
  // GPU process to be free.
  rendererSettings.finishCompilesTogether = true;
  rendererSettings.driverInAnotherProcess = true;
#endif
  run->renderer = engine::GlRenderer::create(assets / "shaders", &error, rendererSettings);
  if (!run->renderer) {
    engine::Log::error(error);
    return fail(1);
  }
  // The game's screen effect, drawn for the game camera while the player's
  // setting has it on.
  run->vhs = std::make_unique<game::VHSFeature>();
  run->renderer->addFeature(*run->vhs);
  // One new shader program per frame: the menu shows at once over the
  // clear colour and the world comes in behind it over the next frames,
  // none of them waiting on the driver's compiler for long.
  run->renderer->setNewProgramsPerFrame(1);
  // And about 128 KB of new meshes per frame: a scene's meshes
  // (the menu's, a level's road and scenery at its start) come up over a
  // few frames rather than all in the first that meets them.
  run->renderer->setMeshBytesPerFrame(128 * 1024);
  if (const std::optional<float> scale = fixedRenderScale(options))
    run->renderer->setRenderScale(*scale);
  else
    run->renderScale = std::make_unique<engine::RenderScaleController>();

  run->input = std::make_unique<engine::InputSystem>(game::loadInputBindings(assets));
  GameApp* game = run->game.get();
  run->scripted = std::make_unique<ScriptedPlatform>(*run->platform, script,
                                                     [game] { return game->services().time.time; });
  run->game->usePlatform(*run->scripted, *run->input);
  if (beforeStart) beforeStart(*run->game);
  if (const int started = run->game->start(); started != 0) return fail(started);

  run->audio = std::make_unique<GameAudio>([] {
    // No sound device is not fatal: the game plays on silent.
    std::string problem;
    std::unique_ptr<engine::AudioDevice> device = engine::AudioDevice::openDefault(&problem);
    if (!device) engine::Log::warning(problem);
    return device;
  });

  const int frameRate = run->game->services().time.targetFrameRate;
  run->pacer = std::make_unique<engine::FramePacer>(frameRate > 0 ? frameRate : 60);
  *status = 0;
  return run;
}

}  // namespace app
