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

// Fixture for layouts built from JSON text or files into a live scene. GoogleTest constructs a new
// one for each test, so the scene, the context and the list of spins start fresh, and a test may
// change the screen or the default font without undoing it.
class LayoutFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A landscape screen to begin with; tests about placement assign another one before they
    // measure.
    services.screen = {1920, 1080};
    // Layout roots are built below this object, so its child count shows whether a load has built
    // anything.
    parent = &scene.createObject("UI");
    // The font path starts from the source directory, so the tests don't depend on where they are
    // run from.
    context.defaultFont = fonts.get(defaultUiFontPath(std::filesystem::path(NEON_SOURCE_DIR) / "assets"));
    // The name "title" leads to the same font as the default, which lets a test compare a label's
    // font with this entry.
    context.fonts["title"] = context.defaultFont;
    // A widget of the kind a game registers; it notes what it was given.
    using Kind = UiWidgetField::Kind;
    // Three fields, one for each way a value can go wrong: a number that defaults to 1 and must
    // lie from 0 to 10, a reference to any node, and a reference to a node that must carry a
    // label. The fault table and the widget test below both rely on these limits.
    context.widgets["Spin"] = {
        {{"speed", {Kind::Number, 1.0f, 0.0f, 10.0f}},
         {"target", {Kind::Object}},
         {"caption", {Kind::Label}}},
        [this](GameObject& object, const UiWidgetArgs& args) {
          // Null when the file leaves the field out, hence the check before its label is looked
          // up.
          GameObject* target = args.object("target");
          // Whether the target has its label is worked out here, inside the callback. Looked up
          // after the load it would be true whatever the order of building had been.
          spins.push_back({&object, args.number("speed"), target, args.object("caption"),
                           target && target->getComponent<Label>() != nullptr});
        }};
  }
  // The name is only what error lines begin with; no menu.json is opened. The fault tests match on
  // it.
  UiLayout load(std::string_view json) { return UiLayout::fromText(json, "menu.json", *parent, context); }

  // What one call of the widget's callback received. The pointers refer to objects of the scene
  // and own nothing.
  struct Spin {
    GameObject* on;
    float speed;
    GameObject* target;
    GameObject* caption;
    bool targetBuilt;  // its widgets were there when the spin was added
  };
  // One entry per callback, in the order of the calls, both from loading a screen and from
  // instantiating a template.
  std::vector<Spin> spins;

  // Declared before the scene, which is constructed from it; members are initialised in the order
  // of declaration. Tests also change the screen through it.
  Services services;
  Scene scene{"Ui", services};
  // Belongs to the scene; set in SetUp and null before that.
  GameObject* parent = nullptr;
  // Declared before the context that refers to its fonts, so it is destroyed after it.
  FontCache fonts;
  UiLayoutContext context;
};

