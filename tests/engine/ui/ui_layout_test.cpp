// Screens from layout files: the widgets and wiring they describe, named
// controls, templates built on demand, and for every kind of fault one
// error line that names the file, the place and the fault, with nothing
// built and no crash.
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

class LayoutFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    services.screen = {1920, 1080};
    parent = &scene.createObject("UI");
    context.defaultFont = fonts.get(defaultUiFontPath(std::filesystem::path(NEON_SOURCE_DIR) / "assets"));
    context.fonts["title"] = context.defaultFont;
  }
  UiLayout load(std::string_view json) { return UiLayout::fromText(json, "menu.json", *parent, context); }

  Services services;
  Scene scene{"Ui", services};
  GameObject* parent = nullptr;
  FontCache fonts;
  UiLayoutContext context;
};

TEST_F(LayoutFiles, BuildsWidgetsAndWiresTheirReferences) {
  LogCapture log;
  UiLayout layout = load(R"({
    "palette": {"pink": "#ff2a6d"},
    "gradients": {"steer": [[0, "#00ff00"], [1, "pink"]]},
    "root": {"id": "settings", "rect": {"stretch": 10}, "group": {"alpha": 0, "interactable": false},
      "active": false,
      "children": [
        {"id": "master", "rect": {"anchor": [0.5, 0.3], "size": [600, 60]},
         "slider": {"value": 0.8, "fill": "fill", "nav": {"down": "vhs"}},
         "children": [{"id": "fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                       "image": {"color": [1, 0, 0.5]}}]},
        {"id": "vhs", "rect": {"anchor": [0.5, 0.6], "size": [80, 80]}, "image": {"color": "pink"},
         "toggle": {"on": true, "checkmark": "tick", "focus": {"color": "pink", "width": 5, "pad": -2}},
         "children": [{"id": "tick", "rect": {"stretch": 8}, "image": {}}]},
        {"id": "title", "label": {"text": "SETTINGS", "font": "title", "size": 80, "align": "left"}}
      ]}
  })");
  ASSERT_TRUE(layout.ok()) << layout.error();
  EXPECT_TRUE(log.errors().empty());

  GameObject* settings = layout.object("settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->parent(), parent);
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_FLOAT_EQ(settings->getComponent<CanvasGroup>()->alpha, 0.0f);
  Slider& master = layout.require<Slider>("master");
  EXPECT_FLOAT_EQ(master.value(), 0.8f);
  EXPECT_EQ(master.fillRect, layout.object("fill")->getComponent<RectLayout>());
  EXPECT_FLOAT_EQ(master.fillRect->layout.anchorMax.x, 0.8f);
  EXPECT_EQ(master.navigation.down, layout.object("vhs"));
  Toggle& vhs = layout.require<Toggle>("vhs");
  EXPECT_TRUE(vhs.isOn());
  EXPECT_EQ(vhs.checkmark, layout.object("tick"));
  EXPECT_EQ(vhs.focusRing.color, glm::vec4(1.0f, 42 / 255.0f, 109 / 255.0f, 1));
  EXPECT_FLOAT_EQ(vhs.focusRing.width, 5.0f);
  EXPECT_FLOAT_EQ(vhs.focusRing.padding, -2.0f);
  EXPECT_FLOAT_EQ(master.focusRing.padding, FocusRing{}.padding) << "unset: the default ring";
  EXPECT_EQ(layout.object("vhs")->getComponent<UiImage>()->color,
            glm::vec4(1.0f, 42 / 255.0f, 109 / 255.0f, 1));
  Label& title = layout.require<Label>("title");
  EXPECT_EQ(title.text, "SETTINGS");
  EXPECT_EQ(title.font, context.fonts["title"]);
  EXPECT_EQ(title.align, TextAlign::Left);
  EXPECT_EQ(layout.gradient("steer").evaluate(1.0f), glm::vec4(1.0f, 42 / 255.0f, 109 / 255.0f, 1));
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(LayoutFiles, TemplatesBuildCopiesWithTheirOwnIds) {
  std::ifstream file(std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/ui/level_list.json");
  std::stringstream text;
  text << file.rdbuf();
  UiLayout layout = load(text.str());
  ASSERT_TRUE(layout.ok()) << layout.error();
  GameObject* content = layout.object("content");
  ASSERT_NE(content, nullptr);
  UiControls first = layout.instantiate("entry", *content);
  UiControls second = layout.instantiate("entry", *content);
  ASSERT_NE(first.root, nullptr);
  EXPECT_EQ(content->childCount(), 2u);
  EXPECT_NE(first.find("name"), second.find("name"));
  EXPECT_EQ(first.find("name")->parent(), first.root);
  EXPECT_NE(first.root->getComponent<Button>(), nullptr);
  EXPECT_EQ(layout.object("name"), nullptr) << "template ids live in their copies only";
}

TEST_F(LayoutFiles, EachFaultIsOneLineNamingFileAndPlace) {
  struct Case {
    const char* json;
    const char* fault;  // a fragment of the one line
  };
  const Case cases[] = {
      {R"({"root": {"name": "x",})", "menu.json: not valid JSON"},
      {R"([1, 2])", "menu.json: /: expected an object"},
      {R"({"palette": {}})", "menu.json: /root: missing"},
      {R"({"root": {"children": [{"labl": {}}]}})", "menu.json: /root/children/0/labl: unknown field"},
      {R"({"root": {"label": {"size": "big"}}})",
       "menu.json: /root/label/size: expected a number, got \"big\""},
      {R"({"root": {"rect": {"size": [1]}}})", "menu.json: /root/rect/size: expected [x, y]"},
      {R"({"root": {"image": {"color": "#12"}}})", "menu.json: /root/image/color: '#12' is neither"},
      {R"({"root": {"image": {"color": "#zz0000"}}})", "/root/image/color: '#zz0000' is not a #rrggbb"},
      {R"({"root": {"label": {"align": "middle"}}})",
       "/root/label/align: expected one of \"left\", \"center\", \"right\""},
      {R"({"root": {"label": {"font": "comic"}}})", "/root/label/font: no font named 'comic'"},
      {R"({"root": {"button": {}, "toggle": {}}})", "/root/toggle: a node holds one control"},
      {R"({"root": {"children": [{"id": "a"}, {"id": "a"}]}})", "/root/children/1/id: id 'a' is used twice"},
      {R"({"root": {"slider": {"fill": "nothing"}}})", "/root/slider/fill: no node with id 'nothing'"},
      {R"({"root": {"rect": {}, "scroll": {"content": "c"}, "children": [{"id": "c"}]}})",
       "/root/scroll/content: node 'c' has no rect"},
      {R"({"root": {"button": {"nav": {"up": "ghost"}}}})", "/root/button/nav/up: no node with id 'ghost'"},
      {R"({"root": {"button": {"focus": {"padding": 4}}}})", "/root/button/focus/padding: unknown field"},
      {R"({"templates": {"row": {"label": {"wrap": 1}}}, "root": {}})",
       "/templates/row/label/wrap: expected true or false"},
      {R"({"gradients": {"g": [[0]]}, "root": {}})", "/gradients/g/0: expected [time, colour]"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const std::size_t before = parent->childCount();
    UiLayout layout = load(c.json);
    EXPECT_FALSE(layout.ok()) << c.json;
    ASSERT_EQ(log.errors().size(), 1u) << c.json;
    EXPECT_NE(log.errors()[0].find(c.fault), std::string::npos)
        << log.errors()[0] << "\n  wanted: " << c.fault;
    EXPECT_EQ(log.errors()[0].find('\n'), std::string::npos);
    EXPECT_EQ(parent->childCount(), before) << "nothing built: " << c.json;
    // The game asking for its controls regardless gets stand-ins, silently.
    Button& play = layout.require<Button>("play");
    play.press();
    EXPECT_EQ(log.errors().size(), 1u);
  }
}

TEST_F(LayoutFiles, AMissingControlOrFileIsOneLineAndAStandIn) {
  LogCapture log;
  UiLayout layout = load(R"({"root": {"id": "menu", "children": [{"id": "play", "image": {}}]}})");
  ASSERT_TRUE(layout.ok());
  Button& rate = layout.require<Button>("rate");
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("menu.json: control 'rate' is not in the layout"), std::string::npos);
  EXPECT_FALSE(rate.gameObject().activeInHierarchy());
  layout.require<Button>("play");
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_NE(log.errors()[1].find("control 'play' has no such widget"), std::string::npos);

  UiLayout missing = UiLayout::load("/nowhere/pause.json", *parent, context);
  EXPECT_FALSE(missing.ok());
  ASSERT_EQ(log.errors().size(), 3u);
  EXPECT_NE(log.errors()[2].find("/nowhere/pause.json: cannot open the file"), std::string::npos);
}

TEST_F(LayoutFiles, AFontThatCannotLoadIsOneLineAndLabelsDrawNothing) {
  LogCapture log;
  FontCache cache;
  EXPECT_EQ(cache.get("/nowhere/LeagueSpartan.ttf"), nullptr);
  EXPECT_EQ(cache.get("/nowhere/LeagueSpartan.ttf"), nullptr);
  ASSERT_EQ(log.errors().size(), 1u) << "told once";
  EXPECT_NE(log.errors()[0].find("/nowhere/LeagueSpartan.ttf"), std::string::npos);
  context.defaultFont = nullptr;
  UiLayout layout = load(R"({"root": {"rect": {"stretch": 0}, "label": {"text": "NEON"}}})");
  ASSERT_TRUE(layout.ok());
  UiDrawList list;
  gatherUiDrawList(scene, 1920, 1080, list);
  EXPECT_TRUE(list.quads.empty());
}

TEST_F(LayoutFiles, AFortyEntryListDrawsInAtMostFourBatches) {
  std::ifstream file(std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/ui/level_list.json");
  std::stringstream text;
  text << file.rdbuf();
  UiLayout layout = load(text.str());
  ASSERT_TRUE(layout.ok()) << layout.error();
  GameObject& content = *layout.object("content");
  for (int i = 0; i < 40; ++i) {
    UiControls entry = layout.instantiate("entry", content);
    entry.find("name")->getComponent<Label>()->text = "Level " + std::to_string(i + 1);
  }
  content.getComponent<RectLayout>()->setHeight(40 * 75);
  scene.begin();
  for (const Screen screen : {Screen{1280, 720}, Screen{720, 1280}}) {
    services.screen = screen;
    UiDrawList list;
    gatherUiDrawList(scene, screen.width, screen.height, list);
    std::vector<UiBatch> batches;
    batchUiQuads(list.quads, batches);
    EXPECT_GT(list.quads.size(), 50u);
    EXPECT_LE(batches.size(), 4u) << screen.width << "x" << screen.height;
  }
}

}  // namespace
}  // namespace engine
