#include "app/HeadlessRun.h"

#include "app/GameApp.h"
#include "app/RunLoop.h"
#include "app/ScriptedPlatform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/vehicle/CarControls.h"

namespace app {

int runHeadless(const Options& options, const InputScript& script) {
  engine::InputSystem input(game::defaultInputBindings());
  engine::HeadlessPlatform headless(
      {options.width, options.height, options.safeArea.value_or(engine::ScreenInsets{})});
  GameApp game(options);
  ScriptedPlatform scripted(headless, script, [&game] { return game.services().time.time; });
  game.usePlatform(scripted, input);
  if (const int status = game.start(); status != 0) return status;
  // The shipped bindings, as in the window, so a script's keys do here what
  // they do for a player; read once the assets are known to be there.
  input.setBindings(game::loadInputBindings(findAssetsFolder(options)));
  // Without a time limit the headless game plays on; 20 minutes is a long run.
  RunParts parts{scripted};
  parts.recorder = game.recorder();
  parts.frameTimingsSeconds = options.frameTimings;
  return runLoop(game.session(), parts, {options.seconds.value_or(1200.0), {}});
}

}  // namespace app
