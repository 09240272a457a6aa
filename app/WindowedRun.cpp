#include "app/WindowedRun.h"

#include "app/RunLoop.h"
#include "app/WindowedGame.h"

namespace app {

int runWindowed(const Options& options, const InputScript& script, std::function<void()> firstFrameShown) {
  int status = 0;
  auto run = openWindowedGame(options, script, &status);
  if (!run) return status;
  return runLoop(run->game->session(), run->runParts(),
                 {options.seconds, options.screenshotPath, std::move(firstFrameShown)});
}

}  // namespace app