// One screen with many kinds of field at once. The slider names a node that comes later in the
// file ("vhs") and one of its own children ("fill"), so references can't be resolved while nodes
// are still being read from top to bottom.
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
  // Stops here on a failed load, since the lines below follow pointers that would then be null.
  ASSERT_TRUE(layout.ok()) << layout.error();
  EXPECT_TRUE(log.errors().empty());

  GameObject* settings = layout.object("settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->parent(), parent);
  // The root is switched off by the file and still found by its id: lookup doesn't depend on a
  // node being active.
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_FLOAT_EQ(settings->getComponent<CanvasGroup>()->alpha, 0.0f);
  Slider& master = layout.require<Slider>("master");
  EXPECT_FLOAT_EQ(master.value(), 0.8f);
  EXPECT_EQ(master.fillRect, layout.object("fill")->getComponent<RectLayout>());
  // The file gives the fill an anchorMax of [1, 1]; the slider has pulled x back to its value,
  // 0.8, by the time the load returns, without any update of the scene.
  EXPECT_FLOAT_EQ(master.fillRect->layout.anchorMax.x, 0.8f);
  EXPECT_EQ(master.navigation.down, layout.object("vhs"));
  Toggle& vhs = layout.require<Toggle>("vhs");
  EXPECT_TRUE(vhs.isOn());
  EXPECT_EQ(vhs.checkmark, layout.object("tick"));
  // The palette's #ff2a6d by channel: ff is 255, 2a is 42 and 6d is 109, each divided by 255, with
  // alpha 1 as none is given.
  EXPECT_EQ(vhs.focusRing.color, glm::vec4(1.0f, 42 / 255.0f, 109 / 255.0f, 1));
  EXPECT_FLOAT_EQ(vhs.focusRing.width, 5.0f);
  // The file's key is "pad" although the member is called padding; "padding" in a file is an
  // unknown field, as the fault table checks. A negative value is allowed.
  EXPECT_FLOAT_EQ(vhs.focusRing.padding, -2.0f);
  EXPECT_FLOAT_EQ(master.focusRing.padding, FocusRing{}.padding) << "unset: the default ring";
  EXPECT_EQ(layout.object("vhs")->getComponent<UiImage>()->color,
            glm::vec4(1.0f, 42 / 255.0f, 109 / 255.0f, 1));
  Label& title = layout.require<Label>("title");
  EXPECT_EQ(title.text, "SETTINGS");
  EXPECT_EQ(title.font, context.fonts["title"]);
  EXPECT_EQ(title.align, TextAlign::Left);
  // Time 1 falls on the last key, which is written as "pink", so gradient keys may use palette
  // names as well as hex colours.
  EXPECT_EQ(layout.gradient("steer").evaluate(1.0f), glm::vec4(1.0f, 42 / 255.0f, 109 / 255.0f, 1));
  // Checked again because the lookups since the first check could have logged something
  // themselves.
  EXPECT_TRUE(log.errors().empty());
}

