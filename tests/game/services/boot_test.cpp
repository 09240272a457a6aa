// The boot scene: the frame cap before recording, recording with the
// build's project key, "Main" loaded once 3 s after Preload was created and
// prepared meanwhile, the Preload object alive inside "Main"; and the
// portal hooks.
#include "engine/render/RenderEnvironment.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicManager.h"
#include "game/level/SaveKeys.h"
#include "game/scenes/BootScene.h"
#include "game/services/GameDistributionInitializer.h"
#include "game/services/GamepixLoader.h"
#include "game/services/Preload.h"
#include "game/services/SessionRecording.h"
#include "game/ui/SplashScreen.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing_support::GameWorld;
using testing_support::straightLevel;

struct RecordingSpy final : game::SessionRecording {
  engine::Services* services = nullptr;
  int starts = 0;
  int frameRateAtStart = 0;
  std::string key;
  void startRecording(const game::SessionRecordingOptions& options) override {
    ++starts;
    key = options.projectKey;
    frameRateAtStart = services->time.targetFrameRate;
  }
  bool recording() const override { return starts > 0; }
};

struct BootWorld : GameWorld {
  RecordingSpy spy;
  BootWorld() : GameWorld({straightLevel("A"), straightLevel("B")}) {
    session().config().boot = true;
    session().config().scene.startMenu = true;
    spy.services = &services;
    session().config().recording = &spy;
  }
  std::vector<std::string> bootEvents() const {
    std::vector<std::string> events;
    for (const auto& line : traced("boot")) events.push_back(line["event"]);
    return events;
  }
};

TEST(Boot, CapsTheFrameRateThenRecordsWithTheProjectKeyThenWaits) {
  BootWorld world;
  world.load();
  EXPECT_EQ(world.spy.starts, 1);
  EXPECT_EQ(world.spy.frameRateAtStart, 60) << "the cap comes before recording";
  EXPECT_EQ(world.spy.key, game::sessionRecordingProjectKey());
  EXPECT_TRUE(game::isSessionRecordingKey(world.spy.key));
  EXPECT_EQ(world.bootEvents(), (std::vector<std::string>{"frame cap", "recording started", "waiting"}));
  EXPECT_EQ(world.engine().scene()->name(), game::kBootSceneName);
}

TEST(Boot, LoadsMainOnceAfterThreeSecondsAndPreloadStaysAlive) {
  BootWorld world;
  world.load();
  game::Preload* preload = world.session().bootParts().preload;
  ASSERT_NE(preload, nullptr);
  // 179 frames of 1/60 s: still the boot (the wait ends in the frame whose
  // game time reaches 3 s).
  world.frames(179);
  EXPECT_EQ(world.engine().scene()->name(), game::kBootSceneName);
  EXPECT_EQ(game::MapManager::instance, nullptr) << "nothing of Main wakes before it is shown";
  world.frames(1);
  ASSERT_EQ(world.engine().scene()->name(), "Main");
  game::MapManager* map = game::MapManager::instance;
  ASSERT_NE(map, nullptr);
  EXPECT_NEAR(world.traced("boot").back()["t"].get<double>(), 3.0, 1e-6);
  world.seconds(10);
  EXPECT_EQ(game::MapManager::instance, map) << "Main is loaded exactly once";
  EXPECT_EQ(world.engine().scene()->name(), "Main");
  const auto events = world.bootEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "loading Main"), 1);
  ASSERT_EQ(world.engine().keptScenes().size(), 1u);
  EXPECT_TRUE(preload->gameObject().activeInHierarchy()) << "the Preload object lives on inside Main";
  EXPECT_EQ(world.spy.starts, 1) << "recording is started once and never again";
}

