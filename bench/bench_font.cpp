// The UI font, which the screens need before the first frame: the time to
// load it (read, bake the atlas, metrics), and what is left for later
// frames: measuring every text of the game's screens the first time (the
// kerning pairs they use are looked up then), drawing the Latin-1 letters
// on first use (all of them: the worst case), and the mip levels the
// renderer makes again when it uploads the atlas after that. Target: the
// load at most 3 ms.
#include "engine/render/MipChain.h"
#include "engine/ui/Font.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void collectTexts(const nlohmann::json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "text" && it.value().is_string()) out.push_back(it.value().get<std::string>());
      collectTexts(it.value(), out);
    }
  } else if (node.is_array()) {
    for (const auto& child : node) collectTexts(child, out);
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const std::filesystem::path source(NEON_SOURCE_DIR);
  const std::filesystem::path path = engine::defaultUiFontPath(source / "assets");
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(source / "assets/ui")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path());
    collectTexts(nlohmann::json::parse(file, nullptr, false), texts);
  }

  constexpr int kRuns = 15;
  std::vector<double> load, firstLayout, laterLayout, latin, mips;
  float width = 0.0f;
  std::size_t levels = 0;
  for (int run = 0; run < kRuns; ++run) {
    std::string error;
    auto start = Clock::now();
    std::unique_ptr<engine::Font> font = engine::Font::load(path, &error);
    load.push_back(msSince(start));
    if (!font) {
      std::printf("no UI font (%s): install the packages in tools/packages.txt\n", error.c_str());
      return 1;
    }
    for (std::vector<double>* times : {&firstLayout, &laterLayout}) {
      start = Clock::now();
      width = 0.0f;
      for (const std::string& text : texts) width += font->measure(text, 32.0f).x;
      times->push_back(msSince(start));
    }
    start = Clock::now();
    for (char32_t cp = 160; cp <= 255; ++cp) font->glyph(cp);
    latin.push_back(msSince(start));
    start = Clock::now();
    const std::vector<engine::MipLevel> chain =
        engine::makeMipChain(font->atlas().data(), font->atlasWidth(), font->atlasHeight());
    mips.push_back(msSince(start));
    levels = chain.size();
  }
  std::printf("UI font %s\n", path.filename().string().c_str());
  std::printf("  load: %.3f ms median, %.3f ms best of %d (target <= 3)\n", median(load),
              *std::min_element(load.begin(), load.end()), kRuns);
  std::printf("  measuring the screens' %zu texts: %.3f ms the first time, %.3f ms after (width sum %.1f)\n",
              texts.size(), median(firstLayout), median(laterLayout), static_cast<double>(width));
  std::printf("  all 96 Latin-1 letters on first use: %.3f ms; its %zu mip levels for an upload: %.3f ms\n",
              median(latin), levels, median(mips));
  return 0;
}
