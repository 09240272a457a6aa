// The busiest screen, the level list with forty entries: CPU time per
// frame to lay it out and batch it (the layout walk, text fitting, mask
// clipping, batching), and the draw calls the batches make. Targets: at
// most 0.3 ms per frame and at most 4 draw calls.
#include "engine/core/Services.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main() {
  const std::filesystem::path source(NEON_SOURCE_DIR);
  engine::Services services;
  engine::Scene scene("Bench", services);
  engine::FontCache fonts;
  engine::UiLayoutContext context;
  context.defaultFont = fonts.get(engine::defaultUiFontPath(source / "assets"));
  if (!context.defaultFont) {
    std::printf("no UI font: install the packages in tools/packages.txt\n");
    return 1;
  }
  engine::GameObject& root = scene.createObject("UI");
  engine::UiLayout layout = engine::UiLayout::load(source / "tests/data/ui/level_list.json", root, context);
  if (!layout.ok()) return 1;
  engine::GameObject& content = *layout.object("content");
  for (int i = 0; i < 40; ++i) {
    engine::UiControls entry = layout.instantiate("entry", content);
    // Every level open: the most text there can be.
    entry.find("name")->getComponent<engine::Label>()->text = "Level " + std::to_string(i + 1);
    entry.find("cubes")->getComponent<engine::Label>()->text = std::to_string(i % 6) + "/5";
  }
  content.getComponent<engine::RectLayout>()->setHeight(40 * 75);
  scene.begin();
  engine::ScrollView& scroll = *layout.object("list")->getComponent<engine::ScrollView>();

  std::printf("level list, 40 entries: lay out and batch per frame\n");
  const engine::Screen screens[] = {{1280, 720}, {720, 1280}, {1920, 1080}};
  for (const engine::Screen screen : screens) {
    services.screen = screen;
    engine::UiDrawList list;
    std::vector<engine::UiBatch> batches;
    constexpr int kFrames = 2000;
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
      // The list scrolls as the player drags it, so nothing is reused.
      scroll.setVerticalNormalizedPosition(1.0f - static_cast<float>(frame % 200) / 200.0f);
      const auto start = Clock::now();
      engine::gatherUiDrawList(scene, screen.width, screen.height, list);
      engine::batchUiQuads(list.quads, batches);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // The counts of the list at its top, as it opens.
    scroll.setVerticalNormalizedPosition(1.0f);
    engine::gatherUiDrawList(scene, screen.width, screen.height, list);
    engine::batchUiQuads(list.quads, batches);
    std::sort(ms.begin(), ms.end());
    double total = 0.0;
    for (double m : ms) total += m;
    std::printf(
        "  %4dx%-4d  %.4f ms mean, %.4f ms median, %.4f ms p99 (target <= 0.3); %zu quads, %zu draw calls "
        "(target <= 4)\n",
        screen.width, screen.height, total / kFrames, ms[kFrames / 2], ms[kFrames * 99 / 100],
        list.quads.size(), batches.size());
  }
  return 0;
}
