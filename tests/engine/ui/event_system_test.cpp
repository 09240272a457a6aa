// The UI's input: navigation by keys, d-pad and stick, submit and back,
// and pointers that press, drag and click controls, with the rule that
// decides whether the UI or the game gets a pointer.
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StackLayout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Drives a UiEventSystem in a small scene with synthetic input and checks what it does with each
// event. The fixture builds one menu that fills the screen and carries a CanvasGroup; helpers add
// controls under it at known pixel positions, so a test can aim pointers by coordinates. Tests
// build their controls, call scene.begin(), then feed events through ui->handle(), whose result
// says whether the UI took the event or left it to the game. Effects are read back from the
// selection, from the clicks that button handlers record, and from the control events that the
// observer records as text.
class EventSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    services.screen = {1920, 1080};  // one pixel per layout unit
    GameObject& systemObject = scene.createObject("EventSystem");
    ui = &systemObject.addComponent<UiEventSystem>();
    // Each event becomes one string such as "pressed Pause", or "cancelled -" when it has no
    // control. The kind's numeric value indexes the table, so the table must keep the order of the
    // enum.
    ui->observer = [this](const UiControlEvent& e) {
      static const char* kinds[] = {"pressed", "changed", "submitted", "cancelled"};
      events.push_back(std::string(kinds[static_cast<int>(e.kind)]) + " " +
                       (e.control ? e.control->name() : "-"));
    };
    menu = &scene.createObject("Menu");
    menu->addComponent<RectLayout>().stretch();
    group = &menu->addComponent<CanvasGroup>();
  }
  // A control of size 200x80 with its top-left corner at `at`.
  template <class T>
  T& control(const char* name, glm::vec2 at, GameObject* parent = nullptr, glm::vec2 size = {200, 80}) {
    // With no parent given the control goes under the menu, so the menu's group flags and alpha
    // apply to it.
    GameObject& object = scene.createObject(name, parent ? parent : menu);
    RectLayout& layout = object.addComponent<RectLayout>();
    // With anchors and pivot all at the parent's top-left, the offset is simply the distance from
    // that corner. Under the full-screen menu that makes it a screen position.
    layout.layout.anchorMin = layout.layout.anchorMax = layout.layout.pivot = {0, 0};
    layout.layout.offset = at;
    layout.layout.size = size;
    object.addComponent<UiImage>();
    return object.addComponent<T>();
  }
  Button& button(const char* name, glm::vec2 at, GameObject* parent = nullptr) {
    Button& b = control<Button>(name, at, parent);
    // The handler keeps the pointer and copies the text only when clicked, so name must outlive
    // the button; string literals do.
    b.onClick = [this, name] { clicks.push_back(name); };
    return b;
  }
  // Returns whether the press was taken and drops the result for the release. Sending the release
  // each time makes the next call a new press instead of a held key.
  bool key(Key k) {
    const bool taken = ui->handle(KeyDown{k});
    ui->handle(KeyUp{k});
    return taken;
  }
  const std::string& selectedName() const {
    // The function returns a reference, so the text for no selection has to outlive the call.
    static const std::string none = "(none)";
    return ui->selected() ? ui->selected()->name() : none;
  }

  // Declared before the scene because the scene is constructed with it, and members are built in
  // declaration order and destroyed in reverse.
  Services services;
  Scene scene{"Ui", services};
  UiEventSystem* ui = nullptr;
  GameObject* menu = nullptr;
  CanvasGroup* group = nullptr;
  std::vector<std::string> clicks;
  std::vector<std::string> events;
};

