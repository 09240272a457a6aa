#include "app/RunLoop.h"

#include "app/FrameTimings.h"
#include "app/GameAudio.h"
#include "app/SessionRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderScale.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace app {
namespace {

bool writeScreenshot(const engine::Renderer& renderer, const std::string& path) {
  if (const std::string failed = renderer.screenshot(path); !failed.empty()) {
    engine::Log::error(failed);
    return false;
  }
  engine::Log::info("Screenshot written to " + path);
  return true;
}

// The most frames a prepared scene is drawn unseen; it stops sooner, once
// a frame of it had nothing left waiting.
constexpr int kMostWarmFrames = 120;
// Drawn unseen at this fraction of the window's size each way: the same
// view and draws, so the same programs and meshes come up, for little of
// the pixel work.
constexpr int kUnseenShrink = 8;

float wholeMicroseconds(float seconds) {
  return static_cast<float>(std::llround(static_cast<double>(seconds) * 1e6) / 1e6);
}

}  // namespace

RunLoop::RunLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end)
    : game_(game), parts_(parts), end_(end), delta_(game::kSessionFrame) {
  game.services().screen = parts.platform.screen();
  scenesLoaded_ = game.engine().scenesLoaded();
  if (parts.frameTimingsSeconds > 0.0) timings_ = std::make_unique<FrameTimings>(parts.frameTimingsSeconds);
}

RunLoop::~RunLoop() = default;

// Summed 1/60 s frames run a hair ahead of n/60, so a run of n/60 seconds
// ends after exactly n frames.
bool RunLoop::reachedEnd() const {
  return end_.seconds && game_.services().time.time + 1e-6 >= *end_.seconds;
}

// One frame of the game, top to bottom. This is the only place the order is
// written; the desktop loop, the headless run and the browser's display
// callback all come through here.
//   0. pacing, first half: the frame rate the game asks for; a display-driven
//      run skips a refresh that comes before the frame's slot
//   1. input: the platform's events into the input system, the screens
//      first (GameSession::takeInput)
//   2. fixed steps and 3. update: Engine::frame (game time, the fixed
//      physics steps, the per-frame updates, routines and tweens, a scene
//      load asked for; engine/scene/Engine.cpp lists them in order)
//   4. audio: the mixer follows the scene at the player's master volume,
//      handed in as a value, then a slice of making clips and music (held
//      back while the frame prepares or brings up what the renderer needs)
//   5. render (and the run's screenshot on its last frame)
//   6. pacing, second half, and present: where presenting does not wait for
//      the display, the drawing is finished first and the pacer waits out
//      the frame's slot before the present, so each picture shows on its
//      slot however long its work took (waiting after the present would
//      show every change in the work as an uneven picture); where it waits
//      for the display, and on the first frame, which shows at once, the
//      pacer waits after it. The pacer measures the frame for the next
//      frame's delta.
//   7. the render scale for the next frames from how long this one took
bool RunLoop::frame() {
  if (parts_.platform.quitRequested()) return false;
  engine::FramePacer* pacer = parts_.pacer;
  if (pacer) {
    pacer->setTargetFrameRate(game_.services().time.targetFrameRate);
    if (parts_.displayDriven && !pacer->frameDue()) return true;
  }
  const auto started = std::chrono::steady_clock::now();

  if (parts_.nextDelta) {
    const std::optional<float> next = parts_.nextDelta();
    if (!next) return false;
    delta_ = *next;
  }
  game_.frame(delta_);  // 1. input, 2. fixed steps, 3. update
  const int scenesLoaded = game_.engine().scenesLoaded();
  if (parts_.recorder)
    parts_.recorder->endFrame(delta_, parts_.platform.screen(), parts_.platform.playerAway(),
                              scenesLoaded != scenesLoaded_);
  scenesLoaded_ = scenesLoaded;
  engine::Scene* scene = game_.scene();
  if (!scene) return false;
  // "Main" came on show after the boot with a screen file it cannot read.
  if (game_.startFailed()) {
    status_ = 1;
    return false;
  }

  if (parts_.audio) {
    // Opening the sound device and making clips wait while this frame
    // prepares a scene behind the splash or the renderer is still bringing
    // programs and meshes up (the last frame held some back, or the
    // prepared scene is still drawn unseen): each of those costs
    // milliseconds, and together they would make a frame too long.
    const bool warming = game_.preparedScene() && warm_ != Warm::Done;
    parts_.audio->holdBack(game_.engine().preparing() || warming ||
                           (parts_.renderer && parts_.renderer->waitingToBringUp()));
    parts_.audio->mix(*scene, game_.masterVolume());
  }

  if (parts_.renderer) {
    const engine::Screen& screen = game_.services().screen;
    // A scene prepared behind the splash is drawn unseen (the splash's
    // frame clears it away), one new shader program and a few meshes each
    // frame, until its meshes and programs are all on the GPU before its
    // first frame.
    // The last unseen frame is at the window's size, so that its render
    // targets are made (and first touched) before its first frame too.
    if (engine::Scene* next = game_.preparedScene(); next && warm_ != Warm::Done) {
      const int shrink = warm_ == Warm::Shrunk ? kUnseenShrink : 1;
      parts_.renderer->renderUnseen(*next, std::max(screen.width / shrink, 1),
                                    std::max(screen.height / shrink, 1));
      ++warmFrames_;
      if (warm_ == Warm::FullSize)
        warm_ = Warm::Done;
      else if (warmFrames_ >= kMostWarmFrames || !parts_.renderer->waitingToBringUp())
        warm_ = Warm::FullSize;
    }
    parts_.renderer->render(*scene, screen.width, screen.height);
    if (reachedEnd() && !end_.screenshotPath.empty() &&
        !writeScreenshot(*parts_.renderer, end_.screenshotPath))
      status_ = 1;
    const double now = game_.services().time.time + 1e-6;
    for (; nextShot_ < end_.timedShots.size() && end_.timedShots[nextShot_].first <= now; ++nextShot_)
      if (!writeScreenshot(*parts_.renderer, end_.timedShots[nextShot_].second)) status_ = 1;
  }

  // The frame's busy time is its work and the present, not the pacer's wait.
  double busy = 0.0;
  const bool pacedPresent = pacesPresent();
  if (pacedPresent) {
    if (parts_.renderer) parts_.renderer->finish();
    const auto drawn = std::chrono::steady_clock::now();
    busy = std::chrono::duration<double>(drawn - started).count();
    delta_ = wholeMicroseconds(pacer->endFrame());
    const auto presenting = std::chrono::steady_clock::now();
    parts_.platform.present();
    busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - presenting).count();
  } else {
    parts_.platform.present();
    busy = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  if (parts_.renderScale && parts_.renderer) followFrameTime(busy);
  if (timings_) timeFrame(busy);
  if (!shown_) {
    shown_ = true;
    if (parts_.audio) parts_.audio->firstFrameShown();
    if (end_.firstFrameShown) end_.firstFrameShown();
  }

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
  else if (!pacedPresent)
    // Whole microseconds: what a clock measures anyway, and what the
    // session recording keeps in two bytes.
    delta_ = wholeMicroseconds(parts_.displayDriven ? pacer->endFrameNow() : pacer->endFrame());
  return true;
}

