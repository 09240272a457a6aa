// Objects that survive a scene load, and a scene prepared in slices out of
// sight while another plays.
#include "engine/physics/scene/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::Scene;

// Each overridden hook appends "name:hook" to a vector the test owns, so one list shows the order
// of calls across objects and scenes. Only a raw pointer is held, so the vector has to live longer
// than the scenes holding Recorders. The start hook is not logged here, which is why most expected
// logs have no start lines.
struct Recorder : Component {
  std::vector<std::string>* log;
  std::string name;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void prepare() override { log->push_back(name + ":prepare"); }
  void awake() override { log->push_back(name + ":awake"); }
  void update(float) override { log->push_back(name + ":update"); }
  void onDisable() override { log->push_back(name + ":disable"); }
  void onDestroy() override { log->push_back(name + ":destroy"); }
};

TEST(SceneLoading, AnObjectMarkedToSurviveLivesOnAndKeepsItsUpdates) {
  std::vector<std::string> log;  // outlives the engine, whose scenes log as they go
  engine::Services services;
  engine::Engine engine(services);
  engine.registerScene("Boot", [&](Scene& scene) {
    auto& keep = scene.createObject("keep");
    keep.addComponent<Recorder>(&log, "keep");
    scene.createObject("child", &keep).addComponent<Recorder>(&log, "child");
    scene.createObject("drop").addComponent<Recorder>(&log, "drop");
    // The mark goes on a child of keep, not on keep itself. That child has no Recorder, so it adds
    // no lines to the log.
    scene.dontDestroyOnLoad(scene.createObject("other", scene.find("keep")));
  });
  engine.registerScene(
      "Main", [&](Scene& scene) { scene.createObject("main").addComponent<Recorder>(&log, "main"); });
  engine.loadScene("Boot");
  engine.frame(1.0f / 60.0f);
  // Drops the lines of Boot's own wake and first frame, so the next comparison sees the load
  // alone.
  log.clear();
  engine.loadScene("Main");
  // There is no "drop:destroy" here: Boot is still held as a kept scene, so its unmarked root is
  // only disabled.
  EXPECT_EQ(log, (std::vector<std::string>{"drop:disable", "main:awake"}))
      << "only the unmarked root is switched off; a child's mark keeps its root";
  ASSERT_EQ(engine.keptScenes().size(), 1u);
  log.clear();
  engine.frame(1.0f / 60.0f);
  // The scene on show updates before the kept one, and a parent before its child. The disabled
  // drop stays silent.
  EXPECT_EQ(log, (std::vector<std::string>{"main:update", "keep:update", "child:update"}));
  log.clear();
  engine.loadScene("Main");  // a second load: the first Main had nothing marked
  EXPECT_EQ(engine.keptScenes().size(), 1u);
  // With nothing marked, the old Main is destroyed rather than kept, and that happens before the
  // new Main wakes. The kept count stays at 1 because Boot is still there.
  EXPECT_EQ(log, (std::vector<std::string>{"main:disable", "main:destroy", "main:awake"}));
}

