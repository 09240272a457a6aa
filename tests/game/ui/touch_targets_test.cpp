// Every control of every screen file is big enough for a thumb on a phone,
// in both orientations: at least 48x48 CSS pixels where a press lands and
// where the player sees it, at least 8 CSS pixels from every other control
// that is up at the same time, and on the screen clear of a notch; the
// HUD's labels too. The screens are measured on a 390x844 screen and its landscape
// twin, in CSS pixels (the screen's pixels here), as a phone's browser lays
// out the canvas.
#include "engine/core/Services.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StackLayout.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTree.h"
#include "game/ui/ScreenWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The screens read with the game's own widgets, as the game reads them.
engine::UiLayoutContext screenContext() {
  engine::UiLayoutContext context;
  game::registerScreenWidgets(context.widgets);
  return context;
}

using engine::GameObject;
using engine::UiRect;

constexpr float kMinTarget = 48.0f;  // CSS pixels, each side
constexpr float kMinGap = 8.0f;      // CSS pixels between two controls
constexpr float kMinKnob = 28.0f;    // a slider's knob, seen (the slider takes the press)

struct Phone {
  const char* name;
  engine::Screen screen;
};

// A notch on the side the camera is (landscape: both sides, the phone may
// be turned either way) and a home bar.
const Phone kPhones[] = {
    {"portrait", {390, 844, {0.0f, 47.0f, 0.0f, 34.0f}}},
    {"landscape", {844, 390, {47.0f, 0.0f, 47.0f, 21.0f}}},
};

// What is on screen at one time: the controls under `files`' roots, less
// the subtrees named in `apart` (a panel that opens over the rest and is
// measured on its own).
struct View {
  std::string name;
  std::vector<std::string> files;
  std::vector<std::string> apart;
  std::string only;  // measure just this subtree ("" for the whole files)
  bool hud = false;  // every label and picture stays out of the notch too
};

const std::vector<View> kViews = {
    {"menu", {"menu.json"}, {"levelPanel"}, "", false},
    {"levelList", {"menu.json"}, {}, "levelPanel", false},
    {"play", {"play.json"}, {}, "", true},
    {"pauseAndSettings", {"pause.json", "settings.json"}, {}, "", false},
    {"settings", {"settings.json"}, {}, "", false},
    {"skip", {"skip.json"}, {}, "", false},
    {"loading", {"loading.json"}, {}, "", false},
    {"end", {"end.json"}, {}, "", false},
    {"credits", {"credits.json"}, {}, "", false},
    {"intro", {"intro.json"}, {}, "", false},
    {"tutorial", {"tutorial.json"}, {}, "", false},
    {"review", {"review.json"}, {}, "", false},
    {"consent", {"consent.json"}, {}, "", false},
    {"testAd", {"ad.json"}, {}, "", false},
};

void PrintTo(const View& view, std::ostream* out) {
  *out << view.name;
}