// The file is read here and passed on as text. If it couldn't be opened the text would be empty,
// the load would fail and the first assertion would end the test.
TEST_F(LayoutFiles, TemplatesBuildCopiesWithTheirOwnIds) {
  std::ifstream file(std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/ui/level_list.json");
  std::stringstream text;
  text << file.rdbuf();
  UiLayout layout = load(text.str());
  ASSERT_TRUE(layout.ok()) << layout.error();
  GameObject* content = layout.object("content");
  ASSERT_NE(content, nullptr);
  // Each call builds a fresh copy below the given object and returns that copy's own id table, so
  // the same id can exist in both copies without a clash.
  UiControls first = layout.instantiate("entry", *content);
  UiControls second = layout.instantiate("entry", *content);
  ASSERT_NE(first.root, nullptr);
  // Two children after two calls: the list held none before, and the template itself adds no
  // object when the screen is loaded.
  EXPECT_EQ(content->childCount(), 2u);
  EXPECT_NE(first.find("name"), second.find("name"));
  EXPECT_EQ(first.find("name")->parent(), first.root);
  EXPECT_NE(first.root->getComponent<Button>(), nullptr);
  EXPECT_EQ(layout.object("name"), nullptr) << "template ids live in their copies only";
}

// A table of broken documents, one fault each. A place is written as a path from the document's
// root with children counted from 0, so /root/children/1/id is the id of the second child. A new
// rule for the format needs a row here with the line it should give.
TEST_F(LayoutFiles, EachFaultIsOneLineNamingFileAndPlace) {
  struct Case {
    const char* json;
    // Matched anywhere in the line, so a row may leave out the file name or the end of the
    // sentence.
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
      // Templates used by nodes, colour blocks and the game's widgets.
      {R"({"root": {"use": "ghost"}})", "/root/use: no template named 'ghost'"},
      {R"({"root": {"use": 3}})", "/root/use: expected a template name"},
      {R"({"templates": {"a": {"use": "b"}, "b": {"use": "a"}}, "root": {}})",
       "/templates/a/use: template 'b' uses itself"},
      {R"({"templates": {"t": {"label": {"size": 0}}}, "root": {}})",
       "/templates/t/label/size: must be a number from 1 to 1000"},
      {R"({"templates": {"s": {"slider": {"min": 0, "max": 1}}}, "root": {"use": "s", "slider": {"value": 3}}})",
       "/root/slider/value: must lie between"},
      {R"({"templates": {"t": {"id": "x"}}, "root": {"children": [{"use": "t"}, {"use": "t"}]}})",
       "/root/children/1/id: id 'x' is used twice"},
      {R"({"root": {"button": {"colors": "loud"}}})", "/root/button/colors: no colour block named 'loud'"},
      {R"({"colors": {"plain": {"normal": "#12"}}, "root": {}})", "/colors/plain/normal: '#12' is neither"},
      {R"({"colors": {"plain": {"hover": "#ffffff"}}, "root": {}})", "/colors/plain/hover: unknown field"},
      {R"({"colors": {"plain": {"pressed": [2, 0, 0]}}, "root": {}})",
       "/colors/plain/pressed: colour components run from 0 to 1"},
      {R"({"root": {"widgets": {"Wobble": {}}}})", "/root/widgets/Wobble: no widget named 'Wobble'"},
      {R"({"root": {"widgets": {"Spin": {"speed": 11}}}})",
       "/root/widgets/Spin/speed: must be a number from 0 to 10"},
      {R"({"root": {"widgets": {"Spin": {"speed": 1e308}}}})",
       "/root/widgets/Spin/speed: must be a number from"},
      {R"({"root": {"widgets": {"Spin": {"spin": 1}}}})", "/root/widgets/Spin/spin: unknown field"},
      {R"({"root": {"widgets": {"Spin": {"target": "ghost"}}}})",
       "/root/widgets/Spin/target: no node with id 'ghost'"},
      {R"({"root": {"widgets": {"Spin": {"caption": "box"}}, "children": [{"id": "box"}]}})",
       "/root/widgets/Spin/caption: node 'box' has no label"},
      {R"({"root": {"style": "style.json"}})", "/root/style: unknown field"},
      {R"({"style": 7, "root": {}})", "menu.json: /style: expected the name of a style file"},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so the count of one error belongs to this row alone.
    LogCapture log;
    // Counted before each load rather than assumed to be zero, so a row that did build something
    // doesn't make the rows after it fail too.
    const std::size_t before = parent->childCount();
    UiLayout layout = load(c.json);
    EXPECT_FALSE(layout.ok()) << c.json;
    ASSERT_EQ(log.errors().size(), 1u) << c.json;
    EXPECT_NE(log.errors()[0].find(c.fault), std::string::npos)
        << log.errors()[0] << "\n  wanted: " << c.fault;
    // Some faults quote the input, and the quoted text must not break the line in two.
    EXPECT_EQ(log.errors()[0].find('\n'), std::string::npos);
    EXPECT_EQ(parent->childCount(), before) << "nothing built: " << c.json;
    // The game asking for its controls regardless gets stand-ins, silently.
    Button& play = layout.require<Button>("play");
    play.press();
    EXPECT_EQ(log.errors().size(), 1u);
  }
}

// Two ways to miss a control: "rate" has no node at all, while "play" has a node with an image but
// no button. Both give a substitute, and the report words them differently.
TEST_F(LayoutFiles, AMissingControlOrFileIsOneLineAndAStandIn) {
  LogCapture log;
  UiLayout layout = load(R"({"root": {"id": "menu", "children": [{"id": "play", "image": {}}]}})");
  ASSERT_TRUE(layout.ok());
  Button& rate = layout.require<Button>("rate");
  // The substitute's object isn't active in the hierarchy, so a game that goes on using it shows
  // no extra button on the screen.
  EXPECT_FALSE(rate.gameObject().activeInHierarchy());
  layout.require<Button>("play");
  // Asked for a second time on purpose: the report below must name "rate" once.
  layout.require<Button>("rate");
  // A plain object lookup answers with null instead of a substitute, yet it counts as a missing
  // control in the report.
  EXPECT_EQ(layout.object("credits"), nullptr);
  // Everything the game asked for and did not find, in one line.
  layout.reportMissingControls();
  ASSERT_EQ(log.errors().size(), 1u);
  // The names stand in the order in which they were first asked for: rate, play, credits.
  EXPECT_NE(log.errors()[0].find("menu.json: control 'rate' is not in the layout, control 'play' has no such "
                                 "widget, control 'credits' is not in the layout; the screen goes on"),
            std::string::npos)
      << log.errors()[0];
  layout.reportMissingControls();
  EXPECT_EQ(log.errors().size(), 1u) << "told once";

  // Goes through the file loader instead of the text one. A missing file becomes a failed layout
  // and a second line in the same capture, with the path as it was given.
  UiLayout missing = UiLayout::load("/nowhere/pause.json", *parent, context);
  EXPECT_FALSE(missing.ok());
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_NE(log.errors()[1].find("/nowhere/pause.json: cannot open the file"), std::string::npos);
}

// A list that fills itself from a template asks once per row. Forty misses give forty empty
// results, each with a null root, but only the first one is logged.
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
  // 50000 arrays inside each other, which only the JSON limit of 100 levels can stop, since no
  // node is ever reached.
  std::string brackets = R"({"root": {"children": )";
  brackets += std::string(50000, '[') + std::string(50000, ']') + "}}";
  std::string chain = R"({"root": )";
  // Each step adds an object and an array, so 12000 steps are 24000 levels of JSON.
  for (int i = 0; i < 12000; ++i) chain += R"({"children": [)";
  chain += "{}";
  for (int i = 0; i < 12000; ++i) chain += "]}";
  chain += "}";
  // Within the JSON limit, too many nodes deep.
  std::string nodes = R"({"root": )";
  // 40 steps make 80 levels, plus the outer object and the innermost one: 82, under the limit of
  // 100. As nodes they are 41 deep, over the limit of 32, so here the node limit has to answer.
  for (int i = 0; i < 40; ++i) nodes += R"({"children": [)";
  nodes += "{}";
  for (int i = 0; i < 40; ++i) nodes += "]}";
  nodes += "}";
  // Shallow as written, deep once a template that holds itself is used.
  const std::string itself = R"({"templates": {"t": {"children": [{"use": "t"}]}}, "root": {"use": "t"}})";
  // Each template ten of the one before: 10^5 nodes from a few lines.
  std::string tenfold = R"({"templates": {"t0": {})";
  // Builds t1 to t5, each with ten children that use the template before it. With t0 as a single
  // node, t1 has 11 nodes, t2 111, t3 1111, t4 11111 and t5 111111.
  for (int level = 1; level <= 5; ++level) {
    tenfold += ", \"t" + std::to_string(level) + "\": {\"children\": [";
    // The comma goes before every entry but the first, as JSON allows none at the end. The
    // std::string in the middle is needed because two plain character pointers can't be added.
    for (int i = 0; i < 10; ++i)
      tenfold += (i ? ", " : "") + std::string("{\"use\": \"t") + std::to_string(level - 1) + "\"}";
    tenfold += "]}";
  }
  tenfold += R"(}, "root": {"use": "t5"}})";
  // The place in the tenfold row is node 5001 of t4, counted parent first. The root and four whole
  // t3 make 4445; the next t3 and four t2 bring it to 4890; the next t2 and nine t1 to 4990; the
  // last t1 is 4991, and its tenth child is 5001. Changing the limit or the order of the walk
  // changes this path.
  const std::pair<std::string, const char*> cases[] = {
      {itself, "nodes nested deeper than 32 levels"},
      {tenfold, "menu.json: /templates/t4/children/4/children/4/children/9/children/9: more than 5000 nodes"},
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
    // Prints at most 200 characters of the line, so a failure stays readable however long the
    // logged text is.
    EXPECT_NE(log.errors()[0].find(fault), std::string::npos) << log.errors()[0].substr(0, 200);
    EXPECT_EQ(parent->childCount(), before);
  }
}

#ifdef __unix__
// A FIFO in place of a screen file would block the start for ever, and
// /dev/zero would grow the game until the kernel stops it.
TEST_F(LayoutFiles, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "neon-layout-files";
  // Clears what an earlier run may have left: an assertion that fails returns before the clean-up
  // at the end, and mkfifo fails if its path already exists.
  std::filesystem::remove_all(dir);
  // Creates the test's directory as well as a folder whose name looks like a screen file.
  std::filesystem::create_directories(dir / "folder.json");
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  // The opening is 19 characters, the filler 2 << 20 = 2097152 and the end 3, together the 2097174
  // bytes the error must name. The text is valid JSON, so its size is the only thing to object to.
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // loaded.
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
  // A cache of its own, apart from the fixture's, whose font is already loaded.
  FontCache cache;
  EXPECT_EQ(cache.get("/nowhere/LeagueSpartan.ttf"), nullptr);
  // The same path again: the answer is still null, but the failure isn't logged a second time.
  EXPECT_EQ(cache.get("/nowhere/LeagueSpartan.ttf"), nullptr);
  ASSERT_EQ(log.errors().size(), 1u) << "told once";
  EXPECT_NE(log.errors()[0].find("/nowhere/LeagueSpartan.ttf"), std::string::npos);
  // Taken away before the load, because the label names no font and would otherwise get the
  // default one.
  context.defaultFont = nullptr;
  // The label has text and a rect that fills the screen, so the missing font is the one reason
  // left for drawing nothing. The layout itself still counts as good.
  UiLayout layout = load(R"({"root": {"rect": {"stretch": 0}, "label": {"text": "NEON"}}})");
  ASSERT_TRUE(layout.ok());
  UiDrawList list;
  gatherUiDrawList(scene, 1920, 1080, list);
  EXPECT_TRUE(list.quads.empty());
}

// A node that uses a template starts from it: objects merged field by
// field, the node's values over the template's, anything else replaced.
TEST_F(LayoutFiles, UseMergesTheTemplateUnderTheNode) {
  // "one" goes through two templates, big and then btn, while "two" uses btn directly. The
  // colours, radii and children differ at each step, so every value checked below shows which of
  // them it came from.
  UiLayout layout = load(R"({
    "palette": {"pink": "#ff0080"},
    "colors": {"plain": {"normal": "#808080", "highlighted": "#ffffff"}},
    "templates": {
      "btn": {"image": {"color": "pink", "radius": 18}, "button": {"colors": "plain"},
              "children": [{"label": {"text": "A", "size": 40}}]},
      "big": {"use": "btn", "image": {"radius": 30}}},
    "root": {"children": [
      {"use": "big", "id": "one", "image": {"color": "#00ff00"}, "button": {"pressed": "#ff0000"}},
      {"use": "btn", "id": "two", "children": [{"id": "x", "label": {"text": "B"}}, {"id": "y"}]}]}})");
  ASSERT_TRUE(layout.ok()) << layout.error();
  GameObject& one = *layout.object("one");
  // Three layers meet in one image: the colour is the node's, over btn's pink, and the radius of
  // 30 is big's, over btn's 18.
  EXPECT_EQ(one.getComponent<UiImage>()->color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(one.getComponent<UiImage>()->cornerRadius, 30.0f);
  const ColorBlock& colors = one.getComponent<Button>()->colors;
  EXPECT_NEAR(colors.normal.x, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(colors.highlighted, glm::vec4(1.0f));
  // The node's button object holds only "pressed", and btn's holds only the name of the block.
  // Merged, the block supplies the normal and highlighted colours, and the single colour goes on
  // top of it.
  EXPECT_EQ(colors.pressed, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(colors.disabled, ColorBlock{}.disabled) << "a colour the block leaves out keeps its default";
  // Neither the node nor big lists children, so the one from btn comes through both.
  ASSERT_EQ(one.childCount(), 1u);
  EXPECT_EQ(one.child(0).getComponent<Label>()->text, "A");
  GameObject& two = *layout.object("two");
  EXPECT_EQ(two.getComponent<UiImage>()->cornerRadius, 18.0f);
  EXPECT_EQ(two.getComponent<UiImage>()->color, glm::vec4(1, 0, 128.0f / 255.0f, 1));
  ASSERT_EQ(two.childCount(), 2u) << "the node's children replace the template's";
  EXPECT_EQ(two.child(0).getComponent<Label>()->text, "B");
  // Children are replaced whole and not matched up with the template's, so btn's size of 40
  // doesn't reach this label; 36 is what a label has when the file gives no size.
  EXPECT_EQ(two.child(0).getComponent<Label>()->fontSize, 36.0f);
}

// The game's widgets in a file: each added once the whole tree is there,
// with the file's values and the defaults of what it leaves out.
TEST_F(LayoutFiles, WidgetsOfTheGameAreAddedWithTheirFields) {
  // "wheel" points at a node that comes after it, and the template's "caption" at a child inside
  // the template, so both need the tree below and beside them before the widget is added.
  UiLayout layout = load(R"({
    "templates": {"row": {"widgets": {"Spin": {"caption": "text"}},
                          "children": [{"id": "text", "label": {"text": "1"}}]}},
    "root": {"children": [
      {"id": "wheel", "widgets": {"Spin": {"speed": 4, "target": "later"}}},
      {"id": "later", "label": {"text": "built after the wheel"}},
      {"id": "list"}]}})");
  ASSERT_TRUE(layout.ok()) << layout.error();
  // One only: the template's widget isn't added until the template is instantiated.
  ASSERT_EQ(spins.size(), 1u);
  EXPECT_EQ(spins[0].on, layout.object("wheel"));
  EXPECT_EQ(spins[0].speed, 4.0f);
  EXPECT_EQ(spins[0].target, layout.object("later"));
  EXPECT_TRUE(spins[0].targetBuilt);
  // An optional reference that is left out arrives as null, without an error.
  EXPECT_EQ(spins[0].caption, nullptr);
  UiControls row = layout.instantiate("row", *layout.object("list"));
  ASSERT_EQ(spins.size(), 2u);
  EXPECT_EQ(spins[1].on, row.root);
  EXPECT_EQ(spins[1].speed, 1.0f) << "left out: the widget's default";
  // The reference is resolved among the ids of the new copy, not those of the screen.
  EXPECT_EQ(spins[1].caption, row.find("text"));
}

// A style file beside the screen: its palette, gradients, colour blocks and
// templates serve the screen; its faults are the screen's one line, naming
// the style file and the place in it.
TEST_F(LayoutFiles, AStyleFileServesTheScreensThatNameIt) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "neon-layout-style";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Each file is written by an unnamed stream that closes at the end of its statement, so the
  // content is on disk before a screen names it.
  std::ofstream(dir / "style.json") << R"({"palette": {"pink": "#ff0080"},
    "gradients": {"steer": [[0, "pink"], [1, "#ffffff"]]},
    "colors": {"plain": {"normal": "pink"}},
    "templates": {"btn": {"image": {"color": "pink"}, "button": {"colors": "plain"}}}})";
  std::ofstream(dir / "bad.json") << R"({"templates": {"btn": {"label": {"size": 0}}}})";
  std::ofstream(dir / "nested.json") << R"({"style": "style.json"})";
  std::ofstream(dir / "rooted.json") << R"({"root": {}})";
  // Passes a path inside the directory as the screen's name although no screen.json is written
  // there. The style is found relative to that path, so the name matters here for more than
  // messages.
  const auto screen = [&](const std::string& text) {
    return UiLayout::fromText(text, (dir / "screen.json").string(), *parent, context);
  };
  {
    LogCapture log;
    UiLayout layout = screen(R"({"style": "style.json", "root": {"children": [
        {"use": "btn", "id": "b"}, {"id": "list", "image": {"color": "pink"}}]}})");
    ASSERT_TRUE(layout.ok()) << layout.error();
    const glm::vec4 pink{1, 0, 128.0f / 255.0f, 1};
    EXPECT_EQ(layout.object("b")->getComponent<UiImage>()->color, pink);
    EXPECT_EQ(layout.object("b")->getComponent<Button>()->colors.normal, pink);
    EXPECT_EQ(layout.gradient("steer").evaluate(0.0f), pink);
    // A template from the style can also be built on demand, not only used by a node of the
    // screen.
    EXPECT_NE(layout.instantiate("btn", *layout.object("list")).root, nullptr);
    EXPECT_TRUE(log.errors().empty());
  }
  // Joining with an empty name leaves a separator at the end, so a style's file name can follow
  // directly. The line then names the screen, the field /style, the style file and the place
  // within it.
  const std::string prefix = (dir / "screen.json").string() + ": /style: " + (dir / "").string();
  // The first two rows are name clashes: a screen can't override what its style defines, and the
  // fault lies in the screen's own entry. The others are faults of the style file, reported
  // through the screen that names it.
  const std::pair<std::string, std::string> faults[] = {
      {R"({"style": "style.json", "palette": {"pink": "#000000"}, "root": {}})",
       "screen.json: /palette/pink: 'pink' is named in the style file too"},
      {R"({"style": "style.json", "templates": {"btn": {}}, "root": {}})",
       "screen.json: /templates/btn: 'btn' is named in the style file too"},
      {R"({"style": "bad.json", "root": {}})",
       prefix + "bad.json: /templates/btn/label/size: must be a number from 1 to 1000"},
      {R"({"style": "nested.json", "root": {}})",
       prefix + "nested.json: /style: a style file names no style"},
      {R"({"style": "rooted.json", "root": {}})", prefix + "rooted.json: /root: unknown field"},
      {R"({"style": "gone.json", "root": {}})", prefix + "gone.json: cannot open the file"},
  };
  for (const auto& [text, fault] : faults) {
    LogCapture log;
    UiLayout layout = screen(text);
    EXPECT_FALSE(layout.ok()) << text;
    ASSERT_EQ(log.errors().size(), 1u) << text;
    EXPECT_NE(log.errors()[0].find(fault), std::string::npos) << log.errors()[0] << "\n  wanted: " << fault;
  }
  {
    // Each screen naming the broken style fails; the fault was told above.
    LogCapture log;
    // Has to come after the loop, which has already had bad.json logged once. The second screen
    // fails too and its error() still tells why, but the log stays empty.
    UiLayout again = screen(R"({"style": "bad.json", "root": {}})");
    EXPECT_FALSE(again.ok());
    EXPECT_NE(again.error().find("bad.json: /templates/btn/label/size"), std::string::npos) << again.error();
    // GoogleTest evaluates the streamed part only when the check fails, so the first entry is
    // never read from an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
  }
  std::filesystem::remove_all(dir);
}

