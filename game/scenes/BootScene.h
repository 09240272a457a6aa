// Builds the boot scene, the first scene of a normal launch: the Preload
// object (frame cap, session recording, "Main" after 3 seconds) and the
// splash, which prepares "Main" out of sight meanwhile. This code plays the
// part of the editor, as MainScene.cpp does for "Main".
#pragma once

#include <filesystem>

namespace engine {
class Scene;
}

namespace game {

class Preload;
class SplashScreen;

inline constexpr const char* kBootSceneName = "Boot";

struct BootSceneParts {
  Preload* preload = nullptr;
  SplashScreen* splash = nullptr;
};

// With an empty `assetsDir` the splash shows nothing (headless tests) but
// prepares "Main" all the same.
BootSceneParts buildBootScene(engine::Scene& scene, const std::filesystem::path& assetsDir);

}  // namespace game
