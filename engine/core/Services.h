// The engine's services a scene hands to its components. They are made by
// the application (or a test) and passed in, never reached through globals.
#pragma once

#include "engine/core/Environment.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/ShaderGlobals.h"
#include "engine/core/Time.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class KeyValueStore;
class Trace;
class InputSystem;

struct Services {
  Time time;
  Random random;
  ShaderGlobals shaderGlobals;
  KeyValueStore* store = nullptr;  // required by the game's scenes
  Trace* trace = nullptr;          // optional
  InputSystem* input = nullptr;    // optional (headless runs may have none)
  Screen screen;
  Environment environment;
  // The game's wish to end the run (the menu's Quit): the run loop ends
  // after the frame that set it, the way a closed window ends it.
  bool quitRequested = false;
  // Opens an address with the system's handler (the browser: a new tab);
  // false where the platform cannot. Null in runs with no platform.
  std::function<bool(const std::string& url)> openUrl;
  // Scene loading for components (a boot scene that moves on to the game):
  // the engine sets these; they load or start preparing a registered scene
  // by name and answer false for an unknown one (Engine::loadScene).
  std::function<bool(std::string_view)> loadScene;
  std::function<bool(std::string_view)> prepareScene;
  // How far the scene being prepared out of sight has come, 0 to 1; 1 once
  // it is ready (or none is being prepared).
  float preparedFraction = 1.0f;
  // Set by the game while frames run that it knows cost more than the ones
  // before them (a level's transition: the level dissolving under a screen
  // fading in): a render scale that follows the frames steps down as they
  // start instead of after the late ones.
  bool heavyFrames = false;

  // Services of the layers above the engine (the game's analytics layer,
  // say), looked up by type. The owner outlives the scenes that use them.
  template <class T>
  void provide(T* service) {
    for (auto& [key, pointer] : extra_)
      if (key == typeKey<T>()) {
        pointer = service;
        return;
      }
    extra_.emplace_back(typeKey<T>(), service);
  }
  template <class T>
  T* find() const {
    for (const auto& [key, pointer] : extra_)
      if (key == typeKey<T>()) return static_cast<T*>(pointer);
    return nullptr;
  }

 private:
  template <class T>
  static const void* typeKey() {
    static const char key = 0;
    return &key;
  }
  std::vector<std::pair<const void*, void*>> extra_;
};

}  // namespace engine
