// Children found by their position, for the places where a scene's layout
// fixes the order (a level's spawn point is its child 0, a data cube's
// visible cube its child 1). Everything else is handed over when the scene
// is built. A missing child is a broken scene, not a reason to crash: the
// lookup writes one error line naming the object, the position and what
// should be there, and returns null.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

class GameObject;

// `expected` says what the child is ("the spawn point").
GameObject* childAt(const GameObject& parent, std::size_t index, std::string_view expected);

}  // namespace engine
