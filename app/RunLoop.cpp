#include "app/RunLoop.h"

#include "app/GameAudio.h"
#include "engine/core/Log.h"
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

int runLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end) {
  engine::Services& services = game.services();
  engine::Engine& engine = game.engine();
  services.screen = parts.platform.screen();
  // Summed 1/60 s frames run a hair ahead of n/60, so a run of n/60 seconds
  // ends after exactly n frames.
  const auto reachedEnd = [&] { return end.seconds && services.time.time + 1e-6 >= *end.seconds; };

  bool shown = false;
  int status = 0;
  engine.afterFrame = [&](engine::Scene& scene) {
    if (parts.audio) parts.audio->update(scene);
    if (parts.renderer) {
      parts.renderer->render(scene, services.screen.width, services.screen.height);
      if (reachedEnd() && !end.screenshotPath.empty() &&
          !writeScreenshot(*parts.renderer, end.screenshotPath))
        status = 1;
    }
    parts.platform.present();
    if (!shown) {
      shown = true;
      if (parts.audio) parts.audio->firstFrameShown();
      if (end.firstFrameShown) end.firstFrameShown();
    }
  };

  float delta = game::kSessionFrame;
  while (!parts.platform.quitRequested()) {
    if (parts.pacer) parts.pacer->setTargetFrameRate(services.time.targetFrameRate);
    game.frame(delta);
    if (reachedEnd()) break;
    delta = parts.pacer ? parts.pacer->endFrame() : game::kSessionFrame;
  }
  engine.afterFrame = nullptr;
  return status;
}

}  // namespace app
