/*
 * Reports level starts, failures and completions to the scene's ProgressionAnalytics, with the
 * mode as a word and the level counted from one, so index 0 is sent as "1". awake() looks the
 * service up, and start() initialises it before setting instance. Without a service the reports do
 * nothing.
 */
#include "game/services/GAEvents.h"

#include "engine/scene/Scene.h"
#include "game/services/ProgressionAnalytics.h"

#include <string>

namespace game {
namespace {

const char* modeWord(bool hard) {
  return hard ? "hard" : "easy";
}
std::string levelNumber(int levelIndex) {
  return std::to_string(levelIndex + 1);
}

}  // namespace

GAEvents* GAEvents::instance = nullptr;
int GAEvents::attemps = 0;
ProgressionAnalytics* GAEvents::analytics_ = nullptr;

void GAEvents::awake() {
  analytics_ = scene().services().find<ProgressionAnalytics>();
}

void GAEvents::start() {
  if (analytics_) analytics_->initialize();
  instance = this;
}

void GAEvents::onDestroy() {
  if (instance == this) instance = nullptr;
  // analytics_ is shared by all instances, so it is cleared only while it still points to this
  // scene's service.
  if (analytics_ == scene().services().find<ProgressionAnalytics>()) analytics_ = nullptr;
}

void GAEvents::levelStart(int levelIndex, bool hard) {
  if (analytics_)
    analytics_->addProgressionEvent(ProgressionStatus::Start, modeWord(hard), levelNumber(levelIndex));
}

void GAEvents::levelFail(int levelIndex, bool hard) {
  if (analytics_)
    analytics_->addProgressionEvent(ProgressionStatus::Fail, modeWord(hard), levelNumber(levelIndex));
}

void GAEvents::levelCompleted(int levelIndex, bool hard, int cubes) {
  if (analytics_)
    analytics_->addProgressionEvent(ProgressionStatus::Complete, modeWord(hard), levelNumber(levelIndex),
                                    cubes);
}

}  // namespace game
