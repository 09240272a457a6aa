// Controls without the event system: slider values and their silent
// setter, toggles that notify only on change, buttons that need to be
// interactable, and the scroll view's normalised position (beyond 0..1
// included).
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Fixture for controls driven by direct calls. A 1920x1080 screen makes one layout unit one pixel.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override { services.screen = {1920, 1080}; }
  // The arguments go into the layout in declaration order. All five are of the same type, so two
  // swapped ones still compile.
  RectLayout& rect(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 offset,
                   glm::vec2 size) {
    RectLayout& layout = object.addComponent<RectLayout>();
    layout.layout = {anchorMin, anchorMax, pivot, offset, size};
    return layout;
  }
  Services services;
  Scene scene{"Ui", services};
};

TEST_F(Controls, SliderSetValueNotifiesOnChangeAndTheSilentSetterDoesNot) {
  GameObject& object = scene.createObject("Volume");
  Slider& slider = object.addComponent<Slider>();
  GameObject& fillObject = scene.createObject("Fill", &object);
  // The slider shows its value by moving the right anchor of this rect: 0.25 fills a quarter of
  // the parent's width.
  slider.fillRect = &fillObject.addComponent<RectLayout>();
  std::vector<float> heard;
  slider.onValueChanged = [&](float v) { heard.push_back(v); };

  slider.setValueWithoutNotify(0.25f);
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  EXPECT_TRUE(heard.empty());
  EXPECT_FLOAT_EQ(slider.fillRect->layout.anchorMax.x, 0.25f) << "the fill shows a silent value too";
  slider.setValue(0.25f);
  EXPECT_TRUE(heard.empty()) << "the same value is no change";
  // From 0.25 to the maximum of 1 is a real change, so it is heard once, with the clamped value
  // and not the 3.0 asked for.
  slider.setValue(3.0f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FLOAT_EQ(heard[0], 1.0f) << "clamped to max";

  // Left/right steps; up and down are not the slider's.
  EXPECT_TRUE(slider.onMove(MoveDirection::Left));
  EXPECT_FLOAT_EQ(slider.value(), 0.9f);
  EXPECT_FALSE(slider.onMove(MoveDirection::Up));
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  // A step of 0.1 added to 4 would round back to 4 and the slider would never move, hence the
  // least step of one whole number.
  slider.step = 0.1f;
  slider.setValue(4.4f);
  EXPECT_FLOAT_EQ(slider.value(), 4.0f);
  slider.onMove(MoveDirection::Right);
  EXPECT_FLOAT_EQ(slider.value(), 5.0f) << "whole numbers step at least 1";
}

TEST_F(Controls, ToggleNotifiesOnlyOnChangeAndShowsItsCheckmark) {
  GameObject& object = scene.createObject("Vhs");
  Toggle& toggle = object.addComponent<Toggle>();
  GameObject& check = scene.createObject("Check", &object);
  toggle.checkmark = &check;
  std::vector<bool> heard;
  toggle.onValueChanged = [&](bool on) { heard.push_back(on); };

  // The silent setter skips the callback but must still switch the checkmark object on.
  toggle.setIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.activeSelf());
  toggle.setIsOn(true);
  EXPECT_TRUE(heard.empty());
  // Submitting flips the toggle from on to off, so the single call heard carries false.
  toggle.onSubmit();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0]);
  EXPECT_FALSE(check.activeSelf());
  toggle.interactable = false;
  toggle.onSubmit();
  EXPECT_EQ(heard.size(), 1u) << "not interactable: no flip";
}

// The group sits on the parent and the button on its child, so the button has to take its
// ancestors into account, not just its own flag.
TEST_F(Controls, AButtonInANonInteractableGroupDoesNotClickAndShowsDisabled) {
  GameObject& screen = scene.createObject("Screen");
  CanvasGroup& group = screen.addComponent<CanvasGroup>();
  GameObject& object = scene.createObject("Play", &screen);
  UiImage& image = object.addComponent<UiImage>();
  Button& button = object.addComponent<Button>();
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  scene.begin();
  button.onSubmit();
  EXPECT_EQ(clicks, 1);
  group.interactable = false;
  button.onSubmit();
  EXPECT_EQ(clicks, 1);
  // The tint is looked at after a frame update. It is kept apart from the image's own colour, so
  // being disabled does not overwrite what was authored.
  scene.frameUpdate();
  EXPECT_EQ(image.stateTint, button.colors.disabled);
  EXPECT_EQ(image.color, glm::vec4(1.0f)) << "the authored colour stays";
}

TEST_F(Controls, ScrollPositionMapsTopToBottomAndBeyond) {
  GameObject& view = scene.createObject("Credits");
  rect(view, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
  ScrollView& scroll = view.addComponent<ScrollView>();
  GameObject& contentObject = scene.createObject("Content", &view);
  // Stretched across the view's width with a fixed height of 2600. The view is 600 high, which
  // leaves 2600 - 600 = 2000 units to scroll.
  RectLayout& content = rect(contentObject, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 2600});
  scroll.content = &content;
  EXPECT_FLOAT_EQ(scroll.scrollRange(), 2000);

  const UiRect viewRect = view.getComponent<RectLayout>()->rect();
  struct Case {
    float position;
    float contentTopBelowViewTop;
  };
  // The content's top lies (1 - position) * 2000 above the view's top: 0.5 gives -1000 and -1
  // gives -4000. At 1.5 it hangs 1000 below. The setter must not clamp these.
  const Case cases[] = {{1, 0}, {0.5f, -1000}, {0, -2000}, {-1, -4000}, {1.5f, 1000}};
  for (const Case& c : cases) {
    scroll.setVerticalNormalizedPosition(c.position);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), c.position) << "kept as set";
    EXPECT_NEAR(content.rect().y - viewRect.y, c.contentTopBelowViewTop, 1e-2f) << c.position;
  }

  // The player's wheel keeps within the ends.
  scroll.setVerticalNormalizedPosition(1);
  // 500 of the 2000 units is 0.25, taken from 1. The next call would lead to 0.75 + 2.5 = 3.25 and
  // is held at 1, unlike a position set directly.
  scroll.scrollBy(500);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.75f);
  scroll.scrollBy(-5000);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);

  // Content that fits stays at the top wherever the position is.
  content.setHeight(300);
  // Content of 300 in a view of 600 has nothing to scroll, so even a position beyond the end must
  // not shift it.
  scroll.setVerticalNormalizedPosition(-1);
  EXPECT_NEAR(content.rect().y, viewRect.y, 1e-3f);
}

}  // namespace
}  // namespace engine
