// Reaching the screens' controls with keys, a gamepad, the mouse and touch,
// and the pointer shared between the play screen's buttons and steering.
#include "ScreensWorld.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawList.h"
#include "game/level/MapManager.h"
#include "game/ui/LevelButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>

namespace {

using engine::GamepadButton;
using engine::Key;
using game::UIManager;
using testing_support::ScreensWorld;
using Ids = std::set<std::string>;

// Every control a player can move the selection to from where it is, by
// arrows in any direction, the way the keys and the pad move it.
Ids reachable(ScreensWorld& w) {
  engine::UiEventSystem& events = w.events();
  // The walk starts from the first control the event system lists and nowhere else, so a control
  // that arrows from there cannot lead to is missing from the result. With nothing to go to, as in
  // the intro, the result is the empty set.
  const auto start = events.navigableControls();
  Ids seen;
  if (start.empty()) return seen;
  std::vector<engine::Selectable*> open{start.front()};
  while (!open.empty()) {
    engine::Selectable* at = open.back();
    open.pop_back();
    // A name already seen is not walked from again, which is what ends the loop when two controls
    // point at each other. The rows of the level list share the name "levelEntry", so they count
    // as one control here and only the first row taken off the stack is walked on from.
    if (!seen.insert(at->gameObject().name()).second) continue;
    for (auto direction : {engine::MoveDirection::Up, engine::MoveDirection::Down,
                           engine::MoveDirection::Left, engine::MoveDirection::Right})
      if (engine::Selectable* next = events.findNeighbour(*at, direction)) open.push_back(next);
  }
  return seen;
}

// What the event system itself offers as places to go, by name, to hold against what the arrows
// really reach. Rows with the same name fall together in the set, just as they do in reachable(),
// so the two results can be compared directly.
Ids navigable(ScreensWorld& w) {
  Ids ids;
  for (auto* control : w.events().navigableControls()) ids.insert(control->gameObject().name());
  return ids;
}

// Shared by the two cases that show the settings: opened from the menu they stand alone, and
// opened with the pause they are joined to the pause's own buttons.
const Ids kSettings{"masterSlider", "musicSlider", "vhsToggle", "settingsAdChoices", "settingsClose"};

// One screen to bring up and the names it must offer. The world starts in the menu or in a level
// by the menu flag, then open() puts the screen in front. An empty set is a real expectation: the
// screen must offer no control at all.
struct NavCase {
  const char* name;
  bool menu;
  std::function<void(ScreensWorld&)> open;
  Ids controls;
};

// The first set is taken by value, so the insertions change a copy and leave the caller's set
// alone. A name found in both sets is kept once.
Ids with(Ids a, const Ids& b) {
  a.insert(b.begin(), b.end());
  return a;
}

const NavCase kNavCases[] = {
    // Locked, the hard-mode button is a notice: nothing to go to.
    {"Menu",
     true,
     [](ScreensWorld&) {},
     {"menuPlay", "menuLevels", "menuSettings", "menuCredits", "menuRate", "menuQuit"}},
    {"MenuWithHardModeOpen",
     true,
     [](ScreensWorld& w) {
       // The flag is a static of MapManager, not an option of the world, so it is set here before
       // the button is enabled. The expected names are those of the plain menu plus hardButton.
       game::MapManager::hardmodeUnlocked = true;
       w.ui().enableHardButton();
     },
     {"menuPlay", "menuLevels", "menuSettings", "menuCredits", "hardButton", "menuRate", "menuQuit"}},
    {"LevelList",
     true,
     [](ScreensWorld&) { UIManager::openLevelSelect(); },
     {"levelPanelClose", "levelEntry"}},
    {"MenuSettings", true, [](ScreensWorld& w) { w.ui().openConfig(); }, kSettings},
    {"Credits", true, [](ScreensWorld& w) { w.ui().openCredit(); }, {"creditClose"}},
    {"Intro", true, [](ScreensWorld&) { UIManager::introAnim(); }, {}},
    {"Play", false, [](ScreensWorld&) {}, {}},
    {"PauseWithSettings", false, [](ScreensWorld& w) { w.ui().openPause(); },
     with({"pauseResume", "pauseRetry", "pauseMenu", "pauseSettings"}, kSettings)},
    {"Skip", false, [](ScreensWorld& w) { w.ui().openSkip(); }, {"skipAccept", "skipDecline"}},
    {"Tutorial", false, [](ScreensWorld&) { UIManager::openTuto(); }, {"tutoClose"}},
    {"Loading",
     false,
     [](ScreensWorld&) {
       // The level is ended by the car first and the map manager second, without driving it. The
       // world was made with level index 1, and from there these two calls must lead to the
       // loading screen with its next and retry buttons.
       game::Car::endLevel();
       game::MapManager::EndLevel();
     },
     {"loadNext", "loadRetry"}},
    {"End",
     false,
     [](ScreensWorld&) {
       // The index is moved from 1 to 2 before the level is ended. The two calls after it are
       // those of the Loading case, so the index alone makes the end screen come up in place of
       // the loading screen.
       game::MapManager::instance->levelIndex = 2;
       game::Car::endLevel();
       game::MapManager::EndLevel();
     },
     {"endMenu"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. It then prints the case's name where it would otherwise print the raw bytes of the
// struct.
void PrintTo(const NavCase& c, std::ostream* out) {
  *out << c.name;
}

class Navigation : public ::testing::TestWithParam<NavCase> {};

// Two checks against one list. The first fails when a control behind the screen is still offered
// or one of its own is missing. The second fails when a control is offered but no chain of arrows
// gets to it. The world runs half a second before the screen is opened and two seconds after, so
// the controls are read once the screen has had time to come up.
TEST_P(Navigation, ReachesEveryControlOfTheScreenInFrontAndNothingBehindIt) {
  const NavCase& c = GetParam();
  ScreensWorld w({.menu = c.menu, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  c.open(w);
  w.world.seconds(2);
  EXPECT_EQ(navigable(w), c.controls);
  EXPECT_EQ(reachable(w), c.controls);
}

// The case's name becomes the last part of the test's name, so each name in the table must be
// unique and made of letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(EveryScreen, Navigation, ::testing::ValuesIn(kNavCases),
                         [](const ::testing::TestParamInfo<NavCase>& screen) { return screen.param.name; });

// The order the arrows walk each screen: the reading order, row by row.
// Each step is a key and the control it leads to; an entry of the level
// list is named with its row ("levelEntry#2"). A screen laid out anew
// upright has steps of its own for portrait.
using Steps = std::vector<std::pair<Key, std::string>>;
// The walk begins at the control called first and takes the steps in turn, each from where the
// last one ended. A target named twice in a row, such as {Down, "menuQuit"} after {Down,
// "menuQuit"}, says that the arrow stops at the edge and does not wrap round. Empty portraitSteps
// mean that the same steps hold in both orientations.
struct OrderCase {
  const char* name;
  bool menu;
  std::function<void(ScreensWorld&)> open;
  const char* first;
  Steps steps;
  Steps portraitSteps = {};
};

// Rows of the level list all carry the same object name, so the row's sibling index, counted from
// 0, is added: the third row reads "levelEntry#2". A null object gives "(none)", so a lost
// selection or a missing ring shows up as a mismatch in the lists and not as a crash.
std::string controlName(const engine::GameObject* object) {
  if (!object) return "(none)";
  if (object->getComponent<game::LevelButton>())
    return object->name() + "#" + std::to_string(object->getComponent<game::LevelButton>()->siblingIndex());
  return object->name();
}

const OrderCase kOrderCases[] = {
    // Landscape: PLAY across the top, then two columns, then Quit.
    {"Menu",
     true,
     [](ScreensWorld&) {},
     "menuPlay",
     {{Key::Down, "menuLevels"},
      {Key::Right, "menuSettings"},
      {Key::Down, "menuRate"},
      {Key::Left, "menuCredits"},
      {Key::Down, "menuQuit"},
      {Key::Down, "menuQuit"},
      {Key::Up, "menuCredits"},
      {Key::Up, "menuLevels"},
      {Key::Right, "menuSettings"},
      {Key::Up, "menuPlay"},
      {Key::Up, "menuPlay"}},
     // Upright: one column.
     {{Key::Down, "menuLevels"},
      {Key::Down, "menuSettings"},
      {Key::Down, "menuCredits"},
      {Key::Down, "menuRate"},
      {Key::Down, "menuQuit"},
      {Key::Down, "menuQuit"},
      {Key::Right, "menuQuit"},
      {Key::Up, "menuRate"},
      {Key::Up, "menuCredits"},
      {Key::Up, "menuSettings"},
      {Key::Up, "menuLevels"},
      {Key::Up, "menuPlay"},
      {Key::Up, "menuPlay"}}},
    {"Settings",
     true,
     [](ScreensWorld& w) { w.ui().openConfig(); },
     "masterSlider",
     {{Key::Down, "musicSlider"},
      {Key::Down, "vhsToggle"},
      {Key::Down, "settingsClose"},
      {Key::Down, "settingsClose"},
      {Key::Left, "settingsAdChoices"},
      {Key::Right, "settingsClose"},
      {Key::Up, "vhsToggle"},
      {Key::Up, "musicSlider"},
      {Key::Up, "masterSlider"}}},
    {"LevelList",
     true,
     [](ScreensWorld&) { UIManager::openLevelSelect(); },
     "levelPanelClose",
     {{Key::Down, "levelEntry#0"},
      {Key::Down, "levelEntry#1"},
      {Key::Down, "levelEntry#2"},
      {Key::Down, "levelEntry#2"},
      {Key::Right, "levelEntry#2"},
      {Key::Up, "levelEntry#1"},
      {Key::Up, "levelEntry#0"},
      {Key::Up, "levelPanelClose"}}},
    // Landscape: the pause's column beside the settings.
    {"PauseWithSettings",
     false,
     [](ScreensWorld& w) { w.ui().openPause(); },
     "pauseResume",
     {{Key::Down, "pauseRetry"},
      {Key::Down, "pauseMenu"},
      {Key::Down, "pauseSettings"},
      {Key::Up, "pauseMenu"},
      {Key::Up, "pauseRetry"},
      {Key::Up, "pauseResume"},
      {Key::Right, "masterSlider"},
      {Key::Down, "musicSlider"},
      {Key::Down, "vhsToggle"},
      {Key::Down, "settingsClose"},
      {Key::Up, "vhsToggle"}},
     // Upright: a two-by-two grid above the settings.
     {{Key::Right, "pauseRetry"},
      {Key::Down, "pauseSettings"},
      {Key::Left, "pauseMenu"},
      {Key::Up, "pauseResume"},
      {Key::Down, "pauseMenu"},
      {Key::Down, "masterSlider"},
      {Key::Down, "musicSlider"},
      {Key::Down, "vhsToggle"},
      {Key::Down, "settingsClose"},
      {Key::Up, "vhsToggle"}}},
    {"Skip",
     false,
     [](ScreensWorld& w) { w.ui().openSkip(); },
     "skipAccept",
     {{Key::Right, "skipDecline"}, {Key::Right, "skipDecline"}, {Key::Left, "skipAccept"}}},
    {"Loading",
     false,
     [](ScreensWorld&) {
       game::Car::endLevel();
       game::MapManager::EndLevel();
     },
     "loadNext",
     // Side by side along the bottom, under the space view: retry on the left.
     {{Key::Left, "loadRetry"}, {Key::Left, "loadRetry"}, {Key::Right, "loadNext"}}},
    {"Credits",
     true,
     [](ScreensWorld& w) { w.ui().openCredit(); },
     "creditClose",
     {{Key::Down, "creditClose"}}},
    {"Tutorial", false, [](ScreensWorld&) { UIManager::openTuto(); }, "tutoClose", {{Key::Up, "tutoClose"}}},
    {"End",
     false,
     [](ScreensWorld&) {
       game::MapManager::instance->levelIndex = 2;
       game::Car::endLevel();
       game::MapManager::EndLevel();
     },
     "endMenu",
     {{Key::Left, "endMenu"}}},
};

void PrintTo(const OrderCase& c, std::ostream* out) {
  *out << c.name;
}

class NavigationOrder : public ::testing::TestWithParam<OrderCase> {};

// Every case is walked twice, in a fresh world for each orientation. The selection and the ring
// are recorded separately at each step, because the selection may move correctly while the drawing
// marks another control or none.
TEST_P(NavigationOrder, ArrowsFollowTheReadingOrder) {
  const OrderCase& c = GetParam();
  for (const engine::Screen screen : {engine::Screen{1280, 720}, engine::Screen{720, 1280}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    ScreensWorld w({.menu = c.menu, .levelIndex = 1, .screen = screen});
    // The level list's steps need three rows, #0 to #2, with #2 the last one, and this stored
    // progress is set before load() so that the list is built from it.
    w.world.store().setInt("maxLevel", 2);
    w.load();
    w.world.seconds(0.5);
    c.open(w);
    w.world.seconds(2);
    // The start is set by hand, so the walk does not depend on which control, if any, the screen
    // selects when it opens. The tutorial, for one, selects none. Should the name not take, the
    // assertion below stops the case before every later step fails with it.
    w.events().setSelected(w.findDeep(c.first));
    ASSERT_EQ(w.selected(), c.first);
    // Each control reached wears the focus ring, as drawn this frame.
    std::vector<std::string> walked, ringed, expected;
    engine::UiDrawList drawn;
    const bool upright = screen.height > screen.width;
    // The portrait steps are used only when the screen is upright and the case has some. At
    // 720x1280 the menu takes its 13 portrait steps, while the settings, which list none, repeat
    // their landscape steps.
    for (const auto& [key, to] : upright && !c.portraitSteps.empty() ? c.portraitSteps : c.steps) {
      w.key(key);
      walked.push_back(controlName(w.events().selected()));
      engine::gatherUiDrawList(*w.world.session().scene(), screen.width, screen.height, drawn);
      ringed.push_back(controlName(drawn.focused));
      expected.push_back(to);
    }
    // The lists are compared whole, after the walk, so a failure prints the full route taken
    // beside the full route wanted. One wrong turn usually shifts the steps after it, and the
    // first difference is the one to look at.
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(ringed, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, NavigationOrder, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& screen) { return screen.param.name; });

// Quit by every device: a click, a tap, and by keys or pad, where back in
// the menu moves the selection to Quit and Enter or A confirms it.
TEST(Quit, EveryDeviceReachesTheMenusQuit) {
  // Each device is a function that carries out the whole way to Quit, with its own checks in
  // between. The loop below only has to see that no quit was requested before it and that one was
  // requested after it.
  const std::pair<const char*, std::function<void(ScreensWorld&)>> devices[] = {
      {"mouse", [](ScreensWorld& w) { w.click("menuQuit"); }},
      {"touch",
       [](ScreensWorld& w) {
         // Down and up carry the same finger id and the same point, which is what makes the pair a
         // tap on the button.
         const glm::vec2 at = w.centreOf("menuQuit");
         w.send(engine::TouchDown{4, at});
         w.send(engine::TouchUp{4, at});
       }},
      {"keys",
       [](ScreensWorld& w) {
         w.key(Key::Escape);
         EXPECT_EQ(w.selected(), "menuQuit") << "back in the menu goes to Quit";
         EXPECT_FALSE(w.world.services.quitRequested) << "and only goes there";
         w.key(Key::Escape);
         EXPECT_FALSE(w.world.services.quitRequested) << "a second back does not quit either";
         w.key(Key::Enter);
       }},
      {"pad",
       [](ScreensWorld& w) {
         // East is back and South confirms, the pad's counterparts of Escape and Enter in the
         // entry above.
         w.pad(GamepadButton::East);
         EXPECT_EQ(w.selected(), "menuQuit");
         w.pad(GamepadButton::South);
       }},
  };
  for (const auto& [device, press] : devices) {
    SCOPED_TRACE(device);
    // A new world for each device: a quit requested by the device before would otherwise still be
    // set and let the next one pass without doing anything.
    ScreensWorld w;
    w.load();
    w.world.seconds(0.5);
    ASSERT_FALSE(w.world.services.quitRequested);
    press(w);
    EXPECT_TRUE(w.world.services.quitRequested);
  }
}

// A page cannot close itself: the browser's menu has no Quit, and back in
// the bare menu leaves the selection where it is.
TEST(Quit, TheBrowsersMenuHasNone) {
  ScreensWorld w({.quitButton = false});
  w.load();
  w.world.seconds(0.5);
  // The button is hidden, not absent: findDeep still finds the object, and it is its active state
  // in the hierarchy that must be false. A null here would mean that the menu had lost the object
  // altogether.
  engine::GameObject* quit = w.findDeep("menuQuit");
  ASSERT_NE(quit, nullptr);
  EXPECT_FALSE(quit->activeInHierarchy());
  w.key(Key::Escape);
  EXPECT_EQ(w.selected(), "menuPlay");
  // Eight presses are more than the column needs, so the selection must come to rest at its end.
  // From Play the first leads to Levels, the second to Credits, and the other six must leave it
  // there, not move it to the hidden Quit.
  for (int i = 0; i < 8; ++i) w.key(Key::Down);
  EXPECT_EQ(w.selected(), "menuCredits") << "the left column ends at Credits";
  w.key(Key::Enter);
  EXPECT_FALSE(w.world.services.quitRequested);
}

// The mouse wheel over the level list scrolls it, the way the platform
// hands the wheel in: through the input system and the screens' filter.
TEST(Pointer, TheWheelScrollsTheLevelListUnderIt) {
  for (const engine::Screen screen : {engine::Screen{1280, 720}, engine::Screen{720, 1280}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    // Forty levels make the list taller than its view in both orientations. Without that the
    // scroll range would be zero and none of the wheel checks below could show any movement.
    ScreensWorld w({.levels = 40, .screen = screen});
    w.load();
    UIManager::openLevelSelect();
    w.world.seconds(0.5);
    engine::GameObject* scroll = w.findDeep("levelScroll");
    ASSERT_NE(scroll, nullptr);
    auto& view = *scroll->getComponent<engine::ScrollView>();
    ASSERT_GT(view.scrollRange(), 0.0f) << "forty rows do not fit";
    ASSERT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f) << "at the top";
    const glm::vec2 over = w.centreOf("levelScroll");
    w.send(engine::MouseWheel{over, 3.0f});
    const float down = view.verticalNormalizedPosition();
    EXPECT_LT(down, 1.0f) << "towards the player: down the list";
    // The normalized position runs from 1 at the top down to 0 at the bottom, so 1 - down is the
    // share of the range scrolled. Times the range it gives a distance, which must be three wheel
    // steps, within half a unit. With a range of 1000 and a step of 40, the position would be 0.88
    // and the distance 120.
    EXPECT_NEAR((1.0f - down) * view.scrollRange(), 3.0f * view.wheelStep, 0.5f);
    w.send(engine::MouseWheel{over, -1.0f});
    EXPECT_GT(view.verticalNormalizedPosition(), down) << "away: back up";
    // Far more than the list was scrolled by, so the position has to be held at 1 and not run past
    // it. It also puts the list back at the top for the next check.
    w.send(engine::MouseWheel{over, -100.0f});
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f) << "no further than the top";
    w.send(engine::MouseWheel{{2.0f, 2.0f}, 3.0f});
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f) << "a wheel beside the list moves nothing";
  }
}

// Whatever the player does, at most one ring is drawn, and only on the
// selected control where the keys would act on it now (never on a control
// of a screen behind the one in front), and only after a key or pad press.
TEST(FocusRing, IsOnlyEverOnTheSelectedControlOfTheScreenInFront) {
  // Fixed seeds make each run of random input repeatable, so a failure can be replayed from the
  // seed and the step in its message.
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScreensWorld w({.levels = 12});
    w.world.store().setInt("maxLevel", 5);
    w.load();
    std::mt19937 random(seed);
    // Gives a number from 0 to n - 1. The remainder is taken on unsigned values, so it cannot be
    // negative and can be used directly as an index; n must not be zero. The counts passed below
    // have to match the lengths of the arrays they index.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const Key keys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Enter, Key::Escape};
    const GamepadButton buttons[] = {GamepadButton::DpadUp, GamepadButton::DpadDown, GamepadButton::South,
                                     GamepadButton::East};
    engine::UiDrawList drawn;
    // Remembers whether the last press came from the mouse or from a key or the pad. The wheel
    // leaves it as it was, since scrolling is not a press: a ring may stay through a wheel step
    // after a key, but not appear after a click.
    bool pointerLast = false;
    for (int step = 0; step < 400; ++step) {
      // The point is drawn from the generator on every step, even when a key is pressed and it
      // goes unused. The braces fix the order, x before y, so the same seed gives the same points
      // everywhere.
      const glm::vec2 at{static_cast<float>(pick(1280)), static_cast<float>(pick(720))};
      // Of five equal chances, keys get two, and the pad, a click and the wheel get one each.
      switch (pick(5)) {
        case 0:
        case 1:
          w.key(keys[pick(6)]);
          pointerLast = false;
          break;
        case 2:
          w.pad(buttons[pick(4)]);
          pointerLast = false;
          break;
        case 3:
          w.send(engine::MouseButtonDown{engine::MouseButton::Left, at});
          w.send(engine::MouseButtonUp{engine::MouseButton::Left, at});
          pointerLast = true;
          break;
        default:
          w.send(engine::MouseWheel{at, pick(2) ? 1.0f : -1.0f});
          break;
      }
      // One to ten frames pass between inputs, so the checks fall at different moments of a
      // screen's opening or closing, not only once it has come to rest.
      w.world.frames(1 + pick(10));
      engine::gatherUiDrawList(*w.world.session().scene(), 1280, 720, drawn);
      // Rings are counted by their border colour among all the quads drawn, independently of what
      // the draw list reports as focused. That way a second ring is noticed even though focused
      // can name only one object.
      int rings = 0;
      for (const engine::UiQuad& quad : drawn.quads)
        if (quad.borderColor == engine::FocusRing{}.color) ++rings;
      ASSERT_LE(rings, 1) << "step " << step;
      if (!drawn.focused) continue;
      ASSERT_FALSE(pointerLast) << "step " << step << ": a ring after a click";
      ASSERT_EQ(drawn.focused, w.events().selected()) << "step " << step;
      // This local list hides the function of the same name. It holds the controls the event
      // system offers at this moment, so a ring left on a control that a newly opened screen has
      // covered is caught here.
      const auto reachable = w.events().navigableControls();
      const auto* control = drawn.focused->getComponent<engine::Selectable>();
      ASSERT_NE(std::find(reachable.begin(), reachable.end(), control), reachable.end())
          << "step " << step << ": " << drawn.focused->name() << " is not where the keys go";
    }
  }
}

TEST(Keys, MoveThroughTheMenuOpenTheLevelListAndStartALevel) {
  ScreensWorld w;
  w.world.store().setInt("maxLevel", 1);
  w.load();
  EXPECT_EQ(w.selected(), "menuPlay");
  w.key(Key::Down);
  EXPECT_EQ(w.selected(), "menuLevels");
  w.key(Key::Enter);
  w.world.seconds(0.3);
  EXPECT_TRUE(w.activeScreens().count("levelPanel"));
  w.key(Key::Escape);
  w.world.seconds(0.3);
  EXPECT_FALSE(w.activeScreens().count("levelPanel")) << "back closes the list";
  w.key(Key::Enter);  // the selection is still on the list's button
  w.world.seconds(0.3);
  ASSERT_TRUE(w.activeScreens().count("levelPanel"));
  // The menu's buttons behind the list take no input now: the first move
  // starts from the list's own first control, not from the nearest row
  // below the hidden button.
  w.key(Key::Down);
  engine::GameObject* first = w.events().selected();
  ASSERT_NE(first, nullptr);
  // Either the close button or the first row is accepted as the list's first control. What matters
  // is that the move begins inside the list, so that a first press does not land further down.
  EXPECT_TRUE(first->name() == "levelPanelClose" || first == &first->parent()->child(0)) << first->name();
  // Into the list, to the second entry, and in.
  for (int i = 0; i < 6 && w.selected() != "levelEntry"; ++i) w.key(Key::Down);
  ASSERT_EQ(w.selected(), "levelEntry");
  engine::GameObject& list = *w.events().selected()->parent();
  // Heads for the second row from whichever row was reached: from row 0 it goes down, from any
  // later row up. Starting at row 0, a single Down is enough and the loop ends.
  for (int i = 0; i < 3 && w.events().selected() != &list.child(1); ++i)
    w.key(w.events().selected() == &list.child(0) ? Key::Down : Key::Up);
  ASSERT_EQ(w.events().selected(), &list.child(1));
  w.key(Key::Space);
  EXPECT_TRUE(game::MapManager::instance->animating);
  // Level indices count from 0, so the second row starts level 1, the last one that the stored
  // maxLevel of 1 needs to have open.
  EXPECT_EQ(game::MapManager::getCurrentLevelIndex(), 1);
}

// Closing a screen gives the selection back to the control that opened it:
// the next Enter opens that screen again instead of pressing Play.
struct ReturnCase {
  const char* name;
  const char* opener;
  const char* screen;
  std::function<void(ScreensWorld&)> close;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
  *out << c.name;
}

class SelectionReturns : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(SelectionReturns, ToTheOpenerWhenTheScreenCloses) {
  const ReturnCase& c = GetParam();
  ScreensWorld w;
  w.world.store().setInt("maxLevel", 1);
  w.load();
  w.click(c.opener);
  w.world.seconds(0.3);
  ASSERT_TRUE(w.activeScreens().count(c.screen));
  // The selection has to leave the opener first, or finding it there after closing would prove
  // nothing. The credits case also counts on this step: it puts the selection on the close button
  // that its Enter then presses.
  w.key(Key::Down);  // into the screen
  c.close(w);
  w.world.seconds(0.3);
  ASSERT_FALSE(w.activeScreens().count(c.screen));
  EXPECT_EQ(w.selected(), c.opener);
  w.key(Key::Enter);
  w.world.seconds(0.3);
  EXPECT_TRUE(w.activeScreens().count(c.screen)) << "Enter opens it again";
  // Play is the menu's first control and leads to the intro. Had the selection gone back to the
  // start of the menu and not to the opener, the Enter above would have brought up that screen.
  EXPECT_FALSE(w.activeScreens().count("intro")) << "and does not press Play";
}

INSTANTIATE_TEST_SUITE_P(Closing, SelectionReturns,
                         ::testing::Values(ReturnCase{"SettingsByItsButton", "menuSettings", "config",
                                                      [](ScreensWorld& w) { w.click("settingsClose"); }},
                                           ReturnCase{"SettingsByBack", "menuSettings", "config",
                                                      [](ScreensWorld& w) { w.key(Key::Escape); }},
                                           ReturnCase{"CreditsByEnter", "menuCredits", "credit",
                                                      [](ScreensWorld& w) {
                                                        w.key(Key::Enter);
                                                      }},  // on its one button
                                           ReturnCase{"LevelListByItsButton", "menuLevels", "levelPanel",
                                                      [](ScreensWorld& w) { w.click("levelPanelClose"); }}),
                         [](const ::testing::TestParamInfo<ReturnCase>& c) { return c.param.name; });

TEST(SelectionReturns, TheSettingsClosedBesideThePauseHandItToResume) {
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  // Escape opens the pause together with the settings, so no button of the menu or the pause
  // opened them. When they close with the pause still up, the selection goes to the pause's first
  // button.
  w.key(Key::Escape);
  w.world.seconds(0.3);
  w.click("settingsClose");
  w.world.seconds(0.3);
  ASSERT_EQ(w.activeScreens(), (std::set<std::string>{"pause"}));
  EXPECT_EQ(w.selected(), "pauseResume");
}

// The tutorial sets no selection; Enter or the pad's A still takes the
// player on, as its one button says.
TEST(Keys, EnterOrPadAClosesTheTutorialThatSetsNoSelection) {
  // Each device gets its own world, since closing the tutorial is the very thing tested. The car
  // must be paused before the press and running after it, so the button's effect on the game is
  // checked along with the hidden screen.
  for (const bool pad : {false, true}) {
    ScreensWorld w({.menu = false, .levelIndex = 0});
    w.load();
    w.world.seconds(0.5);
    UIManager::openTuto();
    w.world.seconds(0.5);
    ASSERT_TRUE(w.world.car().paused);
    if (pad)
      w.pad(engine::GamepadButton::South);
    else
      w.key(Key::Enter);
    w.world.seconds(0.5);
    EXPECT_FALSE(w.ui().tutoUI->gameObject().activeSelf()) << (pad ? "pad A" : "Enter");
    EXPECT_FALSE(w.world.car().paused);
  }
}

TEST(Gamepad, PausesChangesASettingAndResumes) {
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  w.pad(GamepadButton::Start);
  w.world.seconds(0.3);
  ASSERT_TRUE(w.world.car().paused);
  EXPECT_EQ(w.selected(), "pauseResume");
  // Across to the settings beside the pause, down to the music slider and
  // one step down.
  w.pad(GamepadButton::DpadRight);
  EXPECT_EQ(w.selected(), "masterSlider");
  for (int i = 0; i < 8 && w.selected() != "musicSlider"; ++i) w.pad(GamepadButton::DpadDown);
  ASSERT_EQ(w.selected(), "musicSlider");
  // On a slider, left and right change the value and do not move the selection. The stored volume
  // must then read 0.9. The fallback of -1 cannot be taken for it, so a change that was never
  // stored fails as well.
  w.pad(GamepadButton::DpadLeft);
  EXPECT_NEAR(w.world.store().getFloat("maxMusicVolume", -1.0f), 0.9f, 1e-5f);
  w.pad(GamepadButton::East);
  w.world.seconds(0.3);
  EXPECT_FALSE(w.world.car().paused) << "back resumes";
  EXPECT_EQ(w.activeScreens(), (std::set<std::string>{"game"}));
}

TEST(Keys, EscapePausesWhileDrivingAndArrowsStillSteer) {
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  // Only the key's press is sent, because the steering has to be read while the arrow is still
  // held. Its release follows before Escape, so the car is not left steering into the pause.
  w.send(engine::KeyDown{Key::Left});
  EXPECT_EQ(w.world.car().inputValue, -1.0f) << "no control to move to: the arrow steers";
  w.send(engine::KeyUp{Key::Left});
  w.key(Key::Escape);
  w.world.seconds(0.3);
  EXPECT_TRUE(w.world.car().paused);
  EXPECT_TRUE(w.activeScreens().count("pause"));
  w.key(Key::Escape);
  w.world.seconds(0.3);
  EXPECT_FALSE(w.world.car().paused);
  w.key(Key::Tab);
  w.world.seconds(0.3);
  EXPECT_TRUE(w.activeScreens().count("skip")) << "the skip key offers the skip";
}

TEST(Pointer, APressOnThePauseButtonPausesWithoutSteering) {
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  const glm::vec2 pause = w.centreOf("pauseButton");
  ASSERT_GT(pause.x, 640.0f) << "on the right half, where a press would steer right";
  w.send(engine::MouseButtonDown{engine::MouseButton::Left, pause});
  // Read between press and release: the button must keep the press from the steering at once,
  // while the pause itself only comes with the release.
  EXPECT_EQ(w.world.car().inputValue, 0.0f);
  EXPECT_FALSE(w.world.car().touching);
  w.send(engine::MouseButtonUp{engine::MouseButton::Left, pause});
  EXPECT_TRUE(w.world.car().paused);
  EXPECT_TRUE(w.activeScreens().count("pause"));

  w.world.seconds(0.3);
  w.ui().closePause();
  w.world.seconds(0.3);
  w.send(engine::TouchDown{7, pause});
  EXPECT_EQ(w.world.car().inputValue, 0.0f) << "nor does a finger on it";
  w.send(engine::TouchUp{7, pause});
  EXPECT_TRUE(w.world.car().paused);

  w.world.seconds(0.3);
  w.ui().closePause();
  w.world.seconds(0.3);
  w.send(engine::TouchDown{8, {1000.0f, 500.0f}});
  // The point (1000, 500) lies on the right half of the 1280 wide screen and on no button, so the
  // finger steers fully right, with a value of 1.
  EXPECT_EQ(w.world.car().inputValue, 1.0f) << "a finger on the road steers";
  // A touch belongs to what it went down on. This finger began on the road, so neither sliding it
  // onto the pause button nor lifting it there may count as a press of that button.
  w.send(engine::TouchMove{8, pause});
  EXPECT_FALSE(w.world.car().paused) << "sliding onto the button does not press it";
  w.send(engine::TouchUp{8, pause});
  EXPECT_FALSE(w.world.car().paused);
}

TEST(Trace, NamesEveryScreenShownAndHiddenAndEveryControlThePlayerUses) {
  ScreensWorld w;
  w.load();
  w.click("menuSettings");
  w.world.seconds(0.3);
  w.ui().closeConfig();
  w.world.seconds(0.3);
  std::vector<std::string> screens;
  for (const auto& line : w.world.traced("screen"))
    screens.push_back(line["screen"].get<std::string>() + " " + line["event"].get<std::string>());
  // The order matters as much as the names. Loading the menu hides the game's screen and then
  // shows the menu. There is no "menu hidden" line when the settings open, since the menu stays
  // shown behind them.
  EXPECT_EQ(screens,
            (std::vector<std::string>{"game hidden", "menu shown", "config shown", "config hidden"}));
  const auto controls = w.world.traced("ui");
  ASSERT_FALSE(controls.empty());
  EXPECT_EQ(controls[0]["control"], "menuSettings");
  EXPECT_EQ(controls[0]["event"], "pressed");
}

TEST(Trace, ALevelEntryPressedSaysWhichLevel) {
  ScreensWorld w;
  w.world.store().setInt("maxLevel", 2);
  w.load();
  w.ui().openLevelSelect();
  w.world.seconds(0.3);
  engine::GameObject* list = w.findDeep("levelList");
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->childCount(), 3u);
  // The rows share one name, so a click by name could not say which row is meant. The third row is
  // found as a child of the list, and the press goes to the centre of its rectangle on the screen.
  const engine::UiRect r = engine::uiScreenRect(list->child(2), w.world.services.screen);
  w.send(engine::MouseButtonDown{engine::MouseButton::Left, {r.centerX(), r.centerY()}});
  w.send(engine::MouseButtonUp{engine::MouseButton::Left, {r.centerX(), r.centerY()}});
  const auto controls = w.world.traced("ui");
  ASSERT_FALSE(controls.empty());
  EXPECT_EQ(controls.back()["control"], "levelEntry");
  // The trace counts levels from 1, as the player does, while the rows count from 0: child 2 is
  // level 3. The last line is read, because the press was the last thing to happen.
  EXPECT_EQ(controls.back()["level"], 3);
}

}  // namespace
