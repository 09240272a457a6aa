// Saved values of the wrong type for their key. The store keeps ints and floats under any key,
// but the game reads each key with the one type it writes (SaveKeys.h), so a float cube count or
// an int volume reads as the default, and the player's next choice replaces it (unless the
// save belongs to a newer version of the game, which this one never writes). This names them
// once, at the start, so a setting that came back as its default is explained.
#pragma once

#include <string>

namespace engine {
class KeyValueStore;
}

namespace game {

// One line naming how many values of `store` have the other type and the first of them, or
// empty when every key the game knows holds its own type.
std::string mistypedSaveLine(const engine::KeyValueStore& store);

}  // namespace game