UiRect bounds(const UiRect& a, const UiRect& b) {
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

// The horizontal or vertical distance between two rectangles; negative
// when they overlap.
float gapBetween(const UiRect& a, const UiRect& b) {
  const float dx = std::max(a.x - b.right(), b.x - a.right());
  const float dy = std::max(a.y - b.bottom(), b.y - a.bottom());
  return std::max(dx, dy);
}

struct Control {
  std::string name;
  UiRect touch;  // where a press reaches it
  UiRect seen;   // what the player sees as the control
};

class TouchTargets : public ::testing::TestWithParam<View> {
 protected:
  engine::Services services;
  engine::Scene scene{"UI", services};
  std::vector<engine::UiLayout> layouts;

  void load(const View& view) {
    GameObject& parent = scene.createObject("UI");
    for (const std::string& file : view.files) {
      layouts.push_back(engine::UiLayout::load(std::string(NEON_SOURCE_DIR) + "/assets/ui/" + file, parent,
                                               screenContext()));
      ASSERT_TRUE(layouts.back().ok()) << layouts.back().error();
      // The level list as the game fills it: a few entries in its column.
      if (GameObject* list = layouts.back().object("levelList")) {
        for (int i = 0; i < 3; ++i) layouts.back().instantiate("levelEntry", *list);
      }
    }
  }

  void arrangeStacks(GameObject& object) {
    for (std::size_t i = 0; i < object.childCount(); ++i) arrangeStacks(object.child(i));
    if (auto* stack = object.getComponent<engine::StackLayout>()) stack->arrange();
  }

  // The graphics under a control (not under another control) that catch
  // presses for it.
  void addRaycastTargets(const GameObject& object, UiRect& touch) {
    for (std::size_t i = 0; i < object.childCount(); ++i) {
      const GameObject& child = object.child(i);
      if (child.getComponent<engine::Selectable>()) continue;
      const auto* image = child.getComponent<engine::UiImage>();
      const auto* label = child.getComponent<engine::Label>();
      if ((image && image->raycastTarget) || (label && label->raycastTarget))
        touch = bounds(touch, engine::uiScreenRect(child, services.screen));
      addRaycastTargets(child, touch);
    }
  }

  // Every label and picture of the HUD inside the safe area.
  void expectInside(const GameObject& object, const UiRect& safe) {
    if (object.getComponent<engine::Label>() || object.getComponent<engine::UiImage>()) {
      const UiRect r = engine::uiScreenRect(object, services.screen);
      EXPECT_TRUE(r.x >= safe.x - 0.01f && r.y >= safe.y - 0.01f && r.right() <= safe.right() + 0.01f &&
                  r.bottom() <= safe.bottom() + 0.01f)
          << object.name() << " at (" << r.x << ", " << r.y << ") " << r.width << "x" << r.height
          << " is under the notch";
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) expectInside(object.child(i), safe);
  }

  void collect(const GameObject& object, const View& view, bool inside, std::vector<Control>& out) {
    for (const std::string& id : view.apart)
      if (object.name() == id) return;
    inside = inside || view.only.empty() || object.name() == view.only;
    if (const auto* control = object.getComponent<engine::Selectable>(); control && inside) {
      Control found;
      found.name = object.name();
      found.touch = engine::uiScreenRect(object, services.screen);
      addRaycastTargets(object, found.touch);
      if (const auto* slider = dynamic_cast<const engine::Slider*>(control); slider && slider->handleRect) {
        found.seen = engine::uiScreenRect(slider->handleRect->gameObject(), services.screen);
      } else {
        const GameObject* shown = control->targetGraphic ? &control->targetGraphic->gameObject() : &object;
        found.seen = engine::uiScreenRect(*shown, services.screen);
      }
      out.push_back(found);
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) collect(object.child(i), view, inside, out);
  }
};

TEST_P(TouchTargets, EveryControlIsThumbSizedApartAndOnScreenInBothOrientations) {
  const View& view = GetParam();
  load(view);
  for (const Phone& phone : kPhones) {
    SCOPED_TRACE(phone.name);
    services.screen = phone.screen;
    std::vector<Control> controls;
    for (const engine::UiLayout& layout : layouts) {
      arrangeStacks(*layout.root());
      collect(*layout.root(), view, false, controls);
    }
    const engine::ScreenInsets& in = phone.screen.safeArea;
    const UiRect screen{0.0f, 0.0f, static_cast<float>(phone.screen.width),
                        static_cast<float>(phone.screen.height)};
    const UiRect safe{in.left, in.top, screen.width - in.left - in.right, screen.height - in.top - in.bottom};
    for (const Control& c : controls) {
      EXPECT_GE(c.touch.width, kMinTarget) << c.name << " takes presses on too narrow a strip";
      EXPECT_GE(c.touch.height, kMinTarget) << c.name << " takes presses on too low a strip";
      const bool knob = c.seen.width < c.touch.width * 0.5f && c.seen.height <= c.touch.height;
      const float seen = knob ? kMinKnob : kMinTarget;
      EXPECT_GE(std::min(c.seen.width, c.seen.height) + 0.01f, seen) << c.name << " looks too small to press";
      EXPECT_TRUE(c.touch.x >= safe.x - 0.01f && c.touch.y >= safe.y - 0.01f &&
                  c.touch.right() <= safe.right() + 0.01f && c.touch.bottom() <= safe.bottom() + 0.01f)
          << c.name << " at (" << c.touch.x << ", " << c.touch.y << ") " << c.touch.width << "x"
          << c.touch.height << " is under the notch or off the screen";
    }
    if (view.hud) {
      for (const engine::UiLayout& layout : layouts) expectInside(*layout.root(), safe);
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_GE(gapBetween(controls[i].touch, controls[j].touch) + 0.01f, kMinGap)
            << controls[i].name << " and " << controls[j].name << " are too close for a thumb";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, TouchTargets, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<View>& view) { return view.param.name; });

}  // namespace
