#include "app/HeadlessRun.h"

#include "app/GameApp.h"
#include "app/RunLoop.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/vehicle/CarControls.h"

namespace app {

int runHeadless(const Options& options) {
  // Nothing presses a key here, so the built-in bindings serve; the car is
  // wired to its input exactly as in the window.
  engine::InputSystem input(game::defaultInputBindings());
  engine::HeadlessPlatform platform({options.width, options.height});
  GameApp game(options);
  game.usePlatform(platform, input);
  if (const int status = game.start(); status != 0) return status;
  // Without a time limit the headless game plays on; 20 minutes is a long run.
  runLoop(game.session(), {platform}, {options.seconds.value_or(1200.0), {}});
  return 0;
}

}  // namespace app
