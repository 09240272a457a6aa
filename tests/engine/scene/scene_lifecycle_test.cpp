/*
 * Checks the order in which a scene calls its components' hooks and how the engine loop turns
 * frame times into fixed steps, updates and tweens. Recorder components append each hook to a
 * shared log, which the tests clear between phases and compare whole. The scene tests begin and
 * step a scene by hand, while the engine tests register a scene, load it and call frame(). Hooks
 * run only once a scene has begun, so objects can be set up or switched off beforehand.
 */
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using engine::Scene;

// Records every hook it sees, as "<object>:<hook>".
class Recorder : public Component {
 public:
  // Keeps a reference, so the log must outlive the component, whose last hooks still write to it
  // while the scene is being destroyed.
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}

 protected:
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate(float) override { note("fixed"); }
  void update(float) override { note("update"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

 private:
  void note(const char* hook) { log_.push_back(gameObject().name() + ":" + hook); }
  std::vector<std::string>& log_;
};

// Holds no scene: each test makes its own as a local, which is therefore destroyed before the log
// that its components write to.
struct SceneFixture : ::testing::Test {
  engine::Services services;
  std::vector<std::string> log;
};

// Waking goes object by object, with awake and enable together and the parent first. Starting is
// put off to the first step, and both objects have started before either gets a fixed step.
TEST_F(SceneFixture, HooksRunInHierarchyOrderAndStartBeforeTheFirstStep) {
  Scene scene("Test", services);
  GameObject& parent = scene.createObject("parent");
  GameObject& child = scene.createObject("child", &parent);
  parent.addComponent<Recorder>(log);
  child.addComponent<Recorder>(log);
  EXPECT_TRUE(log.empty()) << "nothing runs while the scene is built";

  scene.begin();
  EXPECT_EQ(log, (std::vector<std::string>{"parent:awake", "parent:enable", "child:awake", "child:enable"}));
  log.clear();
  scene.fixedStep();
  scene.frameUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"parent:start", "child:start", "parent:fixed", "child:fixed",
                                           "parent:update", "child:update"}));
}

// Switching an object on runs its hooks inside setActive, without waiting for a frame. Awake comes
// once in an object's life, while enable and disable come with each change.
TEST_F(SceneFixture, AnInactiveObjectWakesTheFirstTimeItIsSwitchedOnAndOnlyThen) {
  Scene scene("Test", services);
  GameObject& holder = scene.createObject("holder");
  GameObject& level = scene.createObject("level", &holder);
  level.addComponent<Recorder>(log);
  level.setActive(false);
  scene.begin();
  scene.frameUpdate();
  EXPECT_TRUE(log.empty());

  level.setActive(true);
  level.setActive(false);
  level.setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"level:awake", "level:enable", "level:disable", "level:enable"}));
  EXPECT_TRUE(level.activeInHierarchy());

  // The level's own flag stays on while its parent is off, which is why activeSelf and
  // activeInHierarchy differ here.
  holder.setActive(false);
  EXPECT_FALSE(level.activeInHierarchy());
  EXPECT_TRUE(level.activeSelf());
  log.clear();
  scene.frameUpdate();
  // The level has been enabled but has not started yet, so the silence covers its start as well as
  // its update.
  EXPECT_TRUE(log.empty()) << "a switched-off parent silences its children";
}

// Unlike an inactive object, a disabled component on an active object does wake when the scene
// begins. Enable, start and update wait until it is switched on, and start then comes in the next
// frame, ahead of the update.
TEST_F(SceneFixture, ADisabledComponentWakesButNeverStartsOrUpdates) {
  Scene scene("Test", services);
  GameObject& object = scene.createObject("object");
  auto& recorder = object.addComponent<Recorder>(log);
  recorder.setEnabled(false);
  scene.begin();
  scene.frameUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"object:awake"}));
  recorder.setEnabled(true);
  scene.frameUpdate();
  EXPECT_EQ(log,
            (std::vector<std::string>{"object:awake", "object:enable", "object:start", "object:update"}));
}

