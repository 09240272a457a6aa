// Draws a scene with OpenGL 3.3 core (or OpenGL ES 3.0): the active
// VirtualCamera's view of every visible MeshRenderer, lit by the first
// directional Light, the nearest point lights and the RenderEnvironment,
// with the global shader properties bound by name; then the trails and
// the particles (one draw call each). Opaque
// meshes first, then the background (sky), then the transparent ones from
// far to near; last the UI widgets as an overlay (GlUiPass). Shaders come
// from a folder of files (assets/shaders); one that fails to build logs one
// error line and draws with a plain fallback, built the first time one is
// needed (the UI then draws nothing). New programs can be brought in a few
// per frame (setNewProgramsPerFrame), the UI first. Where the driver
// compiles on threads of its own (KHR/ARB_parallel_shader_compile), the ui
// program starts compiling at create and every other one when a frame
// first meets it, and each draws once the driver is done with it (see
// EarlyCompile).
// Needs the GL context current on the calling thread (SdlWindow makes one).
// Depends on the scene core, RenderFrame and, inside, GL.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlObjectTally.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RenderFeature;
class Scene;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int particles = 0;  // live particles drawn (all in one draw call)
  // Draws left out this frame: their program waits to be brought up or is
  // still compiling, or neither it nor the fallback could be built.
  int skippedDraws = 0;
  // Programs this frame held back for a later one (waiting their turn or
  // still compiling).
  int programsWaiting = 0;
  // Draws left out because their mesh waits for a later frame's upload
  // budget (setMeshBytesPerFrame); they are in skippedDraws too.
  int meshesWaiting = 0;
  // Draws left out because their mask hides the whole mesh
  // (Material::hiddenPastMask).
  int maskedOut = 0;
  // Draws left out because their bounds lie wholly outside the view.
  int outsideView = 0;
  // New to the GPU this frame: programs that made their first draw, and
  // meshes uploaded with their bytes.
  int programsBroughtUp = 0;
  int meshesUploaded = 0;
  std::size_t meshBytesUploaded = 0;
  // The labels of the full-screen passes this frame ran, in order.
  static constexpr int kMaxPassLabels = 8;
  std::array<const char*, kMaxPassLabels> passLabels{};
  int passCount = 0;
  // Where a frame's time goes, part by part in the order drawn: "World"
  // (opaque, sky, transparent, trails), each pass by its label, "Copy"
  // (the camera's colour onto the window, stretched when the render scale
  // is below 1) and "UI". Each part is a GPU
  // debugger's group (KHR_debug) and is timed: GPU time from timer queries
  // where the GL has them (`gpuTimed`), read back a few frames later, so
  // they tell of a recent frame, not necessarily this one; else the CPU
  // time spent issuing the part.
  using PartTime = RenderPartTime;
  static constexpr int kMaxParts = kMaxPassLabels + 3;
  std::array<PartTime, kMaxParts> parts{};
  int partCount = 0;
  bool gpuTimed = false;
  // The world's resolution this frame (Renderer::setRenderScale): its
  // size in pixels and its share of the window's sides.
  float renderScale = 1.0f;
  int worldWidth = 0;
  int worldHeight = 0;
  // The world and its passes were left out: an opaque screen hid them.
  bool worldHidden = false;
  // The UI's quads this frame, how many of them were laid from the cache
  // of a UI that stands still (GlUiPass), and the pixels the UI blended
  // into the window (the cache's box and each quad drawn directly).
  int uiQuads = 0;
  int uiQuadsFromCache = 0;
  double uiBlendedPixels = 0.0;
};

// When the renderer hands shader programs to a driver that has the
// extension; without it, always as Off.
enum class EarlyCompile {
  // Each program is built, waiting for the driver, when its first draw
  // comes.
  Off,
  // The ui program at create; the others as soon as a frame meets them,
  // unless the driver did all the work on the ui program inside the calls
  // (llvmpipe does): then starting one early would only move its cost into
  // the busy first frame, and they are built at their first draw.
  WhereItPays,
  // Every program as soon as it is known.
  Always,
};

