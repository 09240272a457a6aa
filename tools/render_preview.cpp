// render_preview: builds the game's scene "Main" for one level with its
// visuals, plays it for a while, and writes what the camera sees to a PNG;
// with --bench it also times the renderer over many frames. The game's
// camera shows the scene; --chase puts a fixed chase camera close behind the
// car instead, to look at the car.
//
//   render_preview [--level N] [--seconds S] [--width W] [--height H]
//                  [--out FILE.png] [--bench FRAMES] [--chase] [--assets DIR]
//                  [--camera X,Y,Z TX,TY,TZ]   (a fixed camera for the picture)
//                  [--label TEXT]   (a test title and panel over the scene, to
//                                    look at the UI's text)
#include "engine/core/Log.h"
#include "engine/effects/TrailEffect.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "game/level/LevelFile.h"
#include "game/scenes/GameSession.h"
#include "game/scenes/MainScene.h"
#include "game/vehicle/Car.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Defaults give a 1280x720 picture of level 1 after 1.5 seconds, without a benchmark. Levels count
// from 1 here; main turns the number into an index.
struct Options {
  int level = 1;
  double seconds = 1.5;
  int width = 1280;
  int height = 720;
  std::string out = "render_preview.png";
  int benchFrames = 0;
  bool chaseCamera = false;
  bool fixedCamera = false;
  glm::vec3 cameraAt{0.0f};
  glm::vec3 cameraTarget{0.0f, 0.0f, 1.0f};
  std::string assets = std::string(NEON_SOURCE_DIR) + "/assets";
  std::string label;
};

// Wants three numbers separated by commas, such as 0,5,-10. Text after the third number is
// ignored.
bool parseVector(const char* text, glm::vec3& out) {
  return std::sscanf(text, "%f,%f,%f", &out.x, &out.y, &out.z) == 3;
}

// Stops at the first argument it cannot use, and main then exits with 2. An option whose value is
// missing falls through to the same branch. Numbers go through atoi and atof, which read plain
// words as 0: "--level abc" becomes level 0, which main refuses, and "--bench abc" runs no
// benchmark.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--level" && hasValue)
      o.level = std::atoi(argv[++i]);
    else if (arg == "--seconds" && hasValue)
      o.seconds = std::atof(argv[++i]);
    else if (arg == "--width" && hasValue)
      o.width = std::atoi(argv[++i]);
    else if (arg == "--height" && hasValue)
      o.height = std::atoi(argv[++i]);
    else if (arg == "--out" && hasValue)
      o.out = argv[++i];
    else if (arg == "--bench" && hasValue)
      o.benchFrames = std::atoi(argv[++i]);
    else if (arg == "--assets" && hasValue)
      o.assets = argv[++i];
    else if (arg == "--label" && hasValue)
      o.label = argv[++i];
    else if (arg == "--chase")
      o.chaseCamera = true;
    else if (arg == "--camera" && i + 2 < argc && parseVector(argv[i + 1], o.cameraAt) &&
             parseVector(argv[i + 2], o.cameraTarget)) {
      o.fixedCamera = true;
      // Skips both vectors; the loop's own ++i steps past the option. With --camera at index 3, i
      // becomes 5 and the next argument read is 6.
      i += 2;
    } else {
      std::cerr << "render_preview: unknown option " << arg << '\n';
      return false;
    }
  }
  return true;
}

