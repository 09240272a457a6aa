// Every steering source turns the car the way it says: a player's keys and
// fingers, an input script, and the autopilot all write the car's one input,
// and for each of them, to either side, both front wheels and the heading
// turn to that side and the steering meter shows the car's own steering.
#include "support/GameWorld.h"

#include "app/InputScript.h"
#include "app/ScriptedPlatform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarControls.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <optional>
#include <string>

namespace {

using game::Car;
using testing_support::GameWorld;
using testing_support::straightLevel;

enum class Source { Keys, Fingers, Script, Autopilot };

struct Row {
  const char* name;
  Source source;
  float side;  // -1 left, +1 right
};

constexpr int kScreenWidth = 1080;

// The car drives along +z; turning right takes it towards +x.
TEST(SteeringSources, WheelsHeadingAndMeterTurnTheWayTheInputSays) {
  const Row rows[] = {
      {"keys left", Source::Keys, -1.0f},           {"keys right", Source::Keys, 1.0f},
      {"fingers left", Source::Fingers, -1.0f},     {"fingers right", Source::Fingers, 1.0f},
      {"script left", Source::Script, -1.0f},       {"script right", Source::Script, 1.0f},
      {"autopilot left", Source::Autopilot, -1.0f}, {"autopilot right", Source::Autopilot, 1.0f},
  };
  for (const Row& row : rows) {
    game::LevelData level = straightLevel("Level 1", 400.0f, 10.0f);
    level.dataCubes = {};
    // The autopilot heads back to the road: set off to the other side of it, it steers to `side`.
    if (row.source == Source::Autopilot) level.spawnPosition.x = -row.side * 3.0f;
    engine::InputSystem input(game::defaultInputBindings());  // outlives the scene that subscribes
    GameWorld world({level});
    world.services.input = &input;
    world.services.screen.width = kScreenWidth;
    world.settings.autopilot = row.source == Source::Autopilot;
    world.load();
    Car& car = world.car();
    const glm::vec3 forwardBefore = car.transform().forward();

    const bool left = row.side < 0.0f;
    std::optional<app::ScriptedPlatform> script;
    engine::HeadlessPlatform headless({kScreenWidth, 720});
    double now = 0.0;
    if (row.source == Source::Keys) input.handle(engine::KeyDown{left ? engine::Key::A : engine::Key::D});
    if (row.source == Source::Fingers) input.handle(engine::TouchDown{3, {left ? 100.0f : 900.0f, 300.0f}});
    if (row.source == Source::Script) {
      std::string error;
      auto parsed = app::parseInputScript(
          std::string("{\"t\": 0, \"touch\": [") + (left ? "0.1" : "0.9") + ", 0.5], \"down\": true}\n",
          "steer.jsonl", &error);
      ASSERT_TRUE(parsed) << error;
      script.emplace(headless, *parsed, [&now] { return now; });
    }
    for (int frame = 0; frame < 24; ++frame) {
      if (script) script->pumpEvents(input);
      world.frames(1);
      now += 1.0 / 60.0;
    }

    EXPECT_GT(car.steering * row.side, 0.3f) << row.name << ": steering " << car.steering;
    const float wheelAngle = car.steering * car.wheelsMaxAngle;
    for (std::size_t i = 0; i < 2; ++i) {
      const engine::Transform& pivot = *car.wheels.at(i)->parent();
      EXPECT_NEAR(glm::dot(pivot.forward(), car.transform().right()), std::sin(glm::radians(wheelAngle)),
                  1e-3f)
          << row.name << ": front wheel " << i;
    }
    const glm::vec3 forward = car.transform().forward();
    EXPECT_GT((forward.x - forwardBefore.x) * row.side, 0.02f) << row.name << ": heading x " << forward.x;

    const game::UIManager& ui = *game::UIManager::instance;
    const auto& bar = *ui.barMeter->gameObject().getComponent<engine::RectLayout>();
    EXPECT_EQ(bar.scale().x, car.steering) << row.name << ": the meter shows the car's steering";
    EXPECT_EQ(ui.cursorMeter->anchoredPosition().x, ui.size.x * game::UIManager::getMax() * car.steering)
        << row.name;
  }
}

}  // namespace
