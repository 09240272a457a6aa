// What buildMainScene made: the world (game/world/WorldParts.h) and the
// screens, handed to the session, the tools and the tests.
#pragma once

#include "game/scenes/MainScreens.h"
#include "game/world/WorldParts.h"

namespace game {

struct MainSceneParts : WorldParts {
  ScreenParts screens;
};

}  // namespace game