TEST(SceneLoading, AScenePreparedInSlicesWakesOnlyWhenShownAndIsNotBuiltAgain) {
  std::vector<std::string> log;  // outlives the engine, whose scenes log as they go
  engine::Services services;
  engine::Engine engine(services);
  int builds = 0;
  engine.registerScene(
      "Boot", [&](Scene& scene) { scene.createObject("boot").addComponent<Recorder>(&log, "boot"); });
  // A staged builder runs once and returns a step function. Each call of the step does one slice
  // of work and returns the fraction done, and 1 ends the building.
  engine.registerStagedScene("Main", [&](Scene& scene) {
    ++builds;
    // Held by shared pointer because the step runs after this builder has returned, when a plain
    // local captured by reference would be gone.
    auto made = std::make_shared<int>(0);
    return [&scene, &log, made]() -> float {
      // The name uses the count before the next line raises it, so four slices make part0 to part3
      // and return 0.25, 0.5, 0.75 and 1.
      scene.createObject("part").addComponent<Recorder>(&log, "part" + std::to_string(*made));
      return static_cast<float>(++*made) / 4.0f;
    };
  });
  // With no time to spend, a frame still does one slice but no more, so the counts below don't
  // depend on the machine's speed.
  engine.setPreparationBudget(0.0);
  engine.loadScene("Boot");
  ASSERT_TRUE(engine.prepareScene("Main"));
  EXPECT_FLOAT_EQ(services.preparedFraction, 0.0f);
  std::vector<float> fractions;
  std::vector<long> prepared;  // prepare hooks run so far, frame by frame
  // Six frames are one that prepares nothing, four that build a slice each and one that runs the
  // prepare hooks.
  for (int i = 0; i < 6; ++i) {
    engine.frame(1.0f / 60.0f);
    fractions.push_back(services.preparedFraction);
    prepared.push_back(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.find(":prepare") != std::string::npos;
    }));
  }
  EXPECT_EQ(fractions, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}))
      << "the next frame left to the scene on show, then one slice a frame";
  EXPECT_EQ(std::count(log.begin(), log.end(), "part0:awake"), 0)
      << "nothing prepared wakes before it is shown";
  EXPECT_EQ(prepared, (std::vector<long>{0, 0, 0, 0, 0, 4})) << "once built, a slice of its own prepares it";
  const auto firstPrepare = std::find(log.begin(), log.end(), "part0:prepare");
  // Comparing up to the end of the log also shows that Boot's update in the sixth frame came
  // before the preparation, as no "boot:update" follows it.
  EXPECT_EQ(std::vector<std::string>(firstPrepare, log.end()),
            (std::vector<std::string>{"part0:prepare", "part1:prepare", "part2:prepare", "part3:prepare"}));
  EXPECT_NE(engine.prepared(), nullptr);
  log.clear();
  engine.loadScene("Main");
  EXPECT_EQ(builds, 1);
  // The load takes over the waiting scene: no prepare line is repeated, the old scene goes first,
  // and the parts wake in the order they were created.
  EXPECT_EQ(log, (std::vector<std::string>{"boot:disable", "boot:destroy", "part0:awake", "part1:awake",
                                           "part2:awake", "part3:awake"}));
  EXPECT_EQ(engine.scene()->name(), "Main");
}

