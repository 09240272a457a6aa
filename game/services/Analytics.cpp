#include "game/services/Analytics.h"

namespace game {

Analytics* Analytics::instance = nullptr;

void Analytics::logLevel2() {}
void Analytics::logSkipped() {}

}  // namespace game