TEST_F(EventSystem, ArrowsDpadAndStickMoveToTheNearestControlThatWay) {
  // A column of three, and a fourth to the right of the middle one.
  button("Play", {800, 300});
  Button& levels = button("Levels", {800, 450});
  button("Credits", {800, 600});
  button("Rate", {1200, 470});
  scene.begin();
  // Starting in the middle of the column leaves a neighbour above, below and to the right.
  ui->setSelected(&levels.gameObject());

  struct Step {
    InputEvent event;
    const char* expected;
  };
  // The steps are one walk: each starts from the selection the step before left behind, so their
  // order matters. The stick's return to 0.0 moves nothing but ends its push.
  const Step steps[] = {
      {KeyDown{Key::Up}, "Play"},
      {GamepadButtonDown{0, GamepadButton::DpadDown}, "Levels"},
      {GamepadAxisMoved{0, GamepadAxis::LeftX, 0.9f}, "Rate"},
      {GamepadAxisMoved{0, GamepadAxis::LeftX, 0.0f}, "Rate"},
      {KeyDown{Key::Right}, "Rate"},  // nothing further right: stays, still the UI's
      {KeyDown{Key::Left}, "Levels"},
      {KeyDown{Key::Down}, "Credits"},
  };
  for (const Step& step : steps) {
    // Every step must be taken, including the stick coming back to centre and the Right that finds
    // no neighbour.
    EXPECT_TRUE(ui->handle(step.event));
    EXPECT_EQ(selectedName(), step.expected);
    // Release what was pressed, so the next press is a new one.
    if (const auto* k = std::get_if<KeyDown>(&step.event)) {
      // The release of a press the UI took belongs to the UI as well, so the game never sees half
      // a key stroke.
      EXPECT_TRUE(ui->handle(KeyUp{k->key}));
    }
    if (const auto* b = std::get_if<GamepadButtonDown>(&step.event)) {
      EXPECT_TRUE(ui->handle(GamepadButtonUp{0, b->button}));
    }
  }
}

// Rows as a settings panel lays them out: two wide sliders, a small toggle
// at the right end of the next row, a centred button under it all. Down
// takes the next row, whatever lies straight below further on.
TEST_F(EventSystem, UpAndDownGoRowByRowInReadingOrder) {
  Slider& master = control<Slider>("Master", {400, 100}, nullptr, {800, 60});
  control<Slider>("Music", {400, 220}, nullptr, {800, 60});
  // The toggle spans x 1120 to 1200, while Music and Close are both centred on x 800. Choosing by
  // straight line from Music would skip the toggle and land on Close.
  control<Toggle>("Vhs", {1120, 330}, nullptr, {80, 80});
  button("Close", {700, 480});
  scene.begin();
  ui->setSelected(&master.gameObject());
  // Goes down past the end, where the second Down stays on Close, then back up the same rows and
  // down once more.
  const std::pair<Key, const char*> steps[] = {
      {Key::Down, "Music"}, {Key::Down, "Vhs"}, {Key::Down, "Close"}, {Key::Down, "Close"},
      {Key::Up, "Vhs"},     {Key::Up, "Music"}, {Key::Up, "Master"},  {Key::Down, "Music"},
  };
  std::vector<std::string> walked, expected;
  for (const auto& [k, to] : steps) {
    key(k);
    walked.push_back(selectedName());
    expected.push_back(to);
  }
  // Comparing the whole walk at once shows the full path when one step goes wrong.
  EXPECT_EQ(walked, expected);
}

