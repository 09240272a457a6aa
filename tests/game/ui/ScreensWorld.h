// A game world with its screens, standing on a headless platform with the
// game's bindings, so tests press, tap and navigate the screens as a player
// does. Starts in the menu unless told to play a level directly.
#pragma once

#include "support/GameWorld.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarControls.h"

#include <set>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<game::LevelData> numberedLevels(int count) {
  std::vector<game::LevelData> levels;
  for (int i = 0; i < count; ++i) levels.push_back(straightLevel("Level " + std::to_string(i + 1)));
  return levels;
}

class ScreensWorld {
 public:
  struct Options {
    int levels = 3;
    bool menu = true;
    int levelIndex = 0;
    bool hardmode = false;
    engine::Screen screen{1280, 720};
    bool quitButton = true;  // a desktop run; false: the browser's menu
  };

  explicit ScreensWorld(Options options)
      : platform(options.screen),
        input(game::defaultInputBindings()),
        world(numberedLevels(options.levels), options.levelIndex, options.hardmode) {
    world.settings.startMenu = options.menu;
    world.settings.quitButton = options.quitButton;
    world.session().usePlatform(platform, input);
  }
  ScreensWorld() : ScreensWorld(Options{}) {}

  // Before load(): the store may be filled first.
  void load() {
    world.load();
    world.frames(1);
  }

  game::UIManager& ui() { return *game::UIManager::instance; }
  engine::UiEventSystem& events() { return *world.session().parts().screens.events; }

  // Every screen by its trace name, the level list panel as "levelPanel".
  std::vector<std::pair<std::string, engine::CanvasGroup*>> screens() {
    return {{"game", ui().gameUI},
            {"skip", ui().skipUI},
            {"config", ui().configUI},
            {"pause", ui().pauseUI},
            {"load", ui().loadUI},
            {"end", ui().endUI},
            {"menu", ui().menuUI},
            {"credit", ui().creditUI},
            {"intro", ui().introUI},
            {"tuto", ui().tutoUI},
            {"levelPanel", ui().levelPanelUI}};
  }
  // The screens up now (active in the hierarchy).
  std::set<std::string> activeScreens() {
    std::set<std::string> up;
    for (const auto& [name, group] : screens())
      if (group && group->gameObject().activeInHierarchy()) up.insert(name);
    return up;
  }

  // Input as the platform hands it over before the next frame.
  void send(engine::InputEvent event) {
    platform.queue(std::move(event));
    world.frames(1);
  }
  void key(engine::Key key) {
    send(engine::KeyDown{key});
    send(engine::KeyUp{key});
  }
  void pad(engine::GamepadButton button) {
    send(engine::GamepadButtonDown{0, button});
    send(engine::GamepadButtonUp{0, button});
  }
  glm::vec2 centreOf(const std::string& name) {
    const engine::UiRect r = engine::uiScreenRect(*findDeep(name), world.services.screen);
    return {r.centerX(), r.centerY()};
  }
  void click(const std::string& name) {
    const glm::vec2 at = centreOf(name);
    send(engine::MouseButtonDown{engine::MouseButton::Left, at});
    send(engine::MouseButtonUp{engine::MouseButton::Left, at});
  }
  std::string selected() {
    engine::GameObject* s = events().selected();
    return s ? s->name() : "";
  }

  // Any object under the UI root by name, active or not.
  engine::GameObject* findDeep(const std::string& name) {
    std::vector<engine::GameObject*> open{world.session().parts().screens.root};
    while (!open.empty()) {
      engine::GameObject* at = open.back();
      open.pop_back();
      if (at->name() == name) return at;
      for (std::size_t i = 0; i < at->childCount(); ++i) open.push_back(&at->child(i));
    }
    return nullptr;
  }

  engine::HeadlessPlatform platform;
  engine::InputSystem input;
  GameWorld world;
};

}  // namespace testing_support
