#include "engine/audio/ClipLibrary.h"

namespace engine {

void ClipLibrary::add(std::string name, AudioClip clip) {
  for (Entry& entry : entries_) {
    if (entry.first == name) {
      entry.second = std::move(clip);
      return;
    }
  }
  entries_.emplace_back(std::move(name), std::move(clip));
}

const AudioClip* ClipLibrary::find(std::string_view name) const {
  for (const Entry& entry : entries_)
    if (entry.first == name) return &entry.second;
  return nullptr;
}

}  // namespace engine
