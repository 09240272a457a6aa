#include "engine/scene/Engine.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Engine::~Engine() {
  scene_.reset();
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
  builders_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::loadScene(std::string_view name) {
  const auto known = std::find_if(builders_.begin(), builders_.end(),
                                  [&](const auto& entry) { return entry.first == name; });
  if (known == builders_.end()) {
    Log::error("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
    return false;
  }
  pendingScene_ = std::string(name);
  if (!inFrame_) switchScene();
  return true;
}

void Engine::switchScene() {
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  const auto entry =
      std::find_if(builders_.begin(), builders_.end(), [&](const auto& e) { return e.first == name; });
  scene_.reset();  // the old scene's components see onDisable/onDestroy first
  scene_ = std::make_unique<Scene>(name, services_);
  entry->second(*scene_);
  scene_->begin();
}

// The game's step of one frame, in this order (keep this list true). The
// frame around it, input before and sound, render, present and pacing
// after, is RunLoop::frame's (app/RunLoop.cpp).
//   1. game time advances by the frame's delta (capped)
//   2. while the fixed clock lags game time by 0.02 s or more: a fixed step
//      (fixedUpdate hooks, then the physics world, then trigger callbacks)
//   3. per-frame updates of active components, in creation order
//   4. routines resumed (those waiting a frame, or whose wait has run out)
//   5. tweens advanced (screen fades), their completion callbacks run
//   6. a scene load asked for during the frame happens now
void Engine::frame(float deltaSeconds) {
  if (!scene_) return;
  inFrame_ = true;
  Time& time = services_.time;
  Scene& scene = *scene_;

  time.deltaTime = std::clamp(deltaSeconds, 0.0f, Time::kMaximumDeltaTime);
  time.time += time.deltaTime;
  ++time.frameCount;
  scene.routines().setClock(time.frameCount, time.time);

  // The tolerance absorbs the rounding of summed 1/60 s frames, so that
  // sixty frames always make fifty steps.
  constexpr double kTolerance = 1e-7;
  while (time.fixedTime + time.fixedDeltaTime <= time.time + kTolerance) {
    time.fixedTime += time.fixedDeltaTime;
    scene.fixedStep();
    if (!pendingScene_.empty()) break;
  }
  if (pendingScene_.empty()) scene.frameUpdate();
  inFrame_ = false;
  if (!pendingScene_.empty()) switchScene();
}

}  // namespace engine