TEST(Boot, PreparesMainBehindTheSplashSoTheLoadBuildsNothing) {
  BootWorld world;
  world.load();
  game::SplashScreen* splash = world.session().bootParts().splash;
  ASSERT_NE(splash, nullptr);
  EXPECT_LT(world.services.preparedFraction, 1.0f);
  // One slice a frame (headless): a couple of levels, the world, the car,
  // the screens; done well inside the 3 seconds.
  world.frames(30);
  EXPECT_FLOAT_EQ(world.services.preparedFraction, 1.0f);
  EXPECT_FALSE(world.engine().preparing());
  world.frames(90);
  EXPECT_GT(splash->shownFraction(), 0.99f) << "the bar reaches its end before the menu";
  world.frames(60);
  ASSERT_EQ(world.engine().scene()->name(), "Main");
  EXPECT_NE(world.session().parts().screens.manager, nullptr) << "the prepared screens are the ones on show";
  EXPECT_EQ(world.session().parts().levels.size(), 2u);
}

// The first frame is the cheapest splash that looks like it: the backdrop
// as the clear colour and the title alone, from a small atlas; the glow,
// the line under it and the bar come in from the second frame, with the
// screens' font.
TEST(Boot, TheFirstFrameIsTheTitleAloneOverTheClearColourTheRestComesNext) {
  BootWorld world;
  world.load();
  game::SplashScreen* splash = world.session().bootParts().splash;
  ASSERT_TRUE(splash && splash->glow && splash->status && splash->track);
  engine::GameObject& root = splash->gameObject();
  const auto* look = root.getComponent<engine::RenderEnvironment>();
  ASSERT_NE(look, nullptr);
  EXPECT_GT(look->clearColor.z, look->clearColor.x) << "the splash's dark violet";
  const std::vector<engine::Label*> labels = root.getComponentsInChildren<engine::Label>();
  ASSERT_EQ(labels.size(), 1u) << "only the title is on show";
  EXPECT_EQ(labels[0]->text, "NEON ROAD");
  ASSERT_TRUE(labels[0]->font);
  EXPECT_LE(labels[0]->font->atlasWidth() * labels[0]->font->atlasHeight(), 512 * 256);
  for (const auto* image : root.getComponentsInChildren<engine::UiImage>())
    EXPECT_FALSE(image->enabled()) << "no quad under the title";

  world.frames(1);  // the first frame's update
  EXPECT_EQ(root.getComponentsInChildren<engine::Label>().size(), 1u);
  EXPECT_FALSE(splash->glow->gameObject().activeInHierarchy());
  world.frames(1);
  EXPECT_TRUE(splash->glow->gameObject().activeInHierarchy());
  EXPECT_TRUE(splash->track->gameObject().activeInHierarchy());
  ASSERT_TRUE(splash->status->gameObject().activeInHierarchy());
  ASSERT_TRUE(splash->status->font);
  EXPECT_GT(splash->status->font->atlasWidth(), labels[0]->font->atlasWidth()) << "the screens' whole font";
  for (engine::Label* label : root.getComponentsInChildren<engine::Label>()) EXPECT_TRUE(label->font);
}

// A launch's boot reads the level files behind the splash, in a slice of
// their own, rather than before the first frame.
TEST(Boot, ReadsTheLevelFilesBehindTheSplash) {
  BootWorld world;
  world.settings.levels.clear();
  world.settings.looks.clear();
  world.session().config().levelsFolder = std::string(NEON_SOURCE_DIR) + "/assets/levels";
  world.load();
  EXPECT_TRUE(world.settings.levels.empty()) << "nothing read before the first frame";
  world.seconds(3.0);
  ASSERT_EQ(world.engine().scene()->name(), "Main");
  EXPECT_FALSE(world.session().startFailed());
  EXPECT_GT(world.settings.levels.size(), 10u);
  EXPECT_EQ(world.session().parts().levels.size(), world.settings.levels.size());
  EXPECT_EQ(world.settings.looks.size(), (world.settings.levels.size() + 9) / 10);
}

TEST(Boot, InputDuringTheBootNeverReachesMainsScreens) {
  BootWorld world;
  world.load();
  world.frames(60);
  EXPECT_EQ(world.session().parts().screens.events, nullptr) << "Main's UI is not the one taking input yet";
}

