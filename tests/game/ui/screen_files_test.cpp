// Every screen file loads without a fault and holds the controls the game
// wires up, with the structure the screen manager relies on.
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/AutoScroll.h"
#include "game/ui/LevelButton.h"
#include "game/ui/ScreenWidgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The screens read with the game's own widgets, as the game reads them.
engine::UiLayoutContext screenContext() {
  // Built anew for each load. Without the registration a file that names one of the game's widgets
  // does not load at all, as a test below shows with the credits.
  engine::UiLayoutContext context;
  game::registerScreenWidgets(context.widgets);
  return context;
}

using engine::GameObject;

// What one file must hold, as ids sorted by the component each is checked for: a Button, a Label
// or a RectLayout. The root id names the file's top object and also serves as the test's name.
struct ScreenFile {
  std::string file;
  std::string root;
  std::vector<std::string> buttons;
  std::vector<std::string> labels;
  std::vector<std::string> rects;
};

const std::vector<ScreenFile> kFiles = {
    {"play.json",
     "gameUI",
     {"pauseButton", "skipButton"},
     {"playLevelName", "playCubes"},
     {"meterBorder", "negativeMeter", "negativeMask", "positiveMeter", "positiveMask", "cursorMeter",
      "barMeter"}},
    {"menu.json",
     "menuUI",
     {"menuPlay", "menuLevels", "menuSettings", "menuCredits", "hardButton", "menuRate", "levelPanelClose"},
     {},
     {"levelList"}},
    {"pause.json", "pauseUI", {"pauseResume", "pauseRetry", "pauseMenu", "pauseSettings"}, {}, {}},
    {"settings.json", "configUI", {"settingsClose"}, {}, {}},
    {"skip.json", "skipUI", {"skipAccept", "skipDecline"}, {}, {}},
    {"loading.json", "loadUI", {"loadNext", "loadRetry"}, {"loadCubes", "loadLevelName"}, {}},
    {"end.json", "endUI", {"endMenu"}, {}, {"endNormal", "endHard", "endSkipped"}},
    {"credits.json", "creditUI", {"creditClose"}, {}, {}},
    {"intro.json", "introUI", {}, {}, {}},
    {"tutorial.json",
     "tutoUI",
     {"tutoClose"},
     {},
     {"tutoPage0", "tutoTouch", "tutoMouse", "tutoKeys", "tutoPad"}},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ScreenFile& file, std::ostream* out) {
  *out << file.file;
}

class ScreenFiles : public ::testing::TestWithParam<ScreenFile> {
 protected:
  // The order of these two members matters: the scene is given the services when it is
  // constructed, so they have to be declared, and so constructed, before it. They are also
  // destroyed after it.
  engine::Services services;
  engine::Scene scene{"UI", services};
};

TEST_P(ScreenFiles, LoadAndHoldTheirControls) {
  const ScreenFile& expected = GetParam();
  GameObject& parent = scene.createObject("UI");
  engine::UiLayout layout = engine::UiLayout::load(
      std::string(NEON_SOURCE_DIR) + "/assets/ui/" + expected.file, parent, screenContext());
  // The loader reports a fault through ok() and error(), so its message is printed and the test
  // stops before it touches the root or looks up an id.
  ASSERT_TRUE(layout.ok()) << layout.error();
  GameObject* root = layout.root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root, layout.object(expected.root));
  ASSERT_NE(root->getComponent<engine::CanvasGroup>(), nullptr);
  // Only the play screen and the menu start active and fully opaque. Every other screen has to
  // start both inactive and with an alpha of 0; one of the two without the other fails.
  const bool startsShown = expected.root == "gameUI" || expected.root == "menuUI";
  EXPECT_EQ(root->activeSelf(), startsShown);
  EXPECT_EQ(root->getComponent<engine::CanvasGroup>()->alpha, startsShown ? 1.0f : 0.0f);
  for (const auto& id : expected.buttons) {
    GameObject* object = layout.object(id);
    // An assertion and not an expectation, because the next line goes through the pointer. The id
    // is printed with it, as one loop checks many controls.
    ASSERT_NE(object, nullptr) << id;
    EXPECT_NE(object->getComponent<engine::Button>(), nullptr) << id;
  }
  for (const auto& id : expected.labels) {
    GameObject* object = layout.object(id);
    ASSERT_NE(object, nullptr) << id;
    EXPECT_NE(object->getComponent<engine::Label>(), nullptr) << id;
  }
  for (const auto& id : expected.rects) {
    GameObject* object = layout.object(id);
    ASSERT_NE(object, nullptr) << id;
    EXPECT_NE(object->getComponent<engine::RectLayout>(), nullptr) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenFiles, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<ScreenFile>& screen) {
                           // The root's id is used and not the file's name, because GoogleTest
                           // does not allow the dot of "menu.json" in a test's name.
                           return screen.param.root;
                         });