// The selection is drawn as a ring around its control while the keys or a
// pad drive the UI; the pointer's hover only tints, and a mouse press or a
// touch hides the ring until the next key.
TEST_F(EventSystem, TheSelectedControlWearsAFocusRingThatHoverDoesNot) {
  Button& a = button("A", {800, 300});
  GameObject& label = scene.createObject("ALabel", &a.gameObject());
  label.addComponent<RectLayout>().stretch(8.0f);
  // Gives A a child quad, so that the ring's place in the draw order can be told apart from that
  // of the button's own image.
  label.addComponent<UiImage>().color = {0, 1, 0, 1};
  Button& b = button("B", {800, 450});
  a.gameObject().getComponent<UiImage>()->cornerRadius = 18.0f;
  scene.begin();
  UiDrawList drawn;
  // Gathers the draw list afresh on each call, so it shows the state at that moment. It refills
  // drawn, so a reference into its quads should not be used after the next call.
  const auto ringOn = [&]() -> std::string {
    gatherUiDrawList(scene, 1920, 1080, drawn);
    return drawn.focused ? drawn.focused->name() : "(none)";
  };

  ui->setSelected(&a.gameObject());
  ASSERT_EQ(ringOn(), "A");
  const UiQuad& ring = drawn.quads.at(drawn.focusQuad);
  const FocusRing& style = a.focusRing;
  // The ring stands outside the control by the padding on each side: its left edge moves out by
  // one padding and its width grows by two.
  EXPECT_FLOAT_EQ(ring.rect.x, 800.0f - style.padding);
  EXPECT_FLOAT_EQ(ring.rect.width, 200.0f + 2.0f * style.padding);
  EXPECT_FLOAT_EQ(ring.borderWidth, style.width);
  EXPECT_FLOAT_EQ(ring.cornerRadius, 18.0f + style.padding) << "its corners follow the button's";
  EXPECT_EQ(ring.borderColor, style.color);
  EXPECT_EQ(ring.color.w, 0.0f) << "a ring, not a fill";
  ASSERT_EQ(drawn.focusQuad, 2u) << "after the button and its child, before B";
  // Quads 0 and 1 are A's image and its label, 2 is the ring, and 3 is B, recognised by its top
  // edge at 450.
  EXPECT_EQ(drawn.quads[3].rect.y, 450.0f);
  EXPECT_EQ(a.currentColor(), a.colors.highlighted);

  // Hover tints B and draws no ring on it.
  ui->handle(MouseMove{{900.0f, 490.0f}});
  EXPECT_EQ(b.currentColor(), b.colors.highlighted);
  EXPECT_EQ(ringOn(), "A");

  // The pointer first leaves B, so the press that follows lands on empty menu and neither hovers
  // nor clicks a control.
  ui->handle(MouseMove{{100.0f, 100.0f}});
  ui->handle(MouseButtonDown{MouseButton::Left, {100.0f, 100.0f}});
  ui->handle(MouseButtonUp{MouseButton::Left, {100.0f, 100.0f}});
  EXPECT_EQ(ringOn(), "(none)") << "the mouse took over";
  EXPECT_EQ(a.currentColor(), a.colors.normal) << "nor is the selection tinted";
  // Down goes from A to B, which shows that the mouse press hid the ring but left the selection on
  // A.
  key(Key::Down);
  EXPECT_EQ(ringOn(), "B") << "a key brings it back, on the control it moved to";
  ui->handle(TouchDown{3, {100.0f, 100.0f}});
  ui->handle(TouchUp{3, {100.0f, 100.0f}});
  EXPECT_EQ(ringOn(), "(none)");
  ui->handle(GamepadButtonDown{0, GamepadButton::DpadUp});
  EXPECT_EQ(ringOn(), "A") << "and the pad";

  group->interactable = false;
  EXPECT_EQ(ringOn(), "(none)") << "a screen that takes no input shows no focus";
  group->interactable = true;
  group->alpha = 0.5f;
  // This call also gathers the list again, so the next check reads the ring as drawn at half
  // alpha.
  ASSERT_EQ(ringOn(), "A");
  EXPECT_FLOAT_EQ(drawn.quads.at(drawn.focusQuad).borderColor.w, style.color.w * 0.5f) << "fades with it";
}

TEST_F(EventSystem, AHeldDirectionRepeatsAfterADelay) {
  button("A", {800, 100});
  Button& b = button("B", {800, 250});
  button("C", {800, 400});
  button("D", {800, 550});
  scene.begin();
  ui->setSelected(&b.gameObject());
  // A positive LeftY means down, so crossing into the push moves from B to C at once.
  ui->handle(GamepadAxisMoved{0, GamepadAxis::LeftY, 1.0f});
  EXPECT_EQ(selectedName(), "C");
  ui->handle(GamepadAxisMoved{0, GamepadAxis::LeftY, 0.8f});
  EXPECT_EQ(selectedName(), "C") << "still held: no new move";
  services.time.deltaTime = 1.0f / 60.0f;
  // No input arrives during these frames; the repeat comes from frame time alone, 30 steps of 1/60
  // s. D is the last in the column, so the check does not depend on how many repeats happen in
  // that time.
  for (int frame = 0; frame < 30; ++frame) scene.frameUpdate();  // 0.5 s
  EXPECT_EQ(selectedName(), "D") << "repeated after the delay";
  // 0.1 is small enough to count as letting go.
  EXPECT_TRUE(ui->handle(GamepadAxisMoved{0, GamepadAxis::LeftY, 0.1f})) << "its release is the UI's too";
}