bool RunLoop::pacesPresent() const {
  return parts_.pacer && !parts_.displayDriven && shown_ && !parts_.platform.presentWaitsForDisplay();
}

void RunLoop::followFrameTime(double busySeconds) {
  const int rate = game_.services().time.targetFrameRate;
  const double period = 1.0 / (rate > 0 ? rate : 60);
  // Heavy frames the game announces step the scale down before they come;
  // this frame, drawn before the step, is then not judged with them.
  if (!parts_.renderScale->expectHeavyFrames(game_.services().heavyFrames) &&
      !parts_.renderScale->observe(
          busySeconds, period, parts_.renderer->waitingToBringUp() || parts_.renderer->broughtUpLastFrame()))
    return;
  const float scale = parts_.renderScale->scale();
  parts_.renderer->setRenderScale(scale);
  if (engine::Trace* trace = game_.services().trace) {
    const engine::Screen& screen = game_.services().screen;
    trace->write("render",
                 {{"event", "scale"},
                  {"scale", std::round(static_cast<double>(scale) * 100.0) / 100.0},
                  {"width", static_cast<int>(std::lround(static_cast<float>(screen.width) * scale))},
                  {"height", static_cast<int>(std::lround(static_cast<float>(screen.height) * scale))}});
  }
}

void RunLoop::timeFrame(double busySeconds) {
  std::array<engine::RenderPartTime, 16> parts{};
  bool gpuTimed = false;
  const int count = parts_.renderer
                        ? parts_.renderer->partTimes(parts.data(), static_cast<int>(parts.size()), &gpuTimed)
                        : 0;
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const std::string line = timings_->add(now, busySeconds * 1000.0, parts.data(), count, gpuTimed);
  if (!line.empty()) engine::Log::info(line);
}

int runLoop(game::GameSession& game, const RunParts& parts, const RunEnd& end) {
  RunLoop loop(game, parts, end);
  while (loop.frame()) {
  }
  return loop.status();
}

}  // namespace app
