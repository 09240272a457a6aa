/*
 * Checks how key, mouse and touch input becomes the car's inputValue, where -1 is left, 1 is right
 * and 0 is nothing held. The fixture tests call the car's handlers directly, which shows what each
 * does with the input phase, the pause and several fingers at once. The later tests send raw
 * events through an InputSystem and its bindings, so that the same rules are seen to hold along
 * the whole path. Handlers keep state between calls, so the order of the events within a test
 * matters.
 */
#include "support/GameWorld.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/vehicle/CarControls.h"

#include <gtest/gtest.h>

namespace {

using engine::Finger;
using engine::InputCallbackContext;
using engine::InputPhase;
using game::Car;
using testing_support::GameWorld;
using testing_support::straightLevel;

// The default height serves every caller, since the tests vary only x.
InputCallbackContext vec2(InputPhase phase, float x, float y = 300.0f) {
  InputCallbackContext c;
  c.phase = phase;
  c.vector2Value = {x, y};
  return c;
}

// Carries a phase and no value, which is all the press handler is given here.
InputCallbackContext press(InputPhase phase) {
  InputCallbackContext c;
  c.phase = phase;
  return c;
}

// The width of 1080 puts the border between left and right at x = 540, which the positions in
// these tests rely on. The car pointer is taken only after the load, when the world has its car.
struct CarInput : ::testing::Test {
  GameWorld world{{straightLevel("Level 1")}};
  Car* car = nullptr;
  void SetUp() override {
    world.services.screen.width = 1080;
    world.load();
    car = Car::instance;
  }
};

TEST(CarHalfMapping, TheMiddleColumnSteersRight) {
  // The border is half the width rounded down: 1081 gives 540, not 540.5, so x = 540 already
  // steers right while 539.9 steers left.
  const std::tuple<float, int, float> cases[] = {{539.5f, 1080, -1.0f}, {540.0f, 1080, 1.0f},
                                                 {539.9f, 1081, -1.0f}, {540.0f, 1081, 1.0f},
                                                 {0.0f, 1080, -1.0f},   {1079.0f, 1080, 1.0f}};
  for (const auto& [x, width, expected] : cases)
    EXPECT_EQ(Car::halfMapping(x, width), expected) << x << " of " << width;
}

// Unlike the pointer and touch handlers, this one takes its value while paused too.
TEST_F(CarInput, TheAnalogueActionPassesThroughInEveryState) {
  InputCallbackContext steer;
  steer.phase = InputPhase::Performed;
  steer.floatValue = 0.3f;
  car->setSteeringInput(steer);
  EXPECT_FLOAT_EQ(car->inputValue, 0.3f);
  Car::pauseGame();
  steer.floatValue = -0.7f;
  car->setSteeringInput(steer);
  EXPECT_FLOAT_EQ(car->inputValue, -0.7f);
}

TEST_F(CarInput, ThePointerSteersOnlyWhilePressedAndRunning) {
  // Without a held press the position is dropped, so the input stays at 0 instead of going to -1.
  car->setMousePos(vec2(InputPhase::Performed, 100));
  EXPECT_EQ(car->inputValue, 0.0f) << "no press held";
  car->isTouching(press(InputPhase::Started));
  car->isTouching(press(InputPhase::Performed));
  EXPECT_TRUE(car->touching);
  car->setMousePos(vec2(InputPhase::Performed, 100));
  EXPECT_EQ(car->inputValue, -1.0f);
  car->setMousePos(vec2(InputPhase::Performed, 900));
  EXPECT_EQ(car->inputValue, 1.0f);
  // From here the input has to stay at 1 although the pointer is on the left, until the release
  // clears it. A release ignored during a pause would leave the car steering by itself afterwards.
  Car::pauseGame();
  car->setMousePos(vec2(InputPhase::Performed, 100));
  EXPECT_EQ(car->inputValue, 1.0f) << "ignored while paused";
  car->isTouching(press(InputPhase::Canceled));
  EXPECT_FALSE(car->touching);
  EXPECT_EQ(car->inputValue, 0.0f) << "a release zeroes the input in every state";
}

TEST_F(CarInput, TouchPositionFollowsItsPhase) {
  // Capturing starts after the fixture has loaded the world, so the single line expected below
  // comes from the touch alone.
  engine::LogCapture capture;
  car->setTouchPos(vec2(InputPhase::Started, 100));
  EXPECT_EQ(car->inputValue, -1.0f);
  ASSERT_EQ(capture.lines.size(), 1u) << "the position is logged";
  EXPECT_EQ(capture.lines[0].first, engine::LogLevel::Debug) << "for the trace, not the player's console";
  car->setTouchPos(vec2(InputPhase::Performed, 800));
  EXPECT_EQ(car->inputValue, 1.0f);
  car->setTouchPos(vec2(InputPhase::Canceled, 800));
  EXPECT_EQ(car->inputValue, 0.0f);
  // The touch handler gives -1, 0 or 1, so a 0.5 that survives shows that it wrote nothing.
  car->inputValue = 0.5f;
  Car::pauseGame();
  car->setTouchPos(vec2(InputPhase::Canceled, 800));
  EXPECT_EQ(car->inputValue, 0.5f) << "ignored while paused";
}

// Fingers are told apart by id. Moving an older one changes nothing, and lifting the newest hands
// the steering back to the one before it, without waiting for that finger to move.
TEST_F(CarInput, TheMostRecentFingerDecides) {
  struct Step {
    const char* what;
    char event;  // d(own), m(ove), u(p)
    int64_t id;
    float x;
    bool pauseFirst;
    float expected;
    std::size_t fingers;
  };
  // The rows run in order on one car, each starting from the fingers the previous ones left. The
  // pause set for C is never lifted, so its release in the last row is handled while paused as
  // well.
  const Step steps[] = {
      {"A down on the left", 'd', 1, 100, false, -1.0f, 1},
      {"B down on the right", 'd', 2, 900, false, 1.0f, 2},
      {"A moves: B still decides", 'm', 1, 120, false, 1.0f, 2},
      {"B moves to the left", 'm', 2, 200, false, -1.0f, 2},
      {"B moves back right", 'm', 2, 950, false, 1.0f, 2},
      {"B up: A decides at once", 'u', 2, 950, false, -1.0f, 1},
      {"A up: nothing is held", 'u', 1, 120, false, 0.0f, 0},
      {"C down while paused: listed, input kept", 'd', 3, 900, true, 0.0f, 1},
      {"C up while paused: zero", 'u', 3, 900, false, 0.0f, 0},
  };
  for (const auto& s : steps) {
    if (s.pauseFirst) Car::pauseGame();
    const Finger finger{s.id, {s.x, 500.0f}};
    if (s.event == 'd') car->fingerDown(finger);
    if (s.event == 'm') car->fingerMove(finger);
    if (s.event == 'u') car->fingerUp(finger);
    EXPECT_EQ(car->inputValue, s.expected) << s.what;
    EXPECT_EQ(car->fingers.size(), s.fingers) << s.what;
  }
}

// Steering builds up over frames from the input. A start clears what has built up but not the
// input, so a key or finger still held goes on steering.
TEST_F(CarInput, RunStartsAndRespawnsCentreTheSteeringButKeepTheInput) {
  car->inputValue = 1.0f;
  world.frames(30);
  ASSERT_GT(car->steering, 0.5f);
  Car::startLevel();
  EXPECT_EQ(car->steering, 0.0f);
  EXPECT_EQ(car->inputValue, 1.0f);
}

}  // namespace

