#include "app/WindowedRun.h"

#include "app/RunLoop.h"
#include "app/WindowedGame.h"

namespace app {

int runWindowed(const Options& options) {
  int status = 0;
  auto run = openWindowedGame(options, &status);
  if (!run) return status;
  runLoop(run->game->session(), run->runParts(), {options.seconds, options.screenshotPath});
  return 0;
}

}  // namespace app