// A prepared scene's triangle-mesh collider makes its body (its triangle
// tree) behind the splash, switched off; the scene's first frame only
// switches it on. A box collider waits for its wake as before.
TEST(SceneLoading, APreparedMeshColliderMakesItsBodyAheadAndTheLoadOnlySwitchesItOn) {
  engine::Services services;
  engine::Engine engine(services);
  engine.registerScene("Boot", [](Scene&) {});
  // Both pointers are set by the builder and used after the load. They stay good because the load
  // shows the prepared scene itself and doesn't build another.
  engine::Collider* ground = nullptr;
  engine::Collider* box = nullptr;
  engine.registerScene("Main", [&](Scene& scene) {
    ground = &scene.createObject("ground").addComponent<engine::Collider>();
    ground->shape = engine::TriangleMeshShape{{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, {0, 1, 2}};
    box = &scene.createObject("box").addComponent<engine::Collider>();
  });
  engine.loadScene("Boot");
  // No frame runs before the checks below, so a scene registered in one piece is built and
  // prepared by the time this call returns, unlike a staged one.
  ASSERT_TRUE(engine.prepareScene("Main"));
  Scene* main = engine.prepared();
  ASSERT_NE(main, nullptr);
  const engine::BodyId made = ground->body();
  ASSERT_TRUE(made);
  EXPECT_FALSE(main->physics().isActive(made)) << "made, not yet in the world";
  EXPECT_FALSE(box->body());
  engine.loadScene("Main");
  EXPECT_EQ(ground->body(), made) << "the same body, not made again";
  EXPECT_TRUE(main->physics().isActive(made));
  EXPECT_TRUE(box->body());
}

TEST(SceneLoading, ALoadBeforeThePreparationEndsBuildsTheRestAtOnce) {
  engine::Services services;
  engine::Engine engine(services);
  int slices = 0;
  engine.registerScene("Boot", [](Scene& scene) { scene.createObject("boot"); });
  engine.registerStagedScene(
      "Main", [&](Scene&) { return [&slices]() -> float { return static_cast<float>(++slices) / 10.0f; }; });
  engine.setPreparationBudget(0.0);
  engine.loadScene("Boot");
  engine.prepareScene("Main");
  engine.frame(1.0f / 60.0f);
  engine.frame(1.0f / 60.0f);
  // Of the two frames, the first leaves the time to Boot and the second runs one slice.
  EXPECT_EQ(slices, 1);
  // The load calls the step nine more times in a row, until 10 / 10 gives 1.
  engine.loadScene("Main");
  EXPECT_EQ(slices, 10);
  EXPECT_FLOAT_EQ(services.preparedFraction, 1.0f);
}

TEST(SceneLoading, AStagedSceneLoadedWithoutPreparationIsBuiltWhole) {
  engine::Services services;
  engine::Engine engine(services);
  int slices = 0;
  engine.registerStagedScene(
      "Main", [&](Scene&) { return [&slices]() -> float { return static_cast<float>(++slices) / 3.0f; }; });
  // No prepareScene call and no frame came before, so the load itself has to run all three steps:
  // 1/3, 2/3, 1.
  engine.loadScene("Main");
  EXPECT_EQ(slices, 3);
  ASSERT_NE(engine.scene(), nullptr);
}

TEST(SceneLoading, ComponentsLoadAndPrepareThroughTheServices) {
  // Declared outside the block so that it outlives the engine and can be looked at after the
  // engine is destroyed.
  engine::Services services;
  {
    engine::Engine engine(services);
    engine.registerScene("Main", [](Scene& scene) { scene.createObject("x"); });
    // The engine's constructor fills in this callback, so components can switch scenes knowing
    // only the services.
    ASSERT_TRUE(services.loadScene);
    EXPECT_TRUE(services.loadScene("Main"));
    EXPECT_EQ(engine.scene()->name(), "Main");
    EXPECT_FALSE(services.prepareScene("Nowhere"));
  }
  EXPECT_FALSE(services.loadScene) << "an engine gone leaves no call into it";
}

}  // namespace

// The frame that switches scenes is drawn with the new scene, so its start
// hooks (which hide what should not show) must have run by then, once.
TEST(SceneLoading, ASceneSwitchedToInAFrameIsStartedBeforeThatFrameEnds) {
  std::vector<std::string> log;
  struct Starter : Recorder {
    using Recorder::Recorder;
    void start() override { log->push_back(name + ":start"); }
  };
  // Asks for the load in the middle of its own scene's update. Boot is replaced by that, so the
  // request is made once and the second frame doesn't load Main again.
  struct Switcher : Component {
    void update(float) override { scene().services().loadScene("Main"); }
  };
  engine::Services services;
  engine::Engine engine(services);
  engine.registerScene("Boot", [](Scene& scene) { scene.createObject("boot").addComponent<Switcher>(); });
  engine.registerScene("Main",
                       [&](Scene& scene) { scene.createObject("main").addComponent<Starter>(&log, "main"); });
  engine.loadScene("Boot");
  engine.frame(1.0f / 60.0f);
  // No "main:update" yet: the new scene is woken and started in the frame of the switch, but not
  // updated.
  EXPECT_EQ(log, (std::vector<std::string>{"main:awake", "main:start"}));
  log.clear();
  engine.frame(1.0f / 60.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"main:update"})) << "started once, updated from the next frame";
}
