// The game's step of a frame and the scene registry. One call of `frame`
// advances the scene by one frame: game time, the fixed steps, the per-frame
// updates. The whole frame around it (input before; sound, render, present
// and pacing after) is written out once, in app/RunLoop.cpp; tests and the
// level validation call it through GameSession::frame with a fixed 1/60 s.
#pragma once

#include "engine/core/Services.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;
  // A scene built in slices: the builder makes the scene's first slice and
  // hands back the next step, which builds one more slice each call and
  // answers how far the whole has come (0..1); 1 means done.
  using SceneStep = std::function<float()>;
  using StagedSceneBuilder = std::function<SceneStep(Scene&)>;

  explicit Engine(Services& services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Services& services() { return services_; }

  void registerScene(std::string name, SceneBuilder builder);
  void registerStagedScene(std::string name, StagedSceneBuilder builder);
  // Loads now when no frame is running, else at the end of the current
  // frame. An unknown name logs an error and keeps the current scene. A
  // scene prepared under that name is shown as built so far (its last
  // slices built first); anything else is built whole at once.
  bool loadScene(std::string_view name);
  // Starts building a staged scene out of sight, a slice at the end of each
  // frame (within the frame budget below) from the second frame on (the
  // next frame is left to the scene on show), while the current scene plays on;
  // Services::preparedFraction follows it. Nothing is woken until
  // loadScene(name) shows it.
  bool prepareScene(std::string_view name);
  // Time each frame may spend on preparing, in seconds; 0 builds exactly
  // one slice a frame (headless runs, which must repeat exactly).
  void setPreparationBudget(double seconds) { preparationBudget_ = seconds; }
  bool preparing() const { return prepared_ != nullptr && !preparedDone_; }
  // The scene prepared out of sight, once all its slices are built; null
  // before and after it is shown. A renderer may draw it unseen, so its
  // first frame on show finds its meshes and programs ready.
  Scene* prepared() const { return preparedDone_ ? prepared_.get() : nullptr; }
  Scene* scene() const { return scene_.get(); }
  // How many scenes have come on show so far: a frame that changed it
  // loaded one.
  int scenesLoaded() const { return scenesLoaded_; }
  // Scenes whose marked objects outlived the load of the next scene
  // (Scene::dontDestroyOnLoad), oldest first.
  const std::vector<std::unique_ptr<Scene>>& keptScenes() const { return kept_; }

  void frame(float deltaSeconds);

 private:
  struct Registered {
    std::string name;
    SceneBuilder builder;  // one of the two
    StagedSceneBuilder staged;
  };
  const Registered* find(std::string_view name) const;
  void switchScene();
  void prepareSlices();
  bool prepareStep();

  Services& services_;
  std::vector<Registered> builders_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<Scene>> kept_;
  std::string pendingScene_;
  int scenesLoaded_ = 0;
  // The scene being prepared out of sight, and its next step.
  std::unique_ptr<Scene> prepared_;
  SceneStep preparedStep_;
  bool preparedDone_ = false;
  double preparationBudget_ = 0.004;
  std::uint64_t preparationFirstFrame_ = 0;  // left to the scene on show
  bool inFrame_ = false;
};

}  // namespace engine
