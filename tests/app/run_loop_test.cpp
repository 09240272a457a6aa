// The one run loop on the headless platform: input queued on the platform
// reaches the car through the real input system, the screen size is the
// platform's, and a timed run presents each of its frames once. Where the
// present shows a frame at once, the pacer waits for the frame's slot
// between the finished drawing and the present.
#include "app/GameApp.h"
#include "app/RunLoop.h"
#include "app/SessionRecorder.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarControls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::string>;

// A renderer and a platform that write down what the loop asks of them.
class StepRenderer final : public engine::Renderer {
 public:
  explicit StepRenderer(Steps& steps) : steps_(steps) {}
  void render(engine::Scene&, int, int) override { steps_.push_back("render"); }
  void finish() const override { steps_.push_back("finish"); }
  void setRenderScale(float) override {}
  float renderScale() const override { return 1.0f; }
  void addFeature(engine::RenderFeature&) override {}
  std::string screenshot(const std::filesystem::path&) const override { return ""; }

 private:
  Steps& steps_;
};

class StepPlatform final : public engine::Platform {
 public:
  StepPlatform(Steps& steps, bool waitsForDisplay) : steps_(steps), waitsForDisplay_(waitsForDisplay) {}
  void pumpEvents(engine::InputSystem&) override {}
  engine::Screen screen() const override { return {640, 360, {}}; }
  void present() override { steps_.push_back("present"); }
  bool presentWaitsForDisplay() const override { return waitsForDisplay_; }
  bool quitRequested() const override { return false; }

 private:
  Steps& steps_;
  bool waitsForDisplay_;
};

// The steps of a 4-frame run, one string per frame ("render finish wait
// present"), on a pacer whose clock moves a tenth of a millisecond a
// reading and whose sleeps write "wait".
std::vector<std::string> framesOfARun(bool presentWaitsForDisplay) {
  // A folder of its own: the two cases may run at the same time.
  const auto dir = std::filesystem::temp_directory_path() /
                   (presentWaitsForDisplay ? "neon-run-loop-display" : "neon-run-loop-pacer");
  std::filesystem::remove_all(dir);
  app::Options options;
  options.level = 1;
  options.dataDir = (dir / "data").string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  Steps steps;
  std::vector<std::string> frames;
  {
    engine::InputSystem input(game::defaultInputBindings());
    StepPlatform platform(steps, presentWaitsForDisplay);
    StepRenderer renderer(steps);
    engine::FramePacer::Clock::time_point now{};
    engine::FramePacer pacer(60, {[&now] { return now += std::chrono::microseconds(100); },
                                  [&](engine::FramePacer::Clock::duration d) {
                                    now += d;
                                    steps.push_back("wait");
                                  }});
    app::GameApp game(options);
    game.usePlatform(platform, input);
    EXPECT_EQ(game.start(), 0);
    app::RunParts parts{platform, &renderer, nullptr, &pacer};
    app::RunLoop loop(game.session(), parts, {});
    for (int i = 0; i < 4; ++i) {
      steps.clear();
      EXPECT_TRUE(loop.frame());
      std::string frame;
      for (const std::string& step : steps) frame += (frame.empty() ? "" : " ") + step;
      frames.push_back(frame);
    }
  }
  std::filesystem::remove_all(dir);
  return frames;
}

TEST(RunLoop, WhereThePresentShowsAtOnceThePacerWaitsBetweenTheFinishedDrawingAndThePresent) {
  // The first frame shows as soon as it is drawn; from then on every
  // picture waits for its slot, so an uneven frame's work never reaches
  // the screen as an uneven picture.
  EXPECT_EQ(framesOfARun(false),
            (std::vector<std::string>{"render present wait", "render finish wait present",
                                      "render finish wait present", "render finish wait present"}));
}

TEST(RunLoop, WhereThePresentWaitsForTheDisplayThePacerWaitsAfterIt) {
  EXPECT_EQ(framesOfARun(true), (std::vector<std::string>{"render present wait", "render present wait",
                                                          "render present wait", "render present wait"}));
}

