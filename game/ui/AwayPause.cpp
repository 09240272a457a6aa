#include "game/ui/AwayPause.h"

#include "engine/core/Log.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"

namespace game {
namespace {

bool driving(const Car& car) {
  return !car.paused && !car.levelEnded;
}

}  // namespace

void AwayPause::followAd(bool adUp) {
  Car& car = *Car::instance;
  if (adUp && !adWasUp_) adCaughtDriving_ = driving(car);
  adWasUp_ = adUp;
  if (adUp && !adCaughtDriving_ && driving(car)) {
    engine::Log::debug("A level started under a full-screen ad: held until it closes");
    Car::pauseGame();
    held_ = car.paused;
    return;
  }
  if (adUp || !held_) return;
  held_ = false;
  // Only what the hold did is undone: a screen that pauses the run by
  // itself (the tutorial of level 1, a pause) keeps it paused.
  if (car.paused && !car.levelEnded && !UIManager::holdsTheRun()) Car::resumeGame();
}

void AwayPause::update(bool away, bool adUp) {
  Car* car = Car::instance;
  UIManager* ui = UIManager::instance;
  if (!car || !ui) return;
  followAd(adUp);
  if (adUp && adCaughtDriving_) away = true;
  if (away && driving(*car)) {
    engine::Log::debug("The player left the game: paused");
    ui->openPause();
    if (!driving(*car)) return;
    // The play screen is mid-fade and the pause screen cannot open yet:
    // the car stops now and the screen follows.
    Car::pauseGame();
    owed_ = car->paused;
    return;
  }
  if (!owed_) return;
  // Someone else resumed the car or ended the run meanwhile: nothing is owed.
  if (!car->paused || car->levelEnded) {
    owed_ = false;
    return;
  }
  ui->openPause();
  if (ui->isUp(ui->pauseUI)) owed_ = false;
}

}  // namespace game
