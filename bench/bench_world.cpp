// Where the world's part of a frame goes, shader by shader, on llvmpipe:
// a level of each look (1, 11, 21, 31) driven by the autopilot for five
// seconds, then the same frame drawn again and again, in rounds, with
// everything, with nothing of the world, and with each shader's draws left
// out (GlRenderer::setSkippedShaders). Each figure is the median CPU time
// of the render thread, with llvmpipe rasterising on that thread
// (LP_NUM_THREADS=0, unless set otherwise): the work itself, in ms, the
// same on a busy machine as on an idle one, where frame times on a shared
// machine are mostly the others' load. What a shader saves is what the
// frame loses without it (what it hides then costs the shaders behind it).
// --at T holds the frame at game time T instead of five seconds in (level 1
// ends at 23.8 s: 24.7 is its level dissolving, 26.4 the space view).
// Run it under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" bench_world [--size WxH] [--at T] [LEVEL ...]
#include "app/GameApp.h"
#include "bench/GlBenchWindow.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "game/render/VHSFeature.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The world's shaders by what they draw, each with its masked variant.
struct ShaderGroup {
  const char* label;
  std::vector<std::string> shaders;
};

const std::vector<ShaderGroup>& shaderGroups() {
  static const std::vector<ShaderGroup> groups = {
      {"ground", {"ground", "ground_dissolve"}},
      {"mountains", {"scenery", "scenery_dissolve"}},
      {"sky", {"sky"}},
      {"trees", {"tree", "tree_dissolve"}},
      {"road", {"road", "road_dissolve"}},
      {"car (lit)", {"lit"}},
      {"cubes, gates (neon)", {"neon"}},
      {"halos", {"halo"}},
      {"light pools", {"pool"}},
      {"portal faces", {"portal"}},
      {"trails, particles", {"trail", "particle"}},
  };
  return groups;
}

std::vector<std::string> everyWorldShader() {
  std::vector<std::string> all;
  for (const ShaderGroup& group : shaderGroups())
    all.insert(all.end(), group.shaders.begin(), group.shaders.end());
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  std::vector<int> levels;
  double at = 5.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
      at = std::atof(argv[++i]);
      continue;
    }
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
        std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
      continue;
    }
    const int level = std::atoi(argv[i]);
    if (level < 1) {
      std::fprintf(stderr, "usage: bench_world [--size WxH] [--at T] [LEVEL ...]\n");
      return 2;
    }
    levels.push_back(level);
  }
  if (levels.empty()) levels = {1, 11, 21, 31};
  setenv("LP_NUM_THREADS", "0", 0);

  GlBenchWindow gl = openGlBenchWindow("bench_world", width, height);
  if (!gl) return 1;
  std::unique_ptr<engine::SdlWindow>& window = gl.window;
  std::unique_ptr<engine::GlRenderer>& renderer = gl.renderer;
  const std::string assets = std::string(NEON_SOURCE_DIR) + "/assets";
  game::VHSFeature vhs;
  renderer->addFeature(vhs);
  game::VHSFeature::isEnabled = true;
  const engine::DrawableSize size = window->drawableSize();
  std::printf("the world's CPU time in ms at %dx%d, LP_NUM_THREADS=%s (median of the rounds)\n", size.width,
              size.height, std::getenv("LP_NUM_THREADS"));

  for (const int level : levels) {
    const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-world";
    std::filesystem::remove_all(dataDir);
    app::Options options;
    options.level = level;
    options.autopilot = true;
    options.ads = false;
    options.dataDir = dataDir.string();
    options.assetsDir = assets;
    app::GameApp game(options);
    if (game.start() != 0) return 1;
    game.services().screen = {size.width, size.height};
    engine::Scene& scene = *game.engine().scene();
    for (int frame = 0; game.services().time.time < at && frame < 60 * 120; ++frame) {
      game.frame(1.0f / 60.0f);
      renderer->render(*game.engine().scene(), size.width, size.height);
      window->swap();
    }

    // Rounds of: everything, nothing of the world, then each group left out.
    std::vector<std::vector<std::string>> skips = {{}, everyWorldShader()};
    for (const ShaderGroup& group : shaderGroups()) skips.push_back(group.shaders);
    std::vector<std::vector<double>> times(skips.size());
    for (int round = 0; round < 30; ++round) {
      for (std::size_t i = 0; i < skips.size(); ++i) {
        renderer->setSkippedShaders(skips[i]);
        const double start = threadCpuMs();
        renderer->render(*game.engine().scene(), size.width, size.height);
        renderer->finish();
        times[i].push_back(threadCpuMs() - start);
        window->swap();
      }
    }
    renderer->setSkippedShaders({});
    renderer->render(scene, size.width, size.height);
    const engine::RenderStats& stats = renderer->stats();
    const double all = median(times[0]);
    std::printf(
        "level %d at %.1f s: %d draws, %d triangles; world %.2f ms (frame %.2f, of which VHS and UI %.2f)\n",
        level, game.services().time.time, stats.drawCalls, stats.triangles, all - median(times[1]), all,
        median(times[1]));
    for (std::size_t i = 0; i < shaderGroups().size(); ++i)
      std::printf("  %-20s %6.2f\n", shaderGroups()[i].label, all - median(times[i + 2]));
    std::filesystem::remove_all(dataDir);
  }
  return 0;
}
