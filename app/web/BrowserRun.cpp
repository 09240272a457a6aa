// The game in the browser: runWindowed for the page's canvas, built instead
// of app/WindowedRun.cpp when the target is the web. The windowed game
// (WindowedGame) runs one frame per display refresh, its saves are copied to
// the browser's persistent storage after every write, and the page reaches
// the game through the functions below (web/index.html calls them).
#include "app/RunLoop.h"
#include "app/WindowedGame.h"
#include "app/WindowedRun.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/web/BrowserPage.h"
#include "engine/render/RenderScale.h"
#include "engine/scene/Transform.h"
#include "engine/storage/StoreEntry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
#include "game/level/DataCube.h"
#include "game/level/MapManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace app {
namespace {

// The run lives as long as the page: the browser's loop never returns to
// the code that opened it.
WindowedGame* page = nullptr;

}  // namespace

int runWindowed(const Options& options, const InputScript& script, std::function<void()> firstFrameShown) {
  int status = 0;
  // The line that says why the game cannot start goes on the page too: a
  // page left on its loading screen would say nothing.
  std::string lastError;
  const int sink = engine::Log::addSink([&lastError](engine::LogLevel level, const std::string& message) {
    if (level == engine::LogLevel::Error) lastError = message;
  });
  auto run = openWindowedGame(options, script, &status, [](GameApp& game) {
    game.afterStoreWrite([] { engine::BrowserPage::flushSaves(); });
  });
  engine::Log::removeSink(sink);
  if (!run) {
    engine::BrowserPage::showFailure(lastError.empty() ? "the game did not start" : lastError);
    return status;
  }
  // The page's notch, unless the address gave --safe-area.
  if (!options.safeArea) run->platform->safeArea = [] { return engine::BrowserPage::safeAreaInsets(); };
  if (!engine::BrowserPage::savesPersistent())
    engine::Log::error(
        "This browser does not let the game keep its saves (private browsing or storage turned off); "
        "progress lasts until the page is closed");
  // The render scale of the page goes no lower than one pixel per CSS
  // pixel: below that the picture would be blurrier than the page itself.
  if (run->renderScale)
    run->renderScale = std::make_unique<engine::RenderScaleController>(engine::RenderScaleLimits{
        std::min(1.0f, std::max(0.6f, 1.0f / engine::BrowserPage::canvasPixelsPerCssPixel())), 1.0f, 0.1f});
  RunParts parts = run->runParts();
  parts.displayDriven = true;
  page = run.release();
  auto* loop = new RunLoop(page->game->session(), parts, {options.seconds, {}, std::move(firstFrameShown)});
  engine::BrowserPage::runEveryDisplayFrame([loop] {
    const auto before = page->game->services().time.frameCount;
    const bool more = loop->frame();
    if (page->game->services().time.frameCount != before) engine::BrowserPage::frameShown();
    return more;
  });
}

}  // namespace app

// Called by the page's script; C names so that JavaScript finds them.
extern "C" {

// The page was hidden: the sound stops and a driving car pauses under the
// game's own pause screen, at once (a hidden page gets no frames). The
// player resumes from that screen when back.
void neonPageHidden() {
  engine::BrowserPage::setAudioPaused(true);
  if (!app::page) return;
  app::page->platform->setPageHidden(true);
  app::page->game->session().checkPlayerAway();
}

// The page is on show again: the sound comes back; the run stays paused.
void neonPageShown() {
  engine::BrowserPage::setAudioPaused(false);
  if (app::page) app::page->platform->setPageHidden(false);
}

// What the page (and the browser test) can see of the run, as JSON: frames,
// the screen and its safe-area insets (canvas pixels), the level, the car's steering and heading (degrees,
// positive to the right), every saved key, and whether the saves are persistent.
const char* neonState() {
  static std::string text;
  nlohmann::json state;
  if (app::page && app::page->game) {
    const engine::Services& services = app::page->game->services();
    state["frames"] = services.time.frameCount;
    state["time"] = services.time.time;
    state["width"] = services.screen.width;
    state["height"] = services.screen.height;
    const engine::ScreenInsets& safe = services.screen.safeArea;
    state["safeArea"] = {safe.left, safe.top, safe.right, safe.bottom};
    nlohmann::json saved = nlohmann::json::object();
    for (const engine::StoreEntry& entry : app::page->game->store().entries()) {
      if (entry.type == engine::StoreValueType::Int)
        saved[entry.key] = entry.intValue;
      else
        saved[entry.key] = entry.floatValue;
    }
    state["saved"] = saved;
  }
  state["persistentSaves"] = engine::BrowserPage::savesPersistent();
  // The controls a player can reach now, by name, at their centres in
  // canvas pixels: what a test taps.
  if (app::page && app::page->game && app::page->game->session().scene()) {
    const engine::Services& services = app::page->game->services();
    nlohmann::json controls = nlohmann::json::object();
    if (auto* events = engine::UiEventSystem::find(*app::page->game->session().scene()))
      for (const engine::Selectable* control : events->navigableControls()) {
        const engine::UiRect r = engine::uiScreenRect(control->gameObject(), services.screen);
        controls[control->gameObject().name()] = {r.centerX(), r.centerY()};
      }
    state["controls"] = controls;
  }
  if (game::UIManager::instance) state["screen"] = game::UIManager::instance->screen;
  if (game::MapManager::instance) state["level"] = game::MapManager::getCurrentLevelIndex() + 1;
  state["cubes"] = game::DataCube::numberCollected;
  if (const game::Car* car = game::Car::instance) {
    const glm::vec3 forward = car->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 position = car->transform().position();
    state["car"] = {{"steering", car->steering},
                    {"input", car->inputValue},
                    {"touching", car->touching},
                    {"heading", std::atan2(forward.x, forward.z) * 180.0 / M_PI},
                    {"position", {position.x, position.y, position.z}},
                    {"paused", car->paused},
                    {"levelEnded", car->levelEnded}};
  }
  text = state.dump();
  return text.c_str();
}

}  // extern "C"
