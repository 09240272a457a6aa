// The level list, the steering meter, the credits' auto-scroll, the play
// screen's level name and cube count, and the settings the screens store.
#include "ScreensWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicManager.h"
#include "game/level/MapManager.h"
#include "game/render/VHSFeature.h"
#include "game/ui/AutoScroll.h"
#include "game/ui/LevelButton.h"
#include "game/ui/LevelSelect.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using game::UIManager;
using testing_support::ScreensWorld;

// One row of the level list as the player would read it, copied out of the labels so that a later
// reopening of the list cannot change it.
struct Entry {
  std::string name, cubes;
  glm::vec4 color;
};

// Reads the labels as they stand, without opening or refreshing anything, so stale texts come back
// stale. Rows follow the order of the list's children, which makes the index the zero-based level
// index. A child without a LevelButton would be a null dereference here.
std::vector<Entry> entries(ScreensWorld& w) {
  std::vector<Entry> out;
  engine::GameObject& list = game::LevelSelect::instance->gameObject();
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    auto* entry = list.child(i).getComponent<game::LevelButton>();
    out.push_back({entry->nameText->text, entry->cubesText->text, entry->cubesText->color});
  }
  (void)w;
  return out;
}

// Entries rewrite their texts only when they are enabled, so the list has to go off and on again
// before changes in the store show. The 0.3 s lets the closing fade finish before the list is
// opened again.
void reopen(ScreensWorld& w) {
  UIManager::closeLevelSelect();
  w.world.seconds(0.3);
  UIManager::openLevelSelect();
  w.world.frames(1);
}

// Scrolled to its end, the list shows its last entry whole, in both
// orientations: the list is as long as its rows.
TEST(LevelList, ScrolledToTheEndShowsTheLastOfFortyEntries) {
  // One landscape and one portrait size, each in a fresh world.
  for (const engine::Screen screen : {engine::Screen{1280, 720}, engine::Screen{390, 844}}) {
    ScreensWorld w({.levels = 40, .screen = screen});
    w.load();
    UIManager::openLevelSelect();
    w.world.seconds(0.3);
    engine::GameObject& list = game::LevelSelect::instance->gameObject();
    ASSERT_EQ(list.childCount(), 40u);
    // The list is the scrolled content; the view that clips it is its parent.
    auto* view = list.parent()->getComponent<engine::ScrollView>();
    ASSERT_NE(view, nullptr);
    // Zero is the bottom end of the scroll range and one is the top. The frame that follows lets
    // the new position take effect before the rectangles are measured.
    view->setVerticalNormalizedPosition(0.0f);
    w.world.frames(1);
    const engine::UiRect shown = engine::uiScreenRect(*list.parent(), w.world.services.screen);
    const engine::UiRect last = engine::uiScreenRect(list.child(39), w.world.services.screen);
    EXPECT_GE(last.y, shown.y) << screen.width << "x" << screen.height;
    // Half a pixel of slack absorbs rounding in the layout.
    EXPECT_LE(last.bottom(), shown.bottom() + 0.5f) << screen.width << "x" << screen.height;
  }
}