class ScreenStructure : public ::testing::Test {
 protected:
  engine::UiLayout load(const std::string& file) {
    return engine::UiLayout::load(std::string(NEON_SOURCE_DIR) + "/assets/ui/" + file, parent,
                                  screenContext());
  }
  engine::Services services;
  engine::Scene scene{"UI", services};
  // Refers to an object that the scene owns, so it must stay declared after the scene. Every file
  // a test loads is placed under it, which lets one test load two files.
  GameObject& parent = scene.createObject("UI");
};

// The child orders of the menu, the end screen and the tutorial are checked
// with the level objects' in tests/game/scenes/child_orders_test.cpp.
TEST_F(ScreenStructure, TheMenuHoldsTheLevelPanelWithAnEmptyList) {
  engine::UiLayout menu = load("menu.json");
  ASSERT_TRUE(menu.ok()) << menu.error();
  ASSERT_NE(menu.object("levelPanel"), nullptr);
  GameObject& panel = *menu.object("levelPanel");
  ASSERT_NE(panel.getComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_FALSE(panel.activeSelf());
  // The file leaves the list empty, because its rows are made from the "levelEntry" template while
  // the game runs. A row written into the file would come on top of those.
  EXPECT_EQ(menu.object("levelList")->childCount(), 0u);
  EXPECT_NE(menu.object("levelScroll")->getComponent<engine::ScrollView>(), nullptr);
  ASSERT_TRUE(menu.hasTemplate("levelEntry"));
  // Makes one row inside the list, as a child of it. Its labels are then looked up through the
  // returned entry, not the menu, so they are the ones that belong to this copy.
  engine::UiControls entry = menu.instantiate("levelEntry", *menu.object("levelList"));
  ASSERT_NE(entry.root, nullptr);
  EXPECT_NE(entry.root->getComponent<engine::Button>(), nullptr);
  EXPECT_NE(entry.find("entryName")->getComponent<engine::Label>(), nullptr);
  EXPECT_NE(entry.find("entryCubes")->getComponent<engine::Label>(), nullptr);
  EXPECT_GE(entry.root->getComponent<engine::RectLayout>()->size().y, 140.0f) << "a row a thumb can hit";
  // The hard-mode button shows its mode on a label of its own or a child's.
  EXPECT_NE(menu.object("hardButton")->getComponentInChildren<engine::Label>(true), nullptr);
}

// The game's own widgets are written in the files; the layout reader knows
// them only through the game's registration.
TEST_F(ScreenStructure, TheLevelEntryAndTheCreditsCarryTheGamesWidgets) {
  engine::UiLayout menu = load("menu.json");
  ASSERT_TRUE(menu.ok()) << menu.error();
  engine::UiControls entry = menu.instantiate("levelEntry", *menu.object("levelList"));
  ASSERT_NE(entry.root, nullptr);
  auto* button = entry.root->getComponent<game::LevelButton>();
  ASSERT_NE(button, nullptr);
  // The pointers themselves are compared: each row's widget must be tied to the labels of its own
  // copy. If it held those of the template or of another row, it would write its level's name in
  // the wrong place.
  EXPECT_EQ(button->nameText, entry.find("entryName")->getComponent<engine::Label>());
  EXPECT_EQ(button->cubesText, entry.find("entryCubes")->getComponent<engine::Label>());
  EXPECT_TRUE(entry.root->getComponent<engine::Button>()->onClick) << "a press starts the entry's level";

  engine::UiLayout credits = load("credits.json");
  ASSERT_TRUE(credits.ok()) << credits.error();
  auto* scroll = credits.object("creditScroll")->getComponent<game::AutoScroll>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->scrollSpeed, game::AutoScroll::kDefaultScrollSpeed);

  // The load below is meant to fail, and the log is captured while it does.
  engine::LogCapture log;
  // The empty context knows none of the game's widgets, so reading the same file must fail. The
  // error has to give the path to the widget inside the file and its name, which is enough to find
  // the entry at fault.
  engine::UiLayout unregistered =
      engine::UiLayout::load(std::string(NEON_SOURCE_DIR) + "/assets/ui/credits.json", parent, {});
  EXPECT_FALSE(unregistered.ok());
  EXPECT_NE(unregistered.error().find("/widgets/AutoScroll: no widget named 'AutoScroll'"), std::string::npos)
      << unregistered.error();
}

