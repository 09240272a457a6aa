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

#ifdef __unix__
#include <sys/stat.h>
#endif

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
      // Numbers out of their range: 1e308 is infinity as a float.
      {R"({"root": {"group": {"alpha": 1e308}}})", "/root/group/alpha: must be a number from 0 to 1"},
      {R"({"root": {"group": {"alpha": -0.5}}})", "/root/group/alpha: must be a number from 0 to 1"},
      {R"({"root": {"rect": {"size": [1e308, 40]}}})", "/root/rect/size: both numbers must lie within"},
      {R"({"root": {"rect": {"stretch": -1e308}}})", "/root/rect/stretch: must be a number from"},
      {R"({"root": {"label": {"size": 0}}})", "/root/label/size: must be a number from 1 to 1000"},
      {R"({"root": {"image": {"radius": -3}}})", "/root/image/radius: must be a number from 0"},
      {R"({"root": {"image": {"color": [1e308, 0, 0]}}})",
       "/root/image/color: colour components run from 0 to 1"},
      {R"({"root": {"slider": {"step": 1e308}}})", "/root/slider/step: must be a number from"},
      {R"({"root": {"slider": {"step": 5}}})",
       "/root/slider/step: must be greater than 0 and at most max - min"},
      {R"({"root": {"slider": {"step": 0}}})", "/root/slider/step: must be greater than 0"},
      {R"({"root": {"slider": {"min": 1, "max": 1}}})", "/root/slider/max: must be greater than \"min\""},
      {R"({"root": {"slider": {"value": 2}}})", "/root/slider/value: must lie between"},
      {R"({"root": {"rect": {}, "scroll": {"content": "c", "position": 7}, "children": [{"id": "c", "rect": {}}]}})",
       "/root/scroll/position: must be a number from 0 to 1"},
      {R"({"gradients": {"g": [[1e308, "#ffffff"]]}, "root": {}})",
       "/gradients/g/0/0: the time runs from 0 to 1"},
      {R"({"root": {"rect": {"portrait": {"size": 3}}}})", "/root/rect/portrait/size: expected [x, y]"},
      {R"({"root": {"rect": {"portrait": {"portrait": {}}}}})",
       "/root/rect/portrait/portrait: a portrait rect has no portrait"},
      {R"({"root": {"rect": {"portrait": [1]}}})", "/root/rect/portrait: expected an object"},
      {R"({"root": {"safeArea": 1}})", "/root/safeArea: expected true or false"},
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
  EXPECT_FALSE(rate.gameObject().activeInHierarchy());
  layout.require<Button>("play");
  layout.require<Button>("rate");
  EXPECT_EQ(layout.object("credits"), nullptr);
  // Everything the game asked for and did not find, in one line.
  layout.reportMissingControls();
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("menu.json: control 'rate' is not in the layout, control 'play' has no such "
                                 "widget, control 'credits' is not in the layout; the screen goes on"),
            std::string::npos)
      << log.errors()[0];
  layout.reportMissingControls();
  EXPECT_EQ(log.errors().size(), 1u) << "told once";

  UiLayout missing = UiLayout::load("/nowhere/pause.json", *parent, context);
  EXPECT_FALSE(missing.ok());
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_NE(log.errors()[1].find("/nowhere/pause.json: cannot open the file"), std::string::npos);
}

TEST_F(LayoutFiles, ATemplateAskedForOnceAnEntryIsMissedInOneLine) {
  LogCapture log;
  UiLayout layout = load(R"({"root": {"id": "list"}})");
  ASSERT_TRUE(layout.ok());
  for (int entry = 0; entry < 40; ++entry) EXPECT_EQ(layout.instantiate("levelEntry", *parent).root, nullptr);
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("menu.json: no template named 'levelEntry'"), std::string::npos);
}

// Nesting deep enough to overflow the stack of any code that walks the
// document or the tree: one line, nothing built.
TEST_F(LayoutFiles, DeepNestingIsOneLineNotACrash) {
  std::string brackets = R"({"root": {"children": )";
  brackets += std::string(50000, '[') + std::string(50000, ']') + "}}";
  std::string chain = R"({"root": )";
  for (int i = 0; i < 12000; ++i) chain += R"({"children": [)";
  chain += "{}";
  for (int i = 0; i < 12000; ++i) chain += "]}";
  chain += "}";
  // Within the JSON limit, too many nodes deep.
  std::string nodes = R"({"root": )";
  for (int i = 0; i < 40; ++i) nodes += R"({"children": [)";
  nodes += "{}";
  for (int i = 0; i < 40; ++i) nodes += "]}";
  nodes += "}";
  const std::pair<std::string, const char*> cases[] = {
      {brackets, "menu.json: arrays and objects nested deeper than 100 levels"},
      {chain, "menu.json: arrays and objects nested deeper than 100 levels"},
      {nodes, "/children/0: nodes nested deeper than 32 levels"},
  };
  for (const auto& [text, fault] : cases) {
    LogCapture log;
    const std::size_t before = parent->childCount();
    UiLayout layout = load(text);
    EXPECT_FALSE(layout.ok());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(fault), std::string::npos) << log.errors()[0].substr(0, 200);
    EXPECT_EQ(parent->childCount(), before);
  }
}