TEST_F(EventSystem, ExplicitNeighboursAndControlsOutOfNavigation) {
  Button& play = button("Play", {800, 300});
  Button& pause = button("Pause", {800, 450});
  Button& far = button("Far", {1500, 900});
  pause.navigation.mode = Navigation::Mode::None;
  // Far is well off to the right of Play's column; only the explicit link makes it the target for
  // Down.
  play.navigation.down = &far.gameObject();
  scene.begin();
  ui->setSelected(&play.gameObject());
  key(Key::Down);
  EXPECT_EQ(selectedName(), "Far") << "a named neighbour wins";
  // Far names no neighbour upwards, so the search is automatic here. Pause lies nearer than Play
  // but is out of navigation, so it is passed over.
  key(Key::Up);
  EXPECT_EQ(selectedName(), "Play") << "Pause is never reached by navigation";
  // In this mode only named neighbours count, and Far has none, so Up no longer finds Play.
  far.navigation.mode = Navigation::Mode::Explicit;
  ui->setSelected(&far.gameObject());
  key(Key::Up);
  EXPECT_EQ(selectedName(), "Far") << "explicit with no neighbour up: no move";
}

TEST_F(EventSystem, WithNoUsableSelectionArrowsPassThroughOrPickTheFirstControl) {
  GameObject& credits = scene.createObject("CreditsScreen", menu);
  Button& back = button("Back", {100, 100}, &credits);
  Button& pause = button("Pause", {1700, 50});
  pause.navigation.mode = Navigation::Mode::None;
  scene.begin();
  ui->setSelected(&back.gameObject());
  credits.setActive(false);  // its screen closed; the selection stays on it

  // With this off, a selection that cannot be used makes navigation and submit keys fall through
  // to the game.
  ui->selectFirstWhenLost = false;
  EXPECT_FALSE(key(Key::Left)) << "during play the arrows keep steering";
  EXPECT_FALSE(key(Key::Enter));
  // Now a key may pick a control by itself, but Pause is the only active one and is out of
  // navigation, so there is nothing to pick.
  ui->selectFirstWhenLost = true;
  EXPECT_FALSE(key(Key::Left)) << "only a control out of navigation is up: still the game's";

  Button& play = button("Play", {800, 300});
  // The same setting now finds a candidate. The press is spent on selecting Play, not on moving on
  // from it.
  EXPECT_TRUE(key(Key::Down));
  EXPECT_EQ(ui->selected(), &play.gameObject());
}

TEST_F(EventSystem, SubmitAndBackByKeysAndPad) {
  Button& play = button("Play", {800, 300});
  Toggle& vhs = control<Toggle>("Vhs", {800, 450});
  scene.begin();
  int backs = 0;
  // The untaken Escape records no event either: the list at the end of the test holds just three
  // cancels.
  EXPECT_FALSE(key(Key::Escape)) << "no back handler: not taken";
  ui->onCancel = [&] { ++backs; };

  ui->setSelected(&play.gameObject());
  EXPECT_TRUE(key(Key::Enter));
  EXPECT_TRUE(key(Key::Space));
  EXPECT_TRUE(ui->handle(GamepadButtonDown{0, GamepadButton::South}));
  EXPECT_EQ(clicks.size(), 3u);
  ui->setSelected(&vhs.gameObject());
  // Submitting a toggle flips it, and the observer hears "submitted" before "changed".
  key(Key::Enter);
  EXPECT_TRUE(vhs.isOn());
  EXPECT_TRUE(key(Key::Escape));
  EXPECT_TRUE(ui->handle(GamepadButtonDown{0, GamepadButton::East}));
  EXPECT_TRUE(ui->handle(GamepadButtonDown{0, GamepadButton::Start}));
  EXPECT_EQ(backs, 3);
  // Exact order matters here. A cancel carries no control, whatever is selected at the time.
  EXPECT_EQ(events,
            (std::vector<std::string>{"submitted Play", "submitted Play", "submitted Play", "submitted Vhs",
                                      "changed Vhs", "cancelled -", "cancelled -", "cancelled -"}));
  EXPECT_FALSE(ui->handle(KeyUp{Key::A})) << "a key the UI never took";
}

