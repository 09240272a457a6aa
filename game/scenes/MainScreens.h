// Builds the screens of the scene "Main": every layout file of assets/ui
// under one UI root (a canvas, the UI event system and the screen manager),
// in the order they are drawn, and wires their controls to the operations of
// the screen manager, the level manager and the music manager. The files
// hold the look; this code holds which control does what.
#pragma once

#include <filesystem>
#include <functional>

namespace engine {
class GameObject;
class Scene;
class UiEventSystem;
}  // namespace engine

namespace game {

class AdScreen;
class MusicManager;
class TutorialDevice;
class UIManager;

struct ScreenParts {
  engine::GameObject* root = nullptr;
  UIManager* manager = nullptr;
  engine::UiEventSystem* events = nullptr;
  TutorialDevice* tutorialDevice = nullptr;
  AdScreen* adScreen = nullptr;  // where the local ad layer draws
  // A screen file could not be read or is malformed (it has said so in one
  // line): the game cannot be used as it stands, so a run stops at start.
  bool unreadableFile = false;
};

struct ScreenOptions {
  // False: a scene for direct play, authored with the menu hidden, as
  // nothing opens or closes it before the run.
  bool startMenu = true;
  // False: the menu's Quit button is left out (a browser page cannot close
  // itself).
  bool quitButton = false;
};

// With an empty `assetsDir` the root and the manager are made without any
// screen (runs that need none, such as the level validation).
ScreenParts buildScreens(engine::Scene& scene, const std::filesystem::path& assetsDir, ScreenOptions options,
                         MusicManager& music);
// The same over several calls, for a scene prepared behind the splash: the
// root and the font, then one screen file a call, then the wiring. Each
// call returns true once `parts` is complete; `parts` must outlive the calls.
std::function<bool()> buildScreensInSlices(engine::Scene& scene, const std::filesystem::path& assetsDir,
                                           ScreenOptions options, MusicManager& music, ScreenParts& parts);

}  // namespace game
