#include "game/services/GAEvents.h"

#include "game/services/ProgressionAnalytics.h"

#include <string>

namespace game {
namespace {

const char* modeWord(bool hard) { return hard ? "hard" : "easy"; }
std::string levelNumber(int levelIndex) { return std::to_string(levelIndex + 1); }

}  // namespace

GAEvents* GAEvents::instance = nullptr;
int GAEvents::attemps = 0;

void GAEvents::start() {
  ProgressionAnalytics::initialize();
  instance = this;
}

void GAEvents::onDestroy() {
  if (instance == this) instance = nullptr;
}

void GAEvents::levelStart(int levelIndex, bool hard) {
  ProgressionAnalytics::addProgressionEvent(ProgressionStatus::Start, modeWord(hard), levelNumber(levelIndex));
}

void GAEvents::levelFail(int levelIndex, bool hard) {
  ProgressionAnalytics::addProgressionEvent(ProgressionStatus::Fail, modeWord(hard), levelNumber(levelIndex));
}

void GAEvents::levelCompleted(int levelIndex, bool hard, int cubes) {
  ProgressionAnalytics::addProgressionEvent(ProgressionStatus::Complete, modeWord(hard),
                                            levelNumber(levelIndex), cubes);
}

}  // namespace game