// No step of its own.
class Plain : public Component {};

// In its update, switches the given components off and on again.
class Switcher : public Component {
 public:
  // Stays empty until the test fills it, so the frames before that switch nothing.
  std::vector<Component*> targets;

 protected:
  void update(float) override {
    for (Component* target : targets) {
      target->setEnabled(false);
      target->setEnabled(true);
    }
  }
};

TEST_F(SceneFixture, AComponentSwitchedBackOnMidFrameUpdatesThatFrameOnlyIfItComesLater) {
  // As if every component were asked in creation order whether it is on: a
  // component switched off and on by an earlier one still updates in that
  // frame, one switched by a later one was asked already. Components without
  // steps of their own, and switched-off ones, sit between them.
  Scene scene("Test", services);
  auto& early = scene.createObject("early").addComponent<Recorder>(log);
  for (int i = 0; i < 11; ++i) scene.createObject("plain").addComponent<Plain>();
  auto& off = scene.createObject("off").addComponent<Recorder>(log);
  off.setEnabled(false);
  auto& switcher = scene.createObject("switcher").addComponent<Switcher>();
  for (int i = 0; i < 9; ++i) scene.createObject("plain").addComponent<Plain>();
  auto& late = scene.createObject("late").addComponent<Recorder>(log);
  scene.begin();
  // These two frames get the start calls out of the way, so that the log compared below shows only
  // the switching and the updates.
  scene.frameUpdate();
  scene.frameUpdate();
  log.clear();
  switcher.targets = {&early, &late};
  // This call logs "early:disable", not the switcher, which finds the component already off and
  // only enables it. By then the turn of "early" has passed, so it gets no update in this frame,
  // while "late" still does.
  early.setEnabled(false);
  scene.frameUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"early:disable", "early:enable", "late:disable", "late:enable",
                                           "late:update"}));
  log.clear();
  switcher.targets.clear();
  // Enabled for the first time, "off" starts at the beginning of the next frame, before the
  // updates. It then takes its place by creation order, between "early" and "late".
  off.setEnabled(true);
  scene.frameUpdate();
  scene.fixedStep();
  EXPECT_EQ(log, (std::vector<std::string>{"off:enable", "off:start", "early:update", "off:update",
                                           "late:update", "early:fixed", "off:fixed", "late:fixed"}));
}

// The component on c is left out although c's own flag is on, because its parent b is off. Asking
// b itself finds nothing for the same reason. Passing true brings both back, in hierarchy order,
// and the search works before the scene has begun.
TEST_F(SceneFixture, ComponentsInChildrenSkipInactiveObjectsUnlessAsked) {
  Scene scene("Test", services);
  GameObject& root = scene.createObject("root");
  GameObject& a = scene.createObject("a", &root);
  GameObject& b = scene.createObject("b", &root);
  GameObject& c = scene.createObject("c", &b);
  auto& ra = a.addComponent<Recorder>(log);
  auto& rb = b.addComponent<Recorder>(log);
  auto& rc = c.addComponent<Recorder>(log);
  b.setActive(false);
  EXPECT_EQ(root.getComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&ra}));
  EXPECT_EQ(root.getComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&ra, &rb, &rc}));
  EXPECT_EQ(root.getComponentInChildren<Recorder>(), &ra);
  EXPECT_EQ(b.getComponentInChildren<Recorder>(), nullptr);
}

// The inner block ends the scene's life while the log is still there to read. "sleeping" never
// woke, so it gets neither disable nor destroy: the closing hooks only answer a wake that
// happened.
TEST_F(SceneFixture, DestroyingTheSceneDisablesThenDestroysEveryWokenComponent) {
  {
    Scene scene("Test", services);
    scene.createObject("one").addComponent<Recorder>(log);
    GameObject& sleeping = scene.createObject("sleeping");
    sleeping.addComponent<Recorder>(log);
    sleeping.setActive(false);
    scene.begin();
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"one:disable", "one:destroy"}));
}