TEST(LevelList, ShowsEachLevelsNameAndCountOrAQuestionMarkWhileLocked) {
  ScreensWorld w({.levels = 4});
  // Emptied before the load, so the fourth level has no cubes at all; its row is checked further
  // down, once it is unlocked.
  w.world.settings.levels[3].dataCubes = {};
  w.load();
  UIManager::openLevelSelect();
  auto list = entries(w);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].name, "Level 1");
  EXPECT_EQ(list[0].cubes, "0/3");
  EXPECT_EQ(list[0].color, game::LevelButton::kWhite);
  // With no maxLevel stored only index 0 is open, and a locked row hides its count as well as its
  // name.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(list[i].name, "?");
    EXPECT_EQ(list[i].cubes, "");
  }
  // As tall as its column: four rows a thumb can hit and the gaps between.
  EXPECT_EQ(game::LevelSelect::instance->gameObject().getComponent<engine::RectLayout>()->size().y,
            4 * 150.0f + 3 * 28.0f);

  // Progress made while the list is shown appears when it opens again.
  w.world.store().setInt("maxLevel", 3);
  w.world.store().setInt("datacubes-0", 3);
  w.world.store().setInt("datacubes-1", 2);
  // Hard mode keeps its counts under keys of its own. This 1 must stay out of the normal list,
  // which reads 3/3 for the same level, and appears only after the mode is switched.
  w.world.store().setInt("datacubes-hard-0", 1);
  EXPECT_EQ(entries(w)[1].name, "?") << "texts change only when an entry is enabled";
  reopen(w);
  list = entries(w);
  ASSERT_EQ(list.size(), 4u) << "no new entries";
  EXPECT_EQ(list[0].cubes, "3/3");
  EXPECT_EQ(list[0].color, (glm::vec4{1.0f, 0.78f, 0.0f, 1.0f})) << "gold for every cube";
  EXPECT_EQ(list[1].cubes, "2/3");
  EXPECT_EQ(list[1].color, game::LevelButton::kWhite);
  EXPECT_EQ(list[3].name, "Level 4");
  EXPECT_EQ(list[3].cubes, "0/0");
  EXPECT_EQ(list[3].color, game::LevelButton::kGold) << "nothing of nothing is all";

  game::MapManager::hardmode = true;
  reopen(w);
  list = entries(w);
  EXPECT_EQ(list[0].name, "Hard 1");
  EXPECT_EQ(list[0].cubes, "1/3");
  // The stored maxLevel of 3 opens the rows in hard mode too.
  EXPECT_EQ(list[2].name, "Hard 3");
}

// A damaged or edited save may hold any count: the list shows what the level can hold.
TEST(LevelList, ACountFromTheStoreShowsOnlyWhatTheLevelCanHold) {
  struct Stored {
    int cubes;
    const char* shown;
    bool gold;
  };
  // The stored count is clamped to the range from zero to the level's own three cubes: 99 reads
  // 3/3 and turns gold, -3 reads 0/3 and stays white. The two integer limits check that the
  // clamping itself does not overflow.
  const Stored kStored[] = {{2, "2/3", false},  {3, "3/3", true},         {99, "3/3", true},
                            {-3, "0/3", false}, {INT32_MAX, "3/3", true}, {INT32_MIN, "0/3", false}};
  ScreensWorld w({.levels = 2});
  w.world.settings.levels[1].dataCubes = {};
  w.load();
  // Opens the second row as well; while locked it would show an empty count instead of 0/0.
  w.world.store().setInt("maxLevel", 1);
  UIManager::openLevelSelect();
  w.world.frames(1);
  for (const Stored& stored : kStored) {
    w.world.store().setInt("datacubes-0", stored.cubes);
    w.world.store().setInt("datacubes-1", stored.cubes);
    reopen(w);
    const auto list = entries(w);
    EXPECT_EQ(list[0].cubes, stored.shown) << stored.cubes;
    EXPECT_EQ(list[0].color, stored.gold ? game::LevelButton::kGold : game::LevelButton::kWhite)
        << stored.cubes;
    EXPECT_EQ(list[1].cubes, "0/0") << "a level without cubes holds none: " << stored.cubes;
  }

  w.world.store().setInt("maxLevel", -5);
  reopen(w);
  EXPECT_EQ(entries(w)[0].name, "Level 1") << "the first level is always open";
  EXPECT_EQ(entries(w)[1].name, "?");
  game::LevelSelect::instance->gameObject().child(0).getComponent<engine::Button>()->press();
  EXPECT_TRUE(game::MapManager::instance->animating) << "and starts";
}