struct GlRendererSettings {
  EarlyCompile earlyCompile = EarlyCompile::WhereItPays;
  // Finds a GL entry point by name (SdlWindow::glFunction), for the ones
  // not every driver has. Without it the driver keeps its own number of
  // compiler threads.
  void* (*glFunction)(const char* name) = nullptr;
  // Asks how every compile the driver has finished went in one frame, not
  // each in the frame that first draws with it, and only in a frame that
  // begins with the GPU caught up (a fence at the end of the frame before
  // has passed; after 30 frames without one, anyway). In the browser each
  // first question about a program is a round trip to the GPU process,
  // which answers once it has worked through everything queued before it:
  // asked then, the first of a batch waits little and the rest not at all.
  // Their first draws still come one a frame.
  bool finishCompilesTogether = false;
  // The driver runs in another process (the browser's GPU process): every
  // call returns at once and the compiles run there while frames go on,
  // so programs are built as EarlyCompile says even without the
  // parallel-compile extension, and a build is known done once a fence
  // issued after its link has passed. Colour targets (RGBA8, 24-bit depth,
  // within the size limit, which always render on GLES 3) are taken as
  // complete without the round trip of asking.
  bool driverInAnotherProcess = false;
};

class GlRenderer : public Renderer {
 public:
  // Null, with one line in *error, when no usable GL context is current.
  static std::unique_ptr<GlRenderer> create(const std::filesystem::path& shaderFolder, std::string* error,
                                            const GlRendererSettings& settings = {});
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Render features asked for passes for every camera's frame, in the
  // order added; the renderer does not own them and they must outlive it.
  // While a frame has passes, the world is drawn into the camera's own
  // colour target, the passes run after the transparent objects, and the
  // result is copied to the window before the UI is drawn over it.
  void addFeature(RenderFeature& feature) override;
  // Colour targets allocated so far (the camera's and temporary ones): a
  // steady frame allocates none.
  int targetAllocations() const;

  // Draws one frame into the current framebuffer, `width` x `height` pixels
  // (the window's drawable size). Without an active camera it only clears.
  void render(Scene& scene, int width, int height) override;
  void renderUnseen(Scene& scene, int width, int height) override;
  // A change of scale reallocates the world's targets at the next frame;
  // a steady scale allocates nothing.
  void setRenderScale(float scale) override;
  float renderScale() const override;

  // The last frame as RGBA, row 0 at the top. Read it after render() and
  // before the window swaps its buffers.
  std::vector<std::uint8_t> readPixels(int* width, int* height) const;
  // readPixels written to a PNG file; "" on success, else one error line.
  std::string screenshot(const std::filesystem::path& path) const override;

  // At most `n` programs that have never drawn make their first draw in one
  // frame; 0 (the default) puts no limit. A draw whose program has to wait
  // is left out of that frame. While the UI's program has never drawn, no
  // new world program is brought up, so the UI shows first.
  void setNewProgramsPerFrame(int n);
  // True when the last frame held back a program, so a later one will
  // draw more than it did.
  bool programsWaiting() const;
  // At most about `bytes` of new meshes are uploaded in one frame (the
  // first of a frame always is, however big); a draw whose mesh has to
  // wait is left out of that frame. 0 (the default) puts no limit.
  void setMeshBytesPerFrame(std::size_t bytes);
  // True when the last frame held back a program or a mesh.
  bool waitingToBringUp() const override;
  bool broughtUpLastFrame() const override;
  int partTimes(RenderPartTime* parts, int capacity, bool* gpuTimed) const override;
  // Programs brought up and meshes uploaded since create (benchmarks tell
  // a frame's share by the difference).
  struct BringUpTally {
    int programs = 0;
    int meshes = 0;
    std::size_t meshBytes = 0;
  };
  BringUpTally broughtUp() const;
  // Whether world programs start compiling when a frame first meets them
  // (the setting, and what the driver can).
  bool compilesWorldEarly() const;
  // Whether the programs started at create (the UI's) are built, so that
  // the first frame asks the driver about them without waiting. A page
  // whose driver is in another process holds its first frame until then:
  // the loading screen stays up meanwhile instead of a blocked page.
  bool firstFrameReady();

  // For benchmarks: each labelled part of a frame waits for the GPU and is
  // timed on the CPU (RenderStats::parts), which tells the parts apart on
  // a driver that defers its work (llvmpipe draws a target's work only when
  // the next one is bound), at the cost of the frame's parallelism.
  void setFinishEachPart(bool finish);
  // For benchmarks: the draws whose shader (the one chosen for the draw,
  // as "road" or its masked "road_dissolve") is in the list are left out,
  // so a frame's cost can be told apart by shader. Empty (the default):
  // everything draws.
  void setSkippedShaders(std::vector<std::string> shaders);
  const RenderStats& stats() const;
  // The GL objects created and deleted so far (see GlObjectTally.h).
  static gl::GlObjectTally glObjects();
  // Waits until the GPU has finished the frame (for timing it, and before
  // a present the pacer times).
  void finish() const override;

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