#ifdef __unix__
// A FIFO in place of a screen file would block the start for ever, and
// /dev/zero would grow the game until the kernel stops it.
TEST_F(LayoutFiles, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "neon-layout-files";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder.json");
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  std::ofstream(dir / "huge.json") << R"({"root": {"name": ")" << std::string(2 << 20, 'x') << R"("}})";
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {dir / "folder.json", "folder.json: is a folder, not a file"},
      {dir / "fifo.json", "fifo.json: is a FIFO, not a file"},
      {"/dev/zero", "/dev/zero: is a device, not a file"},
      {dir / "huge.json", "huge.json: 2097174 bytes is more than the 1048576 a screen file may have"},
  };
  for (const auto& [file, fault] : cases) {
    LogCapture log;
    UiLayout layout = UiLayout::load(file, *parent, context);
    EXPECT_FALSE(layout.ok());
    ASSERT_EQ(log.errors().size(), 1u) << file;
    EXPECT_NE(log.errors()[0].find(fault), std::string::npos) << log.errors()[0];
  }
  std::filesystem::remove_all(dir);
}
#endif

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

// A portrait variant replaces only the fields it names, and only on a
// screen at least as tall as wide; a safe-area node fits the screen less
// its insets wherever its parent is, and what is anchored in it follows.
TEST_F(LayoutFiles, PortraitValuesAndTheSafeAreaPlaceWidgetsByTheScreen) {
  UiLayout layout = load(R"({"root": {"rect": {"stretch": 0}, "children": [
      {"id": "box", "rect": {"anchor": [0.5, 0.5], "size": [400, 100], "pos": [10, 20],
                             "portrait": {"size": [800, 200]}}},
      {"id": "edge", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [100, 100],
                              "portrait": {"anchor": [1, 1], "pivot": [1, 1]}}},
      {"rect": {"anchor": [0.5, 0.5], "size": [50, 50]}, "children": [
        {"id": "safe", "safeArea": true, "rect": {"size": [5, 5]}, "children": [
          {"id": "pause", "rect": {"anchor": [1, 0], "pivot": [1, 0], "size": [120, 120]}}]}]}]}})");
  ASSERT_TRUE(layout.ok()) << layout.error();
  const auto at = [&](const char* id) { return uiScreenRect(*layout.object(id), services.screen); };

  services.screen = {1920, 1080, {96.0f, 0.0f, 141.0f, 63.0f}};
  EXPECT_FLOAT_EQ(at("box").width, 400.0f);
  EXPECT_FLOAT_EQ(at("box").x, 960.0f - 200.0f + 10.0f) << "the landscape offset";
  EXPECT_FLOAT_EQ(at("edge").x, 0.0f);
  EXPECT_FLOAT_EQ(at("safe").x, 96.0f);
  EXPECT_FLOAT_EQ(at("safe").right(), 1920.0f - 141.0f);
  EXPECT_FLOAT_EQ(at("safe").bottom(), 1080.0f - 63.0f);
  EXPECT_FLOAT_EQ(at("pause").right(), 1920.0f - 141.0f) << "anchored to the safe area's edge";

  services.screen = {1080, 1920, {0.0f, 141.0f, 0.0f, 0.0f}};
  EXPECT_FLOAT_EQ(at("box").width, 800.0f);
  EXPECT_FLOAT_EQ(at("box").height, 200.0f);
  EXPECT_FLOAT_EQ(at("box").x, 540.0f - 400.0f + 10.0f) << "the offset it did not name stays";
  EXPECT_FLOAT_EQ(at("edge").right(), 1080.0f);
  EXPECT_FLOAT_EQ(at("edge").bottom(), 1920.0f);
  EXPECT_FLOAT_EQ(at("pause").y, 141.0f);
  EXPECT_FLOAT_EQ(at("pause").right(), 1080.0f);

  // Insets wider than the screen leave an empty area on it, not a turned one.
  services.screen = {800, 600, {700.0f, 0.0f, 700.0f, 0.0f}};
  EXPECT_GE(at("safe").width, 0.0f);
  EXPECT_LE(at("safe").right(), 800.0f);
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
