// The game's own widgets that the screen files may name ("widgets"): the
// level list's entry and the credits' scroll. The engine's layout reader
// knows only the names and fields given here.
#pragma once

#include "engine/ui/UiLayout.h"

namespace game {

void registerScreenWidgets(engine::UiWidgetRegistry& widgets);

}  // namespace game
