#include "game/scenes/BootScene.h"

#include "engine/core/Log.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "game/services/Preload.h"
#include "game/ui/SplashScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// The first frame is the least a software rasterizer can show the splash
// with: its backdrop as the clear colour rather than a quad over the whole
// window, and the title alone, from an atlas of its own few letters (baked
// and uploaded in well under a millisecond, where the screens' whole font
// takes several). The rest (the glow, the line under the title, the bar)
// comes in from the second frame, with the screens' font baked then.
void showTitleFirst(engine::GameObject& sceneRoot, engine::GameObject& layoutRoot, engine::GameObject* title,
                    const std::filesystem::path& assetsDir, SplashScreen& splash) {
  if (auto* backdrop = layoutRoot.getComponent<engine::UiImage>()) {
    sceneRoot.addComponent<engine::RenderEnvironment>().clearColor = glm::vec3(backdrop->color);
    backdrop->setEnabled(false);
  }
  const std::filesystem::path fontPath = engine::defaultUiFontPath(assetsDir);
  std::string error;
  if (auto* label = title ? title->getComponent<engine::Label>() : nullptr) {
    label->font = engine::Font::load(fontPath, &error, engine::Font::kDefaultBasePixelSize, label->text);
    if (!label->font) engine::Log::error("The splash's font: " + error);
  }
  std::vector<engine::GameObject*> later;
  for (std::size_t i = 0; i < layoutRoot.childCount(); ++i)
    if (engine::GameObject& part = layoutRoot.child(i); &part != title && part.activeSelf()) {
      part.setActive(false);
      later.push_back(&part);
    }
  splash.completeLook = [&layoutRoot, later, fontPath] {
    std::string problem;
    // Shared: the screens built behind the splash use this one too.
    const std::shared_ptr<const engine::Font> font = engine::Font::shared(fontPath, &problem);
    if (!font) engine::Log::error("The splash's font: " + problem);
    for (engine::Label* label : layoutRoot.getComponentsInChildren<engine::Label>(true))
      if (!label->font) label->font = font;
    for (engine::GameObject* part : later) part->setActive(true);
  };
}

}  // namespace

BootSceneParts buildBootScene(engine::Scene& scene, const std::filesystem::path& assetsDir) {
  BootSceneParts parts;
  engine::GameObject& preload = scene.createObject("Preload");
  parts.preload = &preload.addComponent<Preload>();

  engine::GameObject& root = scene.createObject("Splash");
  root.addComponent<engine::Canvas>();
  root.addComponent<engine::RectLayout>().stretch();
  if (!assetsDir.empty()) {
    // No font yet: the title gets a small one below, the rest the screens'
    // font from the second frame on.
    const engine::UiLayoutContext context;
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
      showTitleFirst(root, *layout.root(), layout.object("splashTitle"), assetsDir, splash);
    }
  } else {
    parts.splash = &root.addComponent<SplashScreen>();
  }
  return parts;
}

}  // namespace game