// A title over a translucent rounded panel near the top, and a small line
// under it, so both a large and a small text size show in the picture.
void addTestLabel(engine::Scene& scene, const Options& o) {
  std::string error;
  std::shared_ptr<const engine::Font> font = engine::Font::load(engine::defaultUiFontPath(o.assets), &error);
  // Without a font the picture is still written, only without the label.
  if (!font) {
    engine::Log::error(error);
    return;
  }
  engine::GameObject& panel = scene.createObject("Test Panel");
  engine::RectLayout& layout = panel.addComponent<engine::RectLayout>();
  // Both anchors sit at the middle of the top edge and so does the pivot, so the panel hangs
  // centred, 60 units below that edge.
  layout.layout.anchorMin = layout.layout.anchorMax = {0.5f, 0.0f};
  layout.layout.pivot = {0.5f, 0.0f};
  layout.layout.offset = {0.0f, 60.0f};
  layout.layout.size = {900.0f, 220.0f};
  engine::UiImage& image = panel.addComponent<engine::UiImage>();
  image.color = {0.02f, 0.0f, 0.08f, 0.6f};
  image.cornerRadius = 36.0f;
  image.borderWidth = 4.0f;
  image.borderColor = {1.0f, 0.2f, 0.8f, 1.0f};
  engine::GameObject& title = scene.createObject("Test Title", &panel);
  engine::RectLayout& titleLayout = title.addComponent<engine::RectLayout>();
  // The title spans the top 70% of the panel, 154 of its 220 units. The small line starts at 65%,
  // or 143, so the two boxes overlap by 11 units.
  titleLayout.layout.anchorMin = {0.0f, 0.0f};
  titleLayout.layout.anchorMax = {1.0f, 0.7f};
  titleLayout.layout.size = {0.0f, 0.0f};
  engine::Label& label = title.addComponent<engine::Label>();
  label.text = o.label;
  label.font = font;
  label.fontSize = 110.0f;
  engine::GameObject& line = scene.createObject("Test Line", &panel);
  engine::RectLayout& lineLayout = line.addComponent<engine::RectLayout>();
  lineLayout.layout.anchorMin = {0.0f, 0.65f};
  lineLayout.layout.anchorMax = {1.0f, 1.0f};
  lineLayout.layout.size = {0.0f, 0.0f};
  engine::Label& small = line.addComponent<engine::Label>();
  // The escapes are the UTF-8 bytes of a middle dot and an accented e, so the line also tests text
  // beyond ASCII. A hex escape takes in every hex digit after it, so keep a space or another
  // non-hex character behind each one.
  small.text = "Level 1 \xc2\xb7 0 / 12 cubes \xc2\xb7 Caf\xc3\xa9 AV";
  small.font = font;
  small.fontSize = 34.0f;
  small.color = {0.6f, 0.9f, 1.0f, 1.0f};
}

void placeCamera(const game::MainSceneParts& parts, const Options& o) {
  engine::VirtualCamera* camera = parts.mainCamera;
  if (!camera) return;
  camera->transform().localPosition = o.cameraAt;
  camera->transform().lookAt(o.cameraTarget);
}