TEST_F(EventSystem, APressOnAControlIsTheUisAndAPressElsewhereIsTheGames) {
  button("Pause", {1700, 40});
  scene.begin();
  // Pause covers x 1700 to 1900 and y 40 to 120, so the first point is inside it and the second
  // well outside.
  const glm::vec2 onPause{1750, 60}, onRoad{900, 700};

  // Mouse: press and release on the button clicks it; none of it steers.
  EXPECT_TRUE(ui->handle(MouseButtonDown{MouseButton::Left, onPause}));
  EXPECT_TRUE(ui->handle(MouseMove{onPause + glm::vec2(5, 0)}));
  EXPECT_TRUE(ui->handle(MouseButtonUp{MouseButton::Left, onPause}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Pause"});

  // A finger on the road steers, even when it slides over the button.
  EXPECT_FALSE(ui->handle(TouchDown{3, onRoad}));
  EXPECT_FALSE(ui->handle(TouchMove{3, onPause}));
  EXPECT_FALSE(ui->handle(TouchUp{3, onPause}));
  EXPECT_EQ(clicks.size(), 1u) << "a steering finger does not press what it crosses";

  // A press that leaves the button before release does not click.
  EXPECT_TRUE(ui->handle(TouchDown{4, onPause}));
  // The release is still the UI's although it happens over the road, since the press began on the
  // button.
  EXPECT_TRUE(ui->handle(TouchUp{4, onRoad}));
  EXPECT_EQ(clicks.size(), 1u);
  // Two fingers at once: one on the button, one steering.
  EXPECT_TRUE(ui->handle(TouchDown{5, onPause}));
  EXPECT_FALSE(ui->handle(TouchDown{6, onRoad}));
  EXPECT_TRUE(ui->handle(TouchUp{5, onPause}));
  EXPECT_FALSE(ui->handle(TouchUp{6, onRoad}));
  EXPECT_EQ(clicks.size(), 2u);
  // "pressed" is reported for a completed click, not for the finger going down: touch 4 left no
  // entry.
  EXPECT_EQ(events, (std::vector<std::string>{"pressed Pause", "pressed Pause"}));
}

TEST_F(EventSystem, GroupsAndActiveFlagsDecideWhatAPressHits) {
  Button& play = button("Play", {800, 300});
  const glm::vec2 onPlay{900, 340};
  // A panel over it that catches presses, in its own group.
  GameObject& overlay = scene.createObject("Overlay", menu);
  RectLayout& overlayRect = overlay.addComponent<RectLayout>();
  overlayRect.stretch();
  overlay.addComponent<UiImage>();
  CanvasGroup& overlayGroup = overlay.addComponent<CanvasGroup>();
  scene.begin();

  // One setting of the flags and what a press at Play's centre should do. A hit and a click are
  // separate: a control can catch the press and keep it from the game without reacting to it.
  struct Case {
    const char* name;
    bool overlayActive, overlayBlocks, menuInteractable, menuBlocks;
    const char* hit;  // null: nothing
    bool clicks;
  };
  const Case cases[] = {
      {"the overlay catches the press", true, true, true, true, "Overlay", false},
      {"an overlay that lets presses through", true, false, true, true, "Play", true},
      {"an inactive overlay", false, true, true, true, "Play", true},
      {"a menu that is not interactable still blocks", false, true, false, true, "Play", false},
      {"a menu that does not block lets presses reach the game", false, true, true, false, nullptr, false},
  };
  // Every case sets all four flags and clears the clicks, so no case depends on the one before.
  for (const Case& c : cases) {
    overlay.setActive(c.overlayActive);
    overlayGroup.blocksRaycasts = c.overlayBlocks;
    group->interactable = c.menuInteractable;
    group->blocksRaycasts = c.menuBlocks;
    clicks.clear();
    GameObject* hit = ui->hitTest(onPlay);
    EXPECT_EQ(hit ? hit->name() : "", c.hit ? c.hit : "") << c.name;
    // A press is taken exactly when the hit test finds something at that point.
    EXPECT_EQ(ui->handle(MouseButtonDown{MouseButton::Left, onPlay}), c.hit != nullptr) << c.name;
    ui->handle(MouseButtonUp{MouseButton::Left, onPlay});
    EXPECT_EQ(!clicks.empty(), c.clicks) << c.name;
  }
  (void)play;
}

TEST_F(EventSystem, SlidersFollowTheFingerAndScrollViewsTakeOverLongDrags) {
  Slider& volume = control<Slider>("Volume", {100, 100}, nullptr, {1000, 60});
  // A masked list of twenty entries, 100 units each, in a 400-unit view.
  GameObject& list = scene.createObject("List", menu);
  RectLayout& listRect = list.addComponent<RectLayout>();
  // The view covers x 1200 to 1600 and y 100 to 500.
  listRect.layout = {{0, 0}, {0, 0}, {0, 0}, {1200, 100}, {400, 400}};
  list.addComponent<Mask>();
  ScrollView& scroll = list.addComponent<ScrollView>();
  GameObject& content = scene.createObject("Content", &list);
  RectLayout& contentRect = content.addComponent<RectLayout>();
  // Anchored across the view's full width with no extra width, and 2000 high for twenty entries of
  // 100. That leaves 2000 - 400 = 1600 units to scroll.
  contentRect.layout = {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 2000}};
  content.addComponent<StackLayout>();
  scroll.content = &contentRect;
  for (int i = 0; i < 20; ++i) {
    Button& entry = control<Button>("Entry", {0, 0}, &content, {0, 100});
    entry.onClick = [this, i] { clicks.push_back("entry " + std::to_string(i)); };
  }
  scene.begin();

  ui->handle(TouchDown{1, {100, 130}});
  EXPECT_FLOAT_EQ(volume.value(), 0.0f);
  // The slider runs from x 100 to 1100, so 850 gives (850 - 100) / 1000 = 0.75. Past its right end
  // the value stops at 1, and the finger keeps hold of it there.
  ui->handle(TouchMove{1, {850, 140}});
  EXPECT_NEAR(volume.value(), 0.75f, 1e-4f);
  ui->handle(TouchMove{1, {5000, 140}});
  EXPECT_FLOAT_EQ(volume.value(), 1.0f);
  ui->handle(TouchUp{1, {5000, 140}});
  EXPECT_EQ(events.back(), "changed Volume");

  // A tap on an entry clicks it; a drag scrolls and clicks nothing.
  ui->handle(TouchDown{2, {1400, 150}});
  // Two units of movement each way still count as a tap.
  ui->handle(TouchUp{2, {1402, 152}});
  EXPECT_EQ(clicks, std::vector<std::string>{"entry 0"});
  ui->handle(TouchDown{2, {1400, 450}});
  ui->handle(TouchMove{2, {1400, 300}});
  ui->handle(TouchMove{2, {1400, 250}});
  ui->handle(TouchUp{2, {1400, 250}});
  EXPECT_EQ(clicks.size(), 1u);
  // The finger went up from 450 to 250, which scrolls by 200 of the 1600 units. The position is 1
  // at the top and falls towards the end, here to 0.875.
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f - 200.0f / 1600.0f, 1e-4f);
  // A press on the part of the list the mask hides hits nothing.
  EXPECT_EQ(ui->hitTest({1400, 700}), nullptr);
  EXPECT_TRUE(ui->scroll({1400, 300}, 2));
  // The wheel adds 240 units to the 200 already dragged, 120 for each of its two steps, giving
  // 0.725.
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f - 440.0f / 1600.0f, 1e-4f);
}

