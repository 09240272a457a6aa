// Fits its object to the part of the screen that nothing covers: the whole
// screen less the safe-area insets of the Screen (a phone's notch, its
// rounded corners, the home bar). Put it on a node under a full-screen
// parent and anchor the controls and labels that must stay reachable and
// legible to it; backdrops stay outside and run to the edges. Where it
// sits, its own RectLayout (if any) is ignored. Depends on the scene core.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class SafeArea : public Component {};

}  // namespace engine