// Behind and above the car, looking a little ahead of it.
void chase(const game::MainSceneParts& parts) {
  game::Car* car = parts.car.car;
  engine::VirtualCamera* camera = parts.mainCamera;
  if (!car || !camera) return;
  const glm::vec3 at = car->transform().position();
  glm::vec3 forward = car->transform().forward();
  // Flattening the direction keeps the camera's distance and height the same on slopes. For a car
  // at (0, 0, 50) facing +z, the camera stands at (0, 4.2, 40) and looks at (0, 0.5, 60).
  forward.y = 0.0f;
  forward = glm::normalize(forward);
  camera->transform().localPosition = at - forward * 10.0f + glm::vec3(0.0f, 4.2f, 0.0f);
  camera->transform().lookAt(at + forward * 10.0f + glm::vec3(0.0f, 0.5f, 0.0f));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;
  // Added before anything is loaded, so that the errors logged below reach stderr. parse() runs
  // earlier and prints its own.
  const int sink = engine::Log::addSink([](engine::LogLevel level, const std::string& line) {
    std::cerr << "render_preview: " << (level == engine::LogLevel::Error ? "error: " : "") << line << '\n';
  });

  const std::filesystem::path assets = options.assets;
  std::string error;
  auto levels = game::loadLevelList(assets / "levels", &error);
  if (!levels) {
    engine::Log::error(error);
    return 1;
  }
  auto looks = game::loadLevelLooks(assets / "levels", levels->size(), &error);
  if (!looks) {
    engine::Log::error(error);
    return 1;
  }
  // Has to come before the list is moved into the settings. A bad level number exits with 2, like
  // a bad option; failures to load or draw exit with 1.
  if (options.level < 1 || options.level > static_cast<int>(levels->size())) {
    engine::Log::error("There is no level " + std::to_string(options.level));
    return 2;
  }

  engine::WindowSettings windowSettings;
  windowSettings.width = options.width;
  windowSettings.height = options.height;
  windowSettings.hidden = true;
  // With vsync on, swap() could wait for the display, and the "render + present" times would show
  // its refresh rate instead of the work done.
  windowSettings.vsync = false;
  auto window = engine::SdlWindow::create(windowSettings, &error);
  if (!window) {
    engine::Log::error(error);
    return 1;
  }
  // Needs the window first, as OpenGL calls need a current context. Locals are destroyed in
  // reverse order, so the renderer also goes before the window.
  auto renderer = engine::GlRenderer::create(assets / "shaders", &error);
  if (!renderer) {
    engine::Log::error(error);
    return 1;
  }

  auto store = engine::KeyValueStore::inMemory();
  game::MainSceneSettings settings;
  settings.levels = std::move(*levels);
  settings.looks = std::move(*looks);
  settings.startMenu = false;
  settings.levelIndex = options.level - 1;
  // The car steers itself along the road, as a player would keep it there.
  settings.autopilot = true;
  settings.visuals = true;

  {
    // The session gets a bare pointer to the store, which main owns and which outlives this block.
    game::GameSession session({.scene = std::move(settings), .store = store.get()});
    session.start();
    engine::Engine& engine = session.engine();
    const bool follow = options.chaseCamera;
    // The size in pixels, which can differ from the requested one on high-density displays. The
    // picture is drawn at this size.
    const auto size = window->drawableSize();
    // Fixed steps of 1/60 second, however long each takes to draw: 1.5 seconds are 90 steps.
    // Fractions are dropped, so under 1/60 second the game does not advance at all.
    const int steps = static_cast<int>(options.seconds * 60.0);
    for (int i = 0; i < steps; ++i) {
      engine.frame(1.0f / 60.0f);
      // Follows engine.frame() so that it reads the car's new position; placed before it, the
      // camera would trail by one step.
      if (follow) chase(session.parts());
      // Trails record where the car was each frame they are drawn.
      renderer->render(*engine.scene(), size.width, size.height);
      window->swap();
    }
    // Matters when the loop ran no steps, as the chase camera has not been placed yet.
    if (follow) chase(session.parts());
    // Comes after chase(), so --camera wins for the picture when both are given.
    if (options.fixedCamera) placeCamera(session.parts(), options);
    if (!options.label.empty()) addTestLabel(*engine.scene(), options);
    renderer->render(*engine.scene(), size.width, size.height);
    // The result is an error message; empty means the file was written.
    const std::string written = renderer->screenshot(options.out);
    if (!written.empty()) {
      engine::Log::error(written);
      return 1;
    }
    const engine::RenderStats& stats = renderer->stats();
    std::cout << "wrote " << options.out << " (" << size.width << "x" << size.height << "), "
              << stats.drawCalls << " draw calls, " << stats.triangles << " triangles\n";

    if (options.benchFrames > 0) {
      std::vector<double> times, drawTimes, submitTimes;
      submitTimes.reserve(static_cast<std::size_t>(options.benchFrames));
      times.reserve(static_cast<std::size_t>(options.benchFrames));
      drawTimes.reserve(static_cast<std::size_t>(options.benchFrames));
      for (int i = 0; i < options.benchFrames; ++i) {
        engine.frame(1.0f / 60.0f);
        if (follow) chase(session.parts());
        // The clock starts after the game step, so only drawing is timed. All three times share
        // this start and therefore build on each other: 2, 5 and 6 ms mean that the GPU needed 3
        // ms more after the calls returned, and presenting 1 ms.
        const auto start = std::chrono::steady_clock::now();
        renderer->render(*engine.scene(), size.width, size.height);
        submitTimes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Waits for the GPU. Without it the second time would again cover little more than issuing
        // the calls.
        renderer->finish();
        drawTimes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        window->swap();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      // Sorts in place, each list by itself, so the medians of the three lines may come from
      // different frames. The list must not be empty, which the check on benchFrames ensures.
      auto report = [](const char* what, std::vector<double>& t) {
        std::sort(t.begin(), t.end());
        const auto at = [&](double share) {
          // Rounds down to a real sample: with 100 frames, p90 is 0.9 * 99 = 89.1, so index 89.
          return t[static_cast<std::size_t>(share * static_cast<double>(t.size() - 1))];
        };
        std::cout << what << " over " << t.size() << " frames: p10 " << at(0.1) << " ms, median " << at(0.5)
                  << " ms, p90 " << at(0.9) << " ms, max " << t.back() << " ms\n";
      };
      report("render calls (CPU)", submitTimes);
      report("render (drawn, GPU finished)", drawTimes);
      report("render + present", times);
    }
  }
  // Removed only after the session's block, so what the session logs while it is destroyed still
  // reaches stderr.
  engine::Log::removeSink(sink);
  return 0;
}