TEST_F(EventSystem, NavigatingDownAListScrollsTheSelectionIntoView) {
  GameObject& list = scene.createObject("List", menu);
  list.addComponent<RectLayout>().layout = {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 300}};
  list.addComponent<Mask>();
  ScrollView& scroll = list.addComponent<ScrollView>();
  GameObject& content = scene.createObject("Content", &list);
  RectLayout& contentRect = content.addComponent<RectLayout>();
  contentRect.layout = {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 1000}};
  content.addComponent<StackLayout>();
  scroll.content = &contentRect;
  std::vector<Button*> entries;
  for (int i = 0; i < 10; ++i) entries.push_back(&control<Button>("Entry", {0, 0}, &content, {0, 100}));
  scene.begin();
  ui->setSelected(&entries[0]->gameObject());
  // Five separate presses, each moving one entry down from the first.
  for (int i = 0; i < 5; ++i) key(Key::Down);
  EXPECT_EQ(ui->selected(), &entries[5]->gameObject());
  // Unscrolled, entry 5 would span y 600 to 700, while the view ends at 400. The list must have
  // moved by at least 300 units for the whole entry to show.
  const UiRect shown = uiScreenRect(entries[5]->gameObject(), services.screen);
  EXPECT_GE(shown.y, 100 - 1e-3f);
  EXPECT_LE(shown.bottom(), 400 + 1e-3f) << "the selected entry is inside the view";
  EXPECT_LT(scroll.verticalNormalizedPosition(), 1.0f);
}

}  // namespace
}  // namespace engine