TEST_F(ScreenStructure, TheTutorialsPageZeroTeachesEveryDevice) {
  engine::UiLayout tutorial = load("tutorial.json");
  ASSERT_TRUE(tutorial.ok()) << tutorial.error();
  ASSERT_NE(tutorial.object("tutoPage0"), nullptr);
  GameObject& page = *tutorial.object("tutoPage0");
  for (const char* id : {"tutoTouch", "tutoMouse", "tutoKeys", "tutoPad"})
    EXPECT_EQ(tutorial.object(id)->parent(), &page) << id;
  // The keys and the pad have no button on the screen to show: their parts
  // name the pause and the skip shortcut.
  const std::pair<const char*, std::vector<std::string>> taught[] = {{"tutoKeys", {"Escape", "Tab"}},
                                                                     {"tutoPad", {"Start", "Y"}}};
  for (const auto& [id, words] : taught) {
    // The texts of all the labels in the part are joined, each followed by a space, so it does not
    // matter which label holds a word.
    std::string text;
    for (const auto* label : tutorial.object(id)->getComponentsInChildren<engine::Label>(true))
      text += label->text + " ";
    // A word must have a space on both sides, so the "Y" of the pad is not found inside a word
    // such as "You". It follows that a taught word cannot be the very first of the joined text,
    // nor have punctuation directly after it.
    for (const std::string& word : words)
      EXPECT_NE(text.find(" " + word + " "), std::string::npos) << id << " names " << word << ": " << text;
  }
}

TEST_F(ScreenStructure, TheSettingsHoldTwoSlidersAndAToggle) {
  engine::UiLayout settings = load("settings.json");
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_NE(settings.object("masterSlider")->getComponent<engine::Slider>(), nullptr);
  EXPECT_NE(settings.object("musicSlider")->getComponent<engine::Slider>(), nullptr);
  EXPECT_NE(settings.object("vhsToggle")->getComponent<engine::Toggle>(), nullptr);
}

TEST_F(ScreenStructure, ThePlayScreenCatchesPressesOnlyOnItsButtons) {
  engine::UiLayout play = load("play.json");
  ASSERT_TRUE(play.ok()) << play.error();
  EXPECT_NE(play.gradient("steering").keys.size(), 0u);
  // Held in a std::function because a lambda has no name of its own to call, and this one calls
  // itself for each child. It captures by reference, so it must not outlive the variable it is
  // stored in.
  std::function<void(const GameObject&)> check = [&](const GameObject& object) {
    const auto* image = object.getComponent<engine::UiImage>();
    const bool isButton = object.getComponent<engine::Button>() != nullptr;
    // Images on a button may catch presses, since that is how the button is pressed. Any other
    // image that did so would take the press away from the steering, so the whole tree is checked
    // from the root down, whatever the depth.
    if (image && !isButton) {
      EXPECT_FALSE(image->raycastTarget) << object.name() << " would keep presses from steering";
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) check(object.child(i));
  };
  check(*play.root());
}

}  // namespace