// The screens of "Main" are built for a menu start as the start shows them
// (the play screen faded out, the hard-mode button as saved, the first
// button selected): what the window draws of them unseen behind the splash
// is then the menu's first frame, which lays that picture from the UI's
// cache instead of drawing the screens quad by quad.
TEST(Boot, TheScreensDrawnBehindTheSplashAreTheMenusFirstFrame) {
  const auto same = [](const engine::UiRect& a, const engine::UiRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  for (const bool hardUnlocked : {false, true}) {
    for (const engine::Screen size : {engine::Screen{1280, 720, {}}, engine::Screen{720, 1280, {}}}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (hardUnlocked ? ", hard mode unlocked" : ""));
      BootWorld world;
      world.services.screen = size;
      if (hardUnlocked) world.store().setInt(game::keys::kHardUnlocked, 1);
      world.load();
      world.frames(60);
      engine::Scene* prepared = world.session().preparedScene();
      ASSERT_NE(prepared, nullptr);
      ASSERT_FALSE(world.engine().preparing());
      engine::UiDrawList unseen, first;
      gatherUiDrawList(*prepared, size.width, size.height, unseen);
      world.frames(120);
      ASSERT_EQ(world.engine().scene(), prepared) << "the first frame of Main";
      gatherUiDrawList(*prepared, size.width, size.height, first);
      ASSERT_EQ(first.quads.size(), unseen.quads.size());
      ASSERT_GT(first.quads.size(), 20u);
      for (std::size_t i = 0; i < first.quads.size(); ++i) {
        const engine::UiQuad& a = unseen.quads[i];
        const engine::UiQuad& b = first.quads[i];
        EXPECT_TRUE(same(a.rect, b.rect) && same(a.clip, b.clip) && a.color == b.color && a.font == b.font &&
                    a.uvMin == b.uvMin && a.borderWidth == b.borderWidth && a.borderColor == b.borderColor)
            << "quad " << i;
      }
    }
  }
}

TEST(PortalHooks, PauseSilencesAndResumeGivesThePlayersVolumeBack) {
  GameWorld world({straightLevel("A")});
  world.load();
  game::MusicManager* music = game::MusicManager::instance;
  ASSERT_NE(music, nullptr);
  EXPECT_FLOAT_EQ(music->masterVolume(), 1.0f);
  game::GameDistributionInitializer::OnPauseGame();
  EXPECT_FLOAT_EQ(music->masterVolume(), 0.0f);
  game::GameDistributionInitializer::OnResumeGame();
  EXPECT_FLOAT_EQ(music->masterVolume(), 1.0f);
  // A player who turned the volume down keeps it after the portal's ad.
  music->setMaster(0.4f);
  game::GameDistributionInitializer::OnPauseGame();
  EXPECT_FLOAT_EQ(music->masterVolume(), 0.0f);
  game::GameDistributionInitializer::OnResumeGame();
  EXPECT_FLOAT_EQ(music->masterVolume(), 0.4f);
}

TEST(PortalHooks, InterstitialAndRewardHooksChangeNothing) {
  GameWorld world({straightLevel("A")});
  world.load();
  world.frames(10);
  const auto before = world.store().entries().size();
  const float volume = game::MusicManager::instance->masterVolume();
  const std::string car = game::Car::instance->paused ? "paused" : "running";
  game::GameDistributionInitializer::GDinterstitial();
  game::GameDistributionInitializer::GDreward();
  game::GamepixLoader::gamepixInterstitial();
  game::GamepixLoader::gamepixReward();
  EXPECT_EQ(world.store().entries().size(), before);
  EXPECT_FLOAT_EQ(game::MusicManager::instance->masterVolume(), volume);
  EXPECT_EQ(game::Car::instance->paused ? "paused" : "running", car);
}

TEST(PortalHooks, TheInitializerLoadsMainAtOnceAndSurvivesIt) {
  GameWorld world({straightLevel("A")});
  world.engine().registerScene("Portal", [](engine::Scene& scene) {
    scene.createObject("GD").addComponent<game::GameDistributionInitializer>();
  });
  world.engine().loadScene("Portal");
  world.frames(1);
  ASSERT_EQ(world.engine().scene()->name(), "Main");
  ASSERT_EQ(world.engine().keptScenes().size(), 1u);
  EXPECT_TRUE(world.engine().keptScenes()[0]->find("GD")->activeInHierarchy());
  world.seconds(5);
  EXPECT_EQ(world.engine().keptScenes().size(), 1u) << "one load, not one per frame";
}

}  // namespace