TEST(LevelList, ALockedEntryStartsNothingAndAnOpenOneStartsItsLevel) {
  ScreensWorld w;
  w.load();
  UIManager::openLevelSelect();
  w.world.frames(1);
  engine::GameObject& list = game::LevelSelect::instance->gameObject();
  list.child(2).getComponent<engine::Button>()->press();
  EXPECT_FALSE(game::MapManager::instance->animating);
  w.world.store().setInt("maxLevel", 2);
  // The list was not reopened after the store changed, so this passes only if the lock is checked
  // at the press and not remembered from when the row was enabled.
  list.child(2).getComponent<engine::Button>()->press();
  EXPECT_TRUE(game::MapManager::instance->animating);
  EXPECT_EQ(game::MapManager::getCurrentLevelIndex(), 2);
}

TEST(SteeringMeter, SizesFromTheUiWidthAndFollowsTheSteering) {
  ScreensWorld w;
  w.load();
  UIManager& ui = w.ui();
  EXPECT_EQ(ui.size, (glm::vec2{1920.0f, 1080.0f})) << "the canvas of a 1280x720 screen";
  // Round numbers for the sums below: half the meter is 1000 * 0.3 = 300 wide, so the border is
  // 600 and a steering of 0.5 puts the cursor at 150.
  ui.size = {1000.0f, 600.0f};
  ui.maxLandscape = 0.3f;
  ui.maxPortrait = 0.2f;
  ui.layoutSteeringMeter();
  UIManager::setSteering(0.5f);
  EXPECT_EQ(ui.cursorMeter->anchoredPosition(), (glm::vec2{150.0f, 0.0f}));
  EXPECT_EQ(ui.meterBorder->size().x, 600.0f);
  EXPECT_EQ(ui.negativeMeter->size().x, 300.0f);
  EXPECT_EQ(ui.positiveMeter->size().x, 300.0f);
  auto& bar = *ui.barMeter->gameObject().getComponent<engine::RectLayout>();
  EXPECT_EQ(bar.size(), (glm::vec2{300.0f, 40.0f}));
  // The bar keeps its full 300 width and shows the steering through its horizontal scale, so a
  // negative value flips it to the other side.
  EXPECT_EQ(bar.scale(), (glm::vec2{0.5f, 1.0f}));
  EXPECT_EQ(ui.barMeter->color, ui.SteeringGradient.evaluate(0.5f));

  UIManager::setSteering(0.0f);
  EXPECT_EQ(bar.scale().x, 0.0f);
  EXPECT_EQ(ui.cursorMeter->anchoredPosition(), (glm::vec2{0.0f, 0.0f}));
  EXPECT_EQ(ui.barMeter->color, ui.SteeringGradient.evaluate(0.0f));
  UIManager::setSteering(-1.0f);
  EXPECT_EQ(bar.scale().x, -1.0f) << "mirrored to the left";
  EXPECT_EQ(ui.cursorMeter->anchoredPosition(), (glm::vec2{-300.0f, 0.0f}));
  // The gradient is read by the size of the steering, not its sign: full left takes the colour at
  // 1.
  EXPECT_EQ(ui.barMeter->color, ui.SteeringGradient.evaluate(1.0f));

  // A square screen is not landscape; the widths keep their first sizes.
  w.world.services.screen = {800, 800};
  EXPECT_EQ(UIManager::getMax(), 0.2f);
  UIManager::setSteering(0.5f);
  // The cursor reads the limit on each call, 0.5 * 1000 * 0.2 = 100, while the border changes only
  // when layoutSteeringMeter runs, which it has not since.
  EXPECT_EQ(ui.cursorMeter->anchoredPosition(), (glm::vec2{100.0f, 0.0f}));
  EXPECT_EQ(ui.meterBorder->size().x, 600.0f);
}