// A portrait variant replaces only the fields it names, and only on a
// screen at least as tall as wide; a safe-area node fits the screen less
// its insets wherever its parent is, and what is anchored in it follows.
TEST_F(LayoutFiles, PortraitValuesAndTheSafeAreaPlaceWidgetsByTheScreen) {
  // "safe" sits inside a small box in the middle and has a size of its own, 5 by 5; both must be
  // ignored for the screen's safe area. "pause" is anchored to its top right corner.
  UiLayout layout = load(R"({"root": {"rect": {"stretch": 0}, "children": [
      {"id": "box", "rect": {"anchor": [0.5, 0.5], "size": [400, 100], "pos": [10, 20],
                             "portrait": {"size": [800, 200]}}},
      {"id": "edge", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [100, 100],
                              "portrait": {"anchor": [1, 1], "pivot": [1, 1]}}},
      {"rect": {"anchor": [0.5, 0.5], "size": [50, 50]}, "children": [
        {"id": "safe", "safeArea": true, "rect": {"size": [5, 5]}, "children": [
          {"id": "pause", "rect": {"anchor": [1, 0], "pivot": [1, 0], "size": [120, 120]}}]}]}]}})");
  ASSERT_TRUE(layout.ok()) << layout.error();
  // Works the rectangle out anew on each call from the current screen, so assigning
  // services.screen is all it takes to change orientation.
  const auto at = [&](const char* id) { return uiScreenRect(*layout.object(id), services.screen); };

  // The insets are left, top, right and bottom. The safe area runs from x 96 to 1920 - 141 = 1779
  // and ends at y 1080 - 63 = 1017.
  services.screen = {1920, 1080, {96.0f, 0.0f, 141.0f, 63.0f}};
  EXPECT_FLOAT_EQ(at("box").width, 400.0f);
  // Half the screen less half the width plus the offset: 960 - 200 + 10 = 770.
  EXPECT_FLOAT_EQ(at("box").x, 960.0f - 200.0f + 10.0f) << "the landscape offset";
  EXPECT_FLOAT_EQ(at("edge").x, 0.0f);
  EXPECT_FLOAT_EQ(at("safe").x, 96.0f);
  EXPECT_FLOAT_EQ(at("safe").right(), 1920.0f - 141.0f);
  EXPECT_FLOAT_EQ(at("safe").bottom(), 1080.0f - 63.0f);
  EXPECT_FLOAT_EQ(at("pause").right(), 1920.0f - 141.0f) << "anchored to the safe area's edge";

  // Taller than wide, so the portrait values apply; only the top has an inset now. One unit of the
  // file is still one pixel here, so its sizes can be compared directly.
  services.screen = {1080, 1920, {0.0f, 141.0f, 0.0f, 0.0f}};
  EXPECT_FLOAT_EQ(at("box").width, 800.0f);
  EXPECT_FLOAT_EQ(at("box").height, 200.0f);
  // The width is the portrait one, 800, and the offset the landscape one: 540 - 400 + 10 = 150.
  EXPECT_FLOAT_EQ(at("box").x, 540.0f - 400.0f + 10.0f) << "the offset it did not name stays";
  // The portrait anchor and pivot move the box from the top left corner to the bottom right one.
  EXPECT_FLOAT_EQ(at("edge").right(), 1080.0f);
  EXPECT_FLOAT_EQ(at("edge").bottom(), 1920.0f);
  EXPECT_FLOAT_EQ(at("pause").y, 141.0f);
  EXPECT_FLOAT_EQ(at("pause").right(), 1080.0f);

  // Insets wider than the screen leave an empty area on it, not a turned one.
  services.screen = {800, 600, {700.0f, 0.0f, 700.0f, 0.0f}};
  // The insets add up to 1400 on a width of 800; plain subtraction would give a width of -600.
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
    // Every row gets a different text, so the batches can't be few merely because the rows are
    // equal.
    entry.find("name")->getComponent<Label>()->text = "Level " + std::to_string(i + 1);
  }
  // Forty rows at 75 units each, 3000 in all.
  content.getComponent<RectLayout>()->setHeight(40 * 75);
  scene.begin();
  // One landscape and one portrait screen, both without insets, as the limit on batches has to
  // hold in either orientation.
  for (const Screen screen : {Screen{1280, 720}, Screen{720, 1280}}) {
    services.screen = screen;
    UiDrawList list;
    gatherUiDrawList(scene, screen.width, screen.height, list);
    std::vector<UiBatch> batches;
    batchUiQuads(list.quads, batches);
    // Keeps the next check from passing on an almost empty list, which would need few batches
    // anyway.
    EXPECT_GT(list.quads.size(), 50u);
    EXPECT_LE(batches.size(), 4u) << screen.width << "x" << screen.height;
  }
}

}  // namespace
}  // namespace engine
