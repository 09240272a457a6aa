// The sounds an AudioSource can name: a table from clip name to PCM that the
// game fills at start-up. The engine knows clips only through this table.
#pragma once

#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ClipLibrary {
 public:
  using Entry = std::pair<std::string, AudioClip>;

  // A second clip under the same name replaces the first.
  void add(std::string name, AudioClip clip);
  const AudioClip* find(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

  // A clip that is still being made (a long track composed over the first
  // frames): a source that names it waits for it instead of reporting it
  // missing. add() under that name ends the wait, as does giveUp().
  void expect(std::string name);
  void giveUp(std::string_view name);
  bool isExpected(std::string_view name) const;

 private:
  std::vector<Entry> entries_;
  std::vector<std::string> expected_;
};

}  // namespace engine
