#include "game/scenes/BootScene.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "game/services/Preload.h"
#include "game/ui/SplashScreen.h"

#include <string>

namespace game {

BootSceneParts buildBootScene(engine::Scene& scene, const std::filesystem::path& assetsDir) {
  BootSceneParts parts;
  engine::GameObject& preload = scene.createObject("Preload");
  parts.preload = &preload.addComponent<Preload>();

  engine::GameObject& root = scene.createObject("Splash");
  root.addComponent<engine::Canvas>();
  root.addComponent<engine::RectLayout>().stretch();
  if (!assetsDir.empty()) {
    std::string error;
    engine::UiLayoutContext context;
    std::shared_ptr<const engine::Font> font =
        engine::Font::shared(engine::defaultUiFontPath(assetsDir), &error);
    if (!font) engine::Log::error("The splash's font: " + error);
    context.defaultFont = font;
    engine::UiLayout layout = engine::UiLayout::load(assetsDir / "ui" / "splash.json", root, context);
    // Added after the layout's objects, so it wakes last and finds them.
    auto& splash = root.addComponent<SplashScreen>();
    parts.splash = &splash;
    if (layout.ok()) {
      auto find = [&layout](const char* id) -> engine::GameObject* { return layout.object(id); };
      if (auto* o = find("splashTrack")) splash.track = o->getComponent<engine::RectLayout>();
      if (auto* o = find("splashFill")) splash.fill = o->getComponent<engine::RectLayout>();
      if (auto* o = find("splashSweep")) splash.sweep = o->getComponent<engine::RectLayout>();
      if (auto* o = find("splashGlow")) splash.glow = o->getComponent<engine::UiImage>();
      if (auto* o = find("splashStatus")) splash.status = o->getComponent<engine::Label>();
    }
  } else {
    parts.splash = &root.addComponent<SplashScreen>();
  }
  return parts;
}

}  // namespace game
