#include "app/WindowedRun.h"

#include "app/RunLoop.h"
#include "app/WindowedGame.h"
#include "engine/core/LeakChecks.h"

namespace app {

int runWindowed(const Options& options, const InputScript& script, std::function<void()> firstFrameShown) {
  int status = 0;
  auto run = openWindowedGame(options, script, &status);
  if (!run) return status;
  RunParts parts = run->runParts();
  if (options.unpaced) parts.pacer = nullptr;
  parts.frameTimingsSeconds = options.frameTimings;
  RunEnd end{options.seconds, options.screenshotPath, std::move(firstFrameShown), {}};
  for (const Options::TimedShot& shot : options.timedShots)
    end.timedShots.emplace_back(shot.seconds, shot.path);
  status = runLoop(run->game->session(), parts, end);
  // Sanitizer builds look for leaks here, while the GL driver is still
  // loaded: it keeps state from its first draws that only its own globals
  // point to, and closing the window unloads it, so a check at exit would
  // blame that on the game. What leaked while the game ran is unreachable
  // already and shows here just the same.
  engine::checkLeaksNow();
  return status;
}

}  // namespace app
