/*
 * Bounds-checks a lookup of a child by position; an index at or past childCount() logs an error
 * and gives null, which callers must handle.
 */
#include "engine/scene/ChildOrder.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <string>

namespace engine {

GameObject* childAt(const GameObject& parent, std::size_t index, std::string_view expected) {
  if (index < parent.childCount()) return &parent.child(index);
  Log::error("'" + parent.name() + "' has no child " + std::to_string(index) + ", which should be " +
             std::string(expected));
  return nullptr;
}

}  // namespace engine
