// A screen's layout file (assets/ui/*.json), built under a fresh scene,
// with each of its templates built once too. It is read as if it sat in
// assets/ui, so a "style" naming style.json reads the game's style file,
// and with the game's widgets.
#include "engine/core/Services.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/ScreenWidgets.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

engine::FontCache& fonts() {
  static engine::FontCache cache;
  return cache;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::UiLayoutContext context;
  context.defaultFont =
      fonts().get(engine::defaultUiFontPath(std::filesystem::path(NEON_SOURCE_DIR) / "assets"));
  context.fonts["title"] = context.defaultFont;
  game::registerScreenWidgets(context.widgets);
  engine::Services services;
  services.screen = {1280, 720};
  engine::Scene scene("Fuzz", services);
  engine::GameObject& parent = scene.createObject("UI");
  engine::UiLayout layout = engine::UiLayout::fromText(
      text, (std::filesystem::path(NEON_SOURCE_DIR) / "assets/ui/screen.json").string(), parent, context);
  if (!layout.ok()) return 0;
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object() && doc.contains("templates") && doc["templates"].is_object())
    for (const auto& [name, node] : doc["templates"].items()) layout.instantiate(name, parent);
  for (const auto& [id, object] : layout.controls().byId) layout.object(id);
  return 0;
}
