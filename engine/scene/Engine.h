// The game's step of a frame and the scene registry. One call of `frame`
// advances the scene by one frame: game time, the fixed steps, the per-frame
// updates. The whole frame around it (input before; sound, render, present
// and pacing after) is written out once, in app/RunLoop.cpp; tests and the
// level validation call it through GameSession::frame with a fixed 1/60 s.
#pragma once

#include "engine/core/Services.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  explicit Engine(Services& services) : services_(services) {}
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Services& services() { return services_; }

  void registerScene(std::string name, SceneBuilder builder);
  // Loads now when no frame is running, else at the end of the current
  // frame. An unknown name logs an error and keeps the current scene.
  bool loadScene(std::string_view name);
  Scene* scene() const { return scene_.get(); }

  void frame(float deltaSeconds);

 private:
  void switchScene();

  Services& services_;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  bool inFrame_ = false;
};

}  // namespace engine