TEST(AutoScroll, RunsTopToBottomAndPastItThenJumpsBackToTheTop) {
  // A bare scene is enough here, and it gives the test full control of the frame time.
  engine::Services services;
  engine::Scene scene("Credits", services);
  engine::GameObject& view = scene.createObject("View");
  auto& scroll = view.addComponent<engine::ScrollView>();
  engine::GameObject& content = scene.createObject("Content", &view);
  scroll.content = &content.addComponent<engine::RectLayout>();
  auto& autoScroll = view.addComponent<game::AutoScroll>();
  scene.begin();
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      // Fixed steps of 0.1 s make 50 frames five seconds, in which the position advances by 0.5.
      services.time.deltaTime = 0.1f;
      scene.frameUpdate();
    }
  };
  run(50);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4f);
  run(50);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-4f);
  run(100);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), -1.0f, 1e-4f);
  // The position counts up from the top while the view's value is one minus it, so 2.0 here
  // matches -1 there.
  EXPECT_NEAR(autoScroll.currentScrollPos, 2.0f, 1e-4f);
  while (autoScroll.currentScrollPos > 1.5f) run(1);
  // Exact equality holds because the position is set to zero, not reduced by the length of the
  // run.
  EXPECT_EQ(autoScroll.currentScrollPos, 0.0f) << "the excess is dropped";
  EXPECT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
}

TEST(PlayScreen, ShowsTheLevelAndTheCubesSoFarAndDropsThemOnRespawn) {
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  auto text = [&](const char* id) { return w.findDeep(id)->getComponent<engine::Label>()->text; };
  EXPECT_EQ(text("playLevelName"), "Level 2");
  EXPECT_EQ(text("playCubes"), "0/3");
  // The car has to reach two cubes by driving; the limit of ten seconds at 60 frames each ends the
  // loop if it never does.
  for (int frame = 0; frame < 60 * 10 && game::DataCube::numberCollected < 2; ++frame) w.world.frames(1);
  ASSERT_EQ(game::DataCube::numberCollected, 2);
  // The label follows the count on the next frame, not at the moment of collection.
  w.world.frames(1);
  EXPECT_EQ(text("playCubes"), "2/3");
  game::MapManager::failed();
  w.world.frames(1);
  EXPECT_EQ(text("playCubes"), "0/3");
}

TEST(Settings, TheSlidersAndToggleShowAndStoreTheSettings) {
  ScreensWorld w;
  // Stored before the load, because the managers take their starting values from the store then.
  w.world.store().setFloat("maxMusicVolume", 0.5f);
  w.world.store().setInt("vhs", 2);
  w.load();
  game::MusicManager& music = *game::MusicManager::instance;
  // The slider's range is scaled by 0.2 on its way to the music volume: 0.5 gives 0.1, and 0.8
  // below gives 0.16.
  EXPECT_FLOAT_EQ(music.maxMusicVol, 0.1f);
  EXPECT_FALSE(game::VHSFeature::isEnabled) << "only a stored 1 is on";
  w.ui().openConfig();
  EXPECT_FLOAT_EQ(music.musicSlider->value(), 0.5f);
  EXPECT_FLOAT_EQ(music.masterSlider->value(), 1.0f);
  EXPECT_FALSE(music.vhsSFX->isOn());
  // Opening the settings sets the toggle to off, and that change writes 0 over the stored 2.
  EXPECT_EQ(w.world.store().getInt("vhs", -1), 0) << "the toggle's change told the manager";
  music.masterSlider->setValue(0.3f);
  EXPECT_FLOAT_EQ(w.world.store().getFloat("masterVolume", -1.0f), 0.3f);
  music.vhsSFX->setIsOn(true);
  EXPECT_EQ(w.world.store().getInt("vhs", -1), 1);
  music.musicSlider->setValue(0.8f);
  EXPECT_FLOAT_EQ(music.maxMusicVol, 0.16f);
  w.ui().closeConfig();
  w.world.seconds(0.5);
  // Moves the slider without telling the manager, so the 0.8 seen after reopening can only come
  // from the setting itself.
  music.musicSlider->setValueWithoutNotify(0.0f);
  w.ui().openConfig();
  EXPECT_FLOAT_EQ(music.musicSlider->value(), 0.8f);
}

}  // namespace
