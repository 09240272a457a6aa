// The game in the browser: runWindowed for the page's canvas, built instead
// of app/WindowedRun.cpp when the target is the web. The windowed game
// (WindowedGame) runs one frame per display refresh, its saves are copied to
// the browser's persistent storage after every write, and the page reaches
// the game through the functions below (web/index.html calls them).
#include "app/GameAudio.h"
#include "app/RunLoop.h"
#include "app/WindowedGame.h"
#include "app/WindowedRun.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/web/BrowserPage.h"
#include "engine/render/RenderScale.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/storage/StoreEntry.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"
#include "game/level/DataCube.h"
#include "game/level/MapManager.h"
#include "game/scenes/GameSession.h"
#include "game/ui/AdScreen.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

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
  // The sound context waits for the player's first tap or key: made before
  // it, the browser keeps it silent, and making it blocks the page.
  if (run->audio) run->audio->openOnlyWhen([] { return engine::BrowserPage::userHasInteracted(); });
  // "Rate the game" opens the store page in a new tab.
  run->game->services().openUrl = [](const std::string& url) { return engine::BrowserPage::openUrl(url); };
  // The page chooses the canvas's resolution from the frame rate, between
  // one pixel per CSS pixel and its ceiling (web/index.html): most of a
  // frame's cost in the browser is the browser's own drawing of it, which
  // the game's clock does not see. So the world is drawn at the canvas's
  // full size, never blurrier than the page itself, and only a scale given
  // in the address (--render-scale) changes that.
  run->renderScale.reset();
  RunParts parts = run->runParts();
  parts.displayDriven = true;
  parts.frameTimingsSeconds = options.frameTimings;
  page = run.release();
  auto* loop = new RunLoop(page->game->session(), parts, {options.seconds, {}, std::move(firstFrameShown)});
  auto* lastCopy = new std::chrono::steady_clock::time_point(std::chrono::steady_clock::now());
  // The first frame waits (up to a second) for the GPU process to have
  // built the UI's programs, which the game started with its renderer: the
  // page keeps its loading screen meanwhile instead of blocking on them.
  auto* refreshesBeforeFirst = new int(0);
  engine::BrowserPage::runEveryDisplayFrame([loop, lastCopy, refreshesBeforeFirst] {
    if (*refreshesBeforeFirst >= 0) {
      if (!page->renderer->firstFrameReady() && ++*refreshesBeforeFirst < 60) return true;
      *refreshesBeforeFirst = -1;
    }
    const auto before = page->game->services().time.frameCount;
    const bool more = loop->frame();
    if (page->game->services().time.frameCount != before) engine::BrowserPage::frameShown();
    // The session recording and the analytics outbox are written to the
    // saves folder as the game goes; a copy to the browser's storage once a
    // second keeps them as a kill keeps them on the desktop (the copy
    // writes only the files that changed).
    const auto now = std::chrono::steady_clock::now();
    if (now - *lastCopy >= std::chrono::seconds(1)) {
      *lastCopy = now;
      engine::BrowserPage::flushSaves();
    }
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
  // A hidden page may be closed or reloaded next: what was written goes to
  // the storage now.
  engine::BrowserPage::flushSaves();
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
// the screen and its safe-area insets (canvas pixels), the scene, the level, the car's steering and heading
// (degrees, positive to the right), every saved key, whether the saves are persistent, the controls a
// player can reach and the ad layer's banner strip.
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
  // The controls a player can reach now, by name: their centres and sizes
  // in canvas pixels, what a test taps and measures.
  if (app::page && app::page->game && app::page->game->session().scene()) {
    game::GameSession& session = app::page->game->session();
    const engine::Services& services = app::page->game->services();
    state["scene"] = session.scene()->name();
    // Those the keys skip (the play screen's pause and skip buttons) too.
    nlohmann::json controls = nlohmann::json::object();
    std::vector<engine::UiNode> nodes;
    engine::collectUiNodes(*session.scene(), services.screen, nodes);
    for (const engine::UiNode& node : nodes) {
      // The test ad's countdown as the player reads it.
      if (node.label && node.alpha > 0.0f && node.object->name() == "adCountdown")
        state["adCountdown"] = node.label->text;
      if (node.alpha <= 0.0f || !node.interactable) continue;
      if (!node.control || !node.control->isInteractable()) continue;
      controls[node.object->name()] = {node.rect.centerX(), node.rect.centerY(), node.rect.width,
                                       node.rect.height};
    }
    state["controls"] = controls;
    // The banner strip along the bottom while it is up: its height.
    const game::AdScreen* ads = session.parts().screens.adScreen;
    state["bannerPixels"] = ads ? ads->bannerPixels() : 0;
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