TEST(RunLoop, HeadlessInputReachesTheCarAndEveryFrameIsPresented) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-run-loop";
  std::filesystem::remove_all(dir);
  app::Options options;
  options.level = 1;
  options.dataDir = (dir / "data").string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  {
    engine::InputSystem input(game::defaultInputBindings());
    engine::HeadlessPlatform platform({1000, 500});
    app::GameApp game(options);
    game.usePlatform(platform, input);
    ASSERT_EQ(game.start(), 0);
    platform.queue(engine::KeyDown{engine::Key::D});
    app::runLoop(game.session(), {platform}, {1.0, {}});

    ASSERT_NE(game::Car::instance, nullptr);
    EXPECT_EQ(game::Car::instance->inputValue, 1.0f);
    EXPECT_GT(game::Car::instance->steering, 0.5f) << "a second of holding D";
    EXPECT_EQ(game.services().screen.width, 1000);
    EXPECT_EQ(game.services().screen.height, 500);
    EXPECT_EQ(platform.presentedFrames(), 60);
    EXPECT_EQ(game.services().time.frameCount, 60u);
  }
  std::filesystem::remove_all(dir);
}

// The frame that loads a scene is the busiest of a run (the menu's first
// after the boot): a session-recording write that falls due in it waits for
// the next frame, unless a second of play is held already.
TEST(RunLoop, TheFrameThatLoadsASceneLeavesTheRecordingsWriteToTheNextFrame) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-run-loop-recording";
  std::filesystem::remove_all(dir);
  app::Options options;
  options.boot = true;
  options.dataDir = (dir / "data").string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  {
    engine::InputSystem input(game::defaultInputBindings());
    engine::HeadlessPlatform platform({1000, 500});
    app::GameApp game(options);
    game.usePlatform(platform, input);
    ASSERT_EQ(game.start(), 0);
    ASSERT_NE(game.recorder(), nullptr);
    // Writes fall due after frames 4 and 8 (1.02 s of play each); the 3 s
    // wait ends in frame 12, 0.97 s after the last write.
    const std::vector<float> lengths{0.3f,  0.3f, 0.3f, 0.12f, 0.3f,  0.3f, 0.3f,
                                     0.12f, 0.3f, 0.3f, 0.3f,  0.07f, 0.1f};
    std::size_t next = 0;
    app::RunParts parts{platform};
    parts.recorder = game.recorder();
    parts.nextDelta = [&]() -> std::optional<float> {
      if (next == lengths.size()) return std::nullopt;
      return lengths[next++];
    };
    app::RunLoop loop(game.session(), parts, {});
    const auto written = [&]() -> std::uintmax_t {
      std::error_code ec;
      const std::uintmax_t size = std::filesystem::file_size(game.recorder()->file(), ec);
      return ec ? 0 : size;  // no file until the first frame has been shown
    };
    std::vector<int> writes;  // the frames after which the file grew
    int mainFrame = -1;
    for (int frame = 1; frame <= static_cast<int>(lengths.size()); ++frame) {
      const auto before = written();
      ASSERT_TRUE(loop.frame());
      if (written() > before) writes.push_back(frame);
      if (mainFrame < 0 && game.session().scene()->name() == "Main") mainFrame = frame;
    }
    EXPECT_EQ(mainFrame, 12);
    // Frame 2 opens the file with its header, once the first is on screen.
    EXPECT_EQ(writes, (std::vector<int>{2, 4, 8, 13}));
  }
  std::filesystem::remove_all(dir);
}

TEST(SessionRecorder, AFrameThatLoadsASceneHoldsADueWriteButNeverASecondOfPlay) {
  const auto folder = std::filesystem::temp_directory_path() / "neon-recorder-hold";
  std::filesystem::remove_all(folder);
  struct Case {
    std::vector<float> lengths;
    int loadingFrame;
    std::vector<int> writes;
  };
  const std::vector<Case> cases{
      {{0.5f, 0.47f, 0.1f}, -1, {2}},  // 0.97 s: due
      {{0.5f, 0.47f, 0.1f}, 2, {3}},   // due in the loading frame: the next one writes
      {{0.5f, 0.5f, 0.1f}, 2, {2}},    // a second held: written all the same
      {{0.5f, 0.3f, 0.1f}, 2, {}},     // nothing due
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    app::SessionRecorder recorder(
        folder, nullptr, [] { return engine::RecordingHeader{}; }, app::SessionRecorder::kDefaultFolderCap,
        "case-" + std::to_string(i) + ".nrrec");
    recorder.startRecording({game::sessionRecordingProjectKey()});
    recorder.flush();  // opens the file and writes the header, so that sizes compare from here
    std::vector<int> writes;
    for (int frame = 1; frame <= static_cast<int>(c.lengths.size()); ++frame) {
      const auto before = std::filesystem::file_size(recorder.file());
      recorder.endFrame(c.lengths[frame - 1], engine::Screen{}, false, frame == c.loadingFrame);
      if (std::filesystem::file_size(recorder.file()) > before) writes.push_back(frame);
    }
    EXPECT_EQ(writes, c.writes) << "loading in frame " << c.loadingFrame;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