namespace {

// The scene's bindings carry real input events to the car's handlers.
TEST(CarControls, KeysMouseAndFingersReachTheCar) {
  // Declared before the world, which keeps a pointer to it, so that it is destroyed after the
  // world.
  engine::InputSystem input(game::defaultInputBindings());
  GameWorld world{{straightLevel("Level 1")}};
  world.services.input = &input;
  world.services.screen.width = 1080;
  world.load();
  Car& car = world.car();

  input.handle(engine::KeyDown{engine::Key::D});
  EXPECT_EQ(car.inputValue, 1.0f);
  input.handle(engine::KeyUp{engine::Key::D});
  EXPECT_EQ(car.inputValue, 0.0f);

  // The press comes first because a pointer position counts only while a press is held; the move
  // then supplies the position, even at the same spot.
  input.handle(engine::MouseButtonDown{engine::MouseButton::Left, {100, 300}});
  input.handle(engine::MouseMove{{100, 300}});
  EXPECT_TRUE(car.touching);
  EXPECT_EQ(car.inputValue, -1.0f);
  input.handle(engine::MouseButtonUp{engine::MouseButton::Left, {100, 300}});
  EXPECT_EQ(car.inputValue, 0.0f);

  input.handle(engine::TouchDown{7, {900, 300}});
  EXPECT_EQ(car.fingers.size(), 1u);
  EXPECT_EQ(car.inputValue, 1.0f);
  input.handle(engine::TouchUp{7, {900, 300}});
  EXPECT_TRUE(car.fingers.empty());
  EXPECT_EQ(car.inputValue, 0.0f);
}

// A bindings file that cannot be read leaves the car with the built-in set, which is the one
// the game ships.
TEST(CarControls, TheShippedBindingsFileIsTheBuiltInSet) {
  // Since an unreadable file falls back to the built-in set, the comparison alone would pass for a
  // missing file. The captured errors tell the two cases apart.
  engine::LogCapture capture;
  const engine::InputBindings shipped =
      game::loadInputBindings(std::filesystem::path(NEON_SOURCE_DIR) / "assets");
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(capture.errors().empty()) << capture.errors().front();
  EXPECT_TRUE(shipped == game::defaultInputBindings());
}

// Two thumbs on the screen with the bindings the game ships: the most recent finger still down
// decides, at once, whichever of them moves or lifts; the touch-position action must agree.
TEST(CarControls, WithTheShippedBindingsTheMostRecentFingerDecides) {
  engine::InputSystem input(game::loadInputBindings(std::filesystem::path(NEON_SOURCE_DIR) / "assets"));
  GameWorld world{{straightLevel("Level 1")}};
  world.services.input = &input;
  world.services.screen.width = 1080;
  world.load();
  Car& car = world.car();

  struct Step {
    const char* what;
    engine::InputEvent event;
    float expected;
  };
  // The first seven rows lift the newer finger first; the C and D rows lift the older one first,
  // which must leave D in charge. D's later move to x = 300 shows that it is still followed.
  const Step steps[] = {
      {"A down on the left", engine::TouchDown{1, {100, 300}}, -1.0f},
      {"B down on the right", engine::TouchDown{2, {900, 300}}, 1.0f},
      {"A moves: B still decides", engine::TouchMove{1, {120, 300}}, 1.0f},
      {"B moves to the left", engine::TouchMove{2, {200, 300}}, -1.0f},
      {"B moves back right", engine::TouchMove{2, {950, 300}}, 1.0f},
      {"B up: A decides at once", engine::TouchUp{2, {950, 300}}, -1.0f},
      {"A up: nothing is held", engine::TouchUp{1, {120, 300}}, 0.0f},
      {"C down on the left", engine::TouchDown{3, {100, 300}}, -1.0f},
      {"D down on the right", engine::TouchDown{4, {900, 300}}, 1.0f},
      {"C, the older, up: D still decides", engine::TouchUp{3, {100, 300}}, 1.0f},
      {"D moves left", engine::TouchMove{4, {300, 300}}, -1.0f},
      {"D up", engine::TouchUp{4, {300, 300}}, 0.0f},
  };
  for (const Step& step : steps) {
    input.handle(step.event);
    EXPECT_EQ(car.inputValue, step.expected) << step.what;
  }
  // A finger left in the list after its release would go on counting as held.
  EXPECT_TRUE(car.fingers.empty());
}

}  // namespace
