#include "game/services/Rating.h"

namespace game {

Rating* Rating::instance = nullptr;

void Rating::promptReview() {}

}  // namespace game
