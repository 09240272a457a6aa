#include "engine/scene/Engine.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>

namespace engine {

Engine::Engine(Services& services) : services_(services) {
  services_.loadScene = [this](std::string_view name) { return loadScene(name); };
  services_.prepareScene = [this](std::string_view name) { return prepareScene(name); };
}

Engine::~Engine() {
  prepared_.reset();
  scene_.reset();
  while (!kept_.empty()) kept_.pop_back();
  services_.loadScene = nullptr;
  services_.prepareScene = nullptr;
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
  builders_.push_back({std::move(name), std::move(builder), {}});
}

void Engine::registerStagedScene(std::string name, StagedSceneBuilder builder) {
  builders_.push_back({std::move(name), {}, std::move(builder)});
}

const Engine::Registered* Engine::find(std::string_view name) const {
  const auto known = std::find_if(builders_.begin(), builders_.end(),
                                  [&](const Registered& entry) { return entry.name == name; });
  return known == builders_.end() ? nullptr : &*known;
}

bool Engine::loadScene(std::string_view name) {
  if (!find(name)) {
    Log::error("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
    return false;
  }
  pendingScene_ = std::string(name);
  if (!inFrame_) switchScene();
  return true;
}

bool Engine::prepareScene(std::string_view name) {
  const Registered* entry = find(name);
  if (!entry) {
    Log::error("Scene '" + std::string(name) + "' is not registered; nothing to prepare");
    return false;
  }
  if (prepared_ && prepared_->name() == name) return true;
  prepared_ = std::make_unique<Scene>(std::string(name), services_);
  preparedDone_ = false;
  preparationFirstFrame_ = services_.time.frameCount + 1;
  services_.preparedFraction = 0.0f;
  if (entry->staged) {
    preparedStep_ = entry->staged(*prepared_);
  } else {
    entry->builder(*prepared_);
    prepared_->prepareComponents();
    preparedDone_ = true;
    services_.preparedFraction = 1.0f;
  }
  return true;
}

// One slice of the staged builder; once it has built everything, the
// components' prepare hooks as a slice of their own. True when done.
bool Engine::prepareStep() {
  if (preparedStep_) {
    const float fraction = preparedStep_();
    services_.preparedFraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction >= 1.0f) preparedStep_ = nullptr;
    return false;
  }
  prepared_->prepareComponents();
  preparedDone_ = true;
  services_.preparedFraction = 1.0f;
  return true;
}

// Slices until the frame's budget is spent; always one, so a slow machine
// still gets there.
void Engine::prepareSlices() {
  if (!preparing()) return;
  // The first frame belongs to the scene on show (a splash that must come
  // up as fast as a bare window); the slices start in the next one.
  if (services_.time.frameCount <= preparationFirstFrame_) return;
  const auto started = std::chrono::steady_clock::now();
  do {
    if (prepareStep()) return;
  } while (preparationBudget_ > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() <
               preparationBudget_);
}

void Engine::switchScene() {
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  const Registered* entry = find(name);
  // The old scene's components see onDisable/onDestroy first, except those
  // on objects marked to survive: their scene lives on, the rest switched off.
  if (scene_ && scene_->keepsObjects()) {
    scene_->keepOnlyMarked();
    kept_.push_back(std::move(scene_));
  }
  scene_.reset();
  if (prepared_ && prepared_->name() == name) {
    while (preparing()) prepareStep();
    scene_ = std::move(prepared_);
    services_.preparedFraction = 1.0f;
  } else {
    scene_ = std::make_unique<Scene>(name, services_);
    if (entry->staged) {
      SceneStep step = entry->staged(*scene_);
      while (step && step() < 1.0f) {
      }
    } else {
      entry->builder(*scene_);
    }
  }
  ++scenesLoaded_;
  scene_->begin();
}

// The game's step of one frame, in this order (keep this list true). The
// frame around it, input before and sound, render, present and pacing
// after, is RunLoop::frame's (app/RunLoop.cpp).
//   1. game time advances by the frame's delta (capped)
//   2. while the fixed clock lags game time by 0.02 s or more: a fixed step
//      (fixedUpdate hooks, then the physics world, then trigger callbacks)
//   3. per-frame updates of active components, in creation order, then
//      those of the scenes kept from earlier loads
//   4. routines resumed (those waiting a frame, or whose wait has run out)
//   5. tweens advanced (screen fades), their completion callbacks run
//   6. a scene load asked for during the frame happens now, with the new
//      scene's start hooks; else a slice of the scene being prepared out of
//      sight
void Engine::frame(float deltaSeconds) {
  if (!scene_) return;
  inFrame_ = true;
  Time& time = services_.time;
  Scene& scene = *scene_;

  time.deltaTime = std::clamp(deltaSeconds, 0.0f, Time::kMaximumDeltaTime);
  time.time += time.deltaTime;
  ++time.frameCount;
  scene.routines().setClock(time.frameCount, time.time);
  for (auto& kept : kept_) kept->routines().setClock(time.frameCount, time.time);

  // The tolerance absorbs the rounding of summed 1/60 s frames, so that
  // sixty frames always make fifty steps.
  constexpr double kTolerance = 1e-7;
  while (time.fixedTime + time.fixedDeltaTime <= time.time + kTolerance) {
    time.fixedTime += time.fixedDeltaTime;
    scene.fixedStep();
    if (!pendingScene_.empty()) break;
  }
  if (pendingScene_.empty()) scene.frameUpdate();
  for (std::size_t i = 0; i < kept_.size() && pendingScene_.empty(); ++i) kept_[i]->frameUpdate();
  inFrame_ = false;
  if (!pendingScene_.empty()) {
    switchScene();
    // The frame's render draws the new scene: its start hooks run before
    // that, as they would before its first update, so its first frame is
    // not the scene as authored (every screen on).
    scene_->runPendingStarts();
  } else
    prepareSlices();
}

}  // namespace engine
