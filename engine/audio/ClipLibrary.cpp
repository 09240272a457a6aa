/*
 * Keeps clips in the order first added and finds them by linear scan; a name leaves the expected
 * list once its clip arrives.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>

namespace engine {

void ClipLibrary::add(std::string name, AudioClip clip) {
  giveUp(name);
  for (Entry& entry : entries_) {
    if (entry.first == name) {
      entry.second = std::move(clip);
      return;
    }
  }
  entries_.emplace_back(std::move(name), std::move(clip));
}

// The pointer is into entries_, so it holds only until add() of a new name reallocates the vector.
const AudioClip* ClipLibrary::find(std::string_view name) const {
  for (const Entry& entry : entries_)
    if (entry.first == name) return &entry.second;
  return nullptr;
}

void ClipLibrary::expect(std::string name) {
  // Keeps expected_ free of duplicates and of names that already have a clip.
  if (!isExpected(name) && !find(name)) expected_.push_back(std::move(name));
}

void ClipLibrary::giveUp(std::string_view name) {
  expected_.erase(std::remove(expected_.begin(), expected_.end(), name), expected_.end());
}

bool ClipLibrary::isExpected(std::string_view name) const {
  return std::find(expected_.begin(), expected_.end(), name) != expected_.end();
}

}  // namespace engine
