#include "app/RunLoop.h"

#include "app/GameAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Engine.h"

namespace app {
namespace {

bool writeScreenshot(const engine::GlRenderer& renderer, const std::string& path) {
  if (const std::string failed = renderer.screenshot(path); !failed.empty()) {
    engine::Log::error(failed);
    return false;
  }
  engine::Log::info("Screenshot written to " + path);
  return true;
}

}  // namespace

RunLoop::RunLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end)
    : game_(game), parts_(parts), end_(end), delta_(game::kSessionFrame) {
  engine::Services& services = game.services();
  services.screen = parts.platform.screen();
  game.engine().afterFrame = [this, &services](engine::Scene& scene) {
    if (parts_.audio) parts_.audio->afterFrame(scene);
    if (parts_.renderer) {
      parts_.renderer->render(scene, services.screen.width, services.screen.height);
      if (reachedEnd() && !end_.screenshotPath.empty() &&
          !writeScreenshot(*parts_.renderer, end_.screenshotPath))
        status_ = 1;
    }
    parts_.platform.present();
    if (!shown_) {
      shown_ = true;
      if (parts_.audio) parts_.audio->firstFrameShown();
      if (end_.firstFrameShown) end_.firstFrameShown();
    }
  };
}

RunLoop::~RunLoop() {
  game_.engine().afterFrame = nullptr;
}

// Summed 1/60 s frames run a hair ahead of n/60, so a run of n/60 seconds
// ends after exactly n frames.
bool RunLoop::reachedEnd() const {
  return end_.seconds && game_.services().time.time + 1e-6 >= *end_.seconds;
}

bool RunLoop::frame() {
  if (parts_.platform.quitRequested()) return false;
  engine::FramePacer* pacer = parts_.pacer;
  if (pacer) {
    pacer->setTargetFrameRate(game_.services().time.targetFrameRate);
    if (parts_.displayDriven && !pacer->frameDue()) return true;
  }
  game_.frame(delta_);
  // A trace that cannot be written any more would end the run's story
  // unseen; the run stops and says so.
  if (const engine::Trace* trace = game_.services().trace; trace && !trace->writeFault().empty()) {
    engine::Log::error("--trace " + trace->writeFault() + "; the run stops, as its trace is incomplete");
    status_ = 1;
    return false;
  }
  if (reachedEnd() || game_.services().quitRequested) return false;
  if (!pacer)
    delta_ = game::kSessionFrame;
  else
    delta_ = parts_.displayDriven ? pacer->endFrameNow() : pacer->endFrame();
  return true;
}

int runLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end) {
  RunLoop loop(game, parts, end);
  while (loop.frame()) {
  }
  return loop.status();
}

}  // namespace app
