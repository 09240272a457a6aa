// What the UI would draw, without GL: canvas group alpha multiplies down the
// hierarchy, inactive objects and disabled widgets draw nothing, and quads
// come in hierarchy order inside their parents' rectangles.
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class UiDrawListTest : public ::testing::Test {
 protected:
  GameObject& panel(const std::string& name, GameObject* parent, glm::vec4 color) {
    GameObject& object = scene.createObject(name, parent);
    object.addComponent<RectLayout>().stretch(10.0f);
    object.addComponent<UiImage>().color = color;
    return object;
  }
  const UiDrawList& gather() {
    gatherUiDrawList(scene, 1920, 1080, list);
    return list;
  }

  Services services;
  Scene scene{"Ui", services};
  UiDrawList list;
};

TEST_F(UiDrawListTest, GroupAlphaMultipliesDownTheHierarchy) {
  GameObject& screen = panel("Screen", nullptr, {1, 0, 0, 0.8f});
  screen.addComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = panel("Inner", &screen, {0, 1, 0, 1.0f});
  inner.addComponent<CanvasGroup>().alpha = 0.25f;
  panel("Leaf", &inner, {0, 0, 1, 0.6f});

  const UiDrawList& drawn = gather();
  ASSERT_EQ(drawn.quads.size(), 3u);
  EXPECT_FLOAT_EQ(drawn.quads[0].color.w, 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(drawn.quads[1].color.w, 1.0f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(drawn.quads[2].color.w, 0.6f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(drawn.quads[2].color.z, 1.0f) << "colour itself untouched";

  // A disabled group stops fading its widgets.
  inner.getComponent<CanvasGroup>()->setEnabled(false);
  EXPECT_FLOAT_EQ(gather().quads[2].color.w, 0.6f * 0.5f);
  screen.getComponent<CanvasGroup>()->alpha = 0.0f;
  EXPECT_TRUE(gather().quads.empty()) << "a group at zero hides everything below it";
}

TEST_F(UiDrawListTest, InactiveObjectsAndDisabledWidgetsDrawNothing) {
  GameObject& screen = panel("Screen", nullptr, {1, 1, 1, 1});
  GameObject& hidden = panel("Hidden", &screen, {1, 1, 1, 1});
  panel("UnderHidden", &hidden, {1, 1, 1, 1});
  GameObject& shown = panel("Shown", &screen, {0, 1, 0, 1});
  ASSERT_EQ(gather().quads.size(), 4u);

  hidden.setActive(false);
  ASSERT_EQ(gather().quads.size(), 2u);
  EXPECT_EQ(gather().quads[1].color, glm::vec4(0, 1, 0, 1));
  shown.getComponent<UiImage>()->setEnabled(false);
  EXPECT_EQ(gather().quads.size(), 1u);
  screen.setActive(false);
  EXPECT_TRUE(gather().quads.empty());
}

TEST_F(UiDrawListTest, ParentsComeBeforeChildrenInsideTheirRects) {
  GameObject& screen = panel("Screen", nullptr, {1, 0, 0, 1});
  GameObject& first = panel("First", &screen, {0, 1, 0, 1});
  panel("Second", &screen, {0, 0, 1, 1});
  panel("FirstChild", &first, {1, 1, 0, 1});
  screen.getComponent<UiImage>()->cornerRadius = 20.0f;

  const UiDrawList& drawn = gather();
  ASSERT_EQ(drawn.quads.size(), 4u);
  EXPECT_EQ(drawn.quads[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(drawn.quads[1].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(drawn.quads[2].color, glm::vec4(1, 1, 0, 1)) << "a child right after its parent";
  EXPECT_EQ(drawn.quads[3].color, glm::vec4(0, 0, 1, 1));
  // Each level insets 10 reference pixels (= screen pixels at 1080 high).
  EXPECT_FLOAT_EQ(drawn.quads[0].rect.x, 10.0f);
  EXPECT_FLOAT_EQ(drawn.quads[1].rect.x, 20.0f);
  EXPECT_FLOAT_EQ(drawn.quads[2].rect.x, 30.0f);
  EXPECT_FLOAT_EQ(drawn.quads[2].rect.width, 1920.0f - 60.0f);
  EXPECT_FLOAT_EQ(drawn.quads[0].cornerRadius, 20.0f);
  EXPECT_EQ(drawn.quads[0].font, nullptr);
}

TEST_F(UiDrawListTest, ALabelWithoutAFontOrTextDrawsNothing) {
  GameObject& object = scene.createObject("Title");
  object.addComponent<RectLayout>();
  object.addComponent<Label>().text = "NEON";
  EXPECT_TRUE(gather().quads.empty());
}

// A control's image shows the control's state as it is when drawn: switched
// off by a start hook, or its screen made non-interactable by a dialog
// opened later in the frame, it is drawn in its new look in that frame, not
// after its own next update.
TEST_F(UiDrawListTest, AControlsTintFollowsItsStateInTheFrameItChanges) {
  GameObject& screen = panel("Screen", nullptr, {1, 1, 1, 1});
  CanvasGroup& group = screen.addComponent<CanvasGroup>();
  GameObject& control = panel("Control", &screen, {0.4f, 0.2f, 0.8f, 1.0f});
  Button& button = control.addComponent<Button>();
  button.colors.normal = {1.0f, 1.0f, 1.0f, 1.0f};
  button.colors.disabled = {0.5f, 0.5f, 0.5f, 0.0f};
  scene.begin();
  scene.runPendingStarts();
  ASSERT_EQ(gather().quads.size(), 2u);
  EXPECT_FLOAT_EQ(list.quads[1].color.x, 0.4f);

  struct Step {
    const char* what;
    bool interactable;
    bool groupInteractable;
    std::size_t quads;  // the disabled look here is see-through: dropped
  };
  const Step steps[] = {{"switched off", false, true, 1u},
                        {"switched on again", true, true, 2u},
                        {"its screen behind a dialog", true, false, 1u},
                        {"its screen in front again", true, true, 2u}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    button.interactable = step.interactable;
    group.interactable = step.groupInteractable;
    EXPECT_EQ(gather().quads.size(), step.quads) << "no update ran in between";
  }
  button.colors.normal = {0.5f, 0.5f, 0.5f, 1.0f};
  ASSERT_EQ(gather().quads.size(), 2u);
  EXPECT_FLOAT_EQ(list.quads[1].color.x, 0.2f);
}

}  // namespace
}  // namespace engine
