// The one run loop on the headless platform: input queued on the platform
// reaches the car through the real input system, the screen size is the
// platform's, and a timed run presents each of its frames once.
#include "app/GameApp.h"
#include "app/RunLoop.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarControls.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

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

}  // namespace
