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

void AwayPause::update(bool away) {
  Car* car = Car::instance;
  UIManager* ui = UIManager::instance;
  if (!car || !ui) return;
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