// 3600 frames at 60 a second make 60 s, and 60 / 0.02 gives 3000 fixed steps. That is fewer steps
// than frames, so time must carry over from frame to frame and some frames make no step.
TEST(EngineLoop, SixtyFramesMakeFiftyFixedStepsAndTimeAdds) {
  engine::Services services;
  engine::Engine engine(services);
  int steps = 0;
  int frames = 0;
  // A local class cannot use the variables of the function around it, so the counters are passed
  // in as pointers.
  struct Counter : Component {
    int* steps;
    int* frames;
    Counter(int* s, int* f) : steps(s), frames(f) {}
    void fixedUpdate(float dt) override {
      EXPECT_FLOAT_EQ(dt, 0.02f);
      ++*steps;
    }
    void update(float) override { ++*frames; }
  };
  engine.registerScene("Main",
                       [&](Scene& scene) { scene.createObject("c").addComponent<Counter>(&steps, &frames); });
  ASSERT_TRUE(engine.loadScene("Main"));
  for (int i = 0; i < 3600; ++i) engine.frame(1.0f / 60.0f);
  EXPECT_EQ(frames, 3600);
  EXPECT_EQ(steps, 3000);
  // The tolerance allows for the rounding of 1/60 adding up over 3600 frames.
  EXPECT_NEAR(services.time.time, 60.0, 1e-3);
}

// The cap bounds the work after a hitch: 0.333 / 0.02 is 16.7, so 16 whole steps run, where the
// full 5 s would have needed 250.
TEST(EngineLoop, ALongFrameIsCappedAndCatchesUpInFixedSteps) {
  engine::Services services;
  engine::Engine engine(services);
  int steps = 0;
  struct Counter : Component {
    int* steps;
    explicit Counter(int* s) : steps(s) {}
    void fixedUpdate(float) override { ++*steps; }
  };
  engine.registerScene("Main", [&](Scene& scene) { scene.createObject("c").addComponent<Counter>(&steps); });
  engine.loadScene("Main");
  engine.frame(5.0f);  // a hitch
  EXPECT_FLOAT_EQ(services.time.deltaTime, engine::Time::kMaximumDeltaTime);
  EXPECT_EQ(steps, 16);  // 0.333 s of 0.02 s steps
}

// The same pointer before and after shows that the running scene was neither dropped nor rebuilt.
// The capture is set up first, so it would also count an error from the good load.
TEST(EngineLoop, AnUnknownSceneIsAnErrorAndKeepsTheCurrentOne) {
  engine::LogCapture capture;
  engine::Services services;
  engine::Engine engine(services);
  engine.registerScene("Main", [](Scene& scene) { scene.createObject("x"); });
  engine.loadScene("Main");
  Scene* before = engine.scene();
  EXPECT_FALSE(engine.loadScene("Nowhere"));
  EXPECT_EQ(engine.scene(), before);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("Nowhere"), std::string::npos);
}

}  // namespace

namespace {

// The fade takes 0.5 s, or 30 frames, and rises evenly, so after 15 frames the alpha is halfway at
// 0.5. Advancing twice a frame would already have reached 1 by then.
TEST(EngineLoop, TweensAdvanceOncePerFrameAfterTheUpdates) {
  engine::Services services;
  engine::Engine engine(services);
  engine::CanvasGroup* group = nullptr;
  engine.registerScene("Main", [&](engine::Scene& scene) {
    group = &scene.createObject("screen").addComponent<engine::CanvasGroup>();
    group->alpha = 0.0f;
  });
  engine.loadScene("Main");
  engine.scene()->tweens().fade(*group, 1.0f, 0.5f);
  for (int i = 0; i < 15; ++i) engine.frame(1.0f / 60.0f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
  for (int i = 0; i < 15; ++i) engine.frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

}  // namespace
