// What the game's loop asks of a renderer, whatever GPU API draws: a frame
// of a scene at the drawable's size, the render features that add passes to
// it, and the last frame as a PNG. GlRenderer is the one we have.
// Depends on the standard library only.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class RenderFeature;
class Scene;

// A labelled part of a frame's render ("World", a pass by its label,
// "Copy", "UI") and the time it took.
struct RenderPartTime {
  const char* label = nullptr;
  double ms = 0.0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws one frame, `width` x `height` pixels; without an active camera
  // it only clears.
  virtual void render(Scene& scene, int width, int height) = 0;
  // The same, for a frame nobody sees (a scene prepared behind the splash,
  // which clears it away): to bring its programs and meshes up before it
  // shows, each material's alternate shaders are drawn too, and the
  // particles' program even while none is alive.
  virtual void renderUnseen(Scene& scene, int width, int height) { render(scene, width, height); }
  // The world's resolution as a share of the window's sides, from the next
  // frame on (clamped to 0.05..1; 1, the default, draws it at full size).
  // Below 1 the world is drawn smaller and stretched over the window in the
  // frame's last pass; the UI is drawn at full size whatever the scale.
  virtual void setRenderScale(float scale) = 0;
  virtual float renderScale() const = 0;
  // Asked for passes for every camera's frame, in the order added; not
  // owned, and must outlive the renderer.
  virtual void addFeature(RenderFeature& feature) = 0;
  // The last frame written to a PNG file; "" on success, else one error line.
  virtual std::string screenshot(const std::filesystem::path& path) const = 0;
  // True when the last frame left draws out that a later frame will make
  // (a program or a mesh still waiting to come to the GPU).
  virtual bool waitingToBringUp() const { return false; }
  // True when the last frame brought a program or a mesh up: a cost once,
  // not the scene's.
  virtual bool broughtUpLastFrame() const { return false; }
  // Waits until the frames drawn so far are finished, so that presenting
  // them afterwards only shows them (a software driver draws its pixels
  // when they are asked for). A renderer that draws nothing returns at once.
  virtual void finish() const {}
  // The labelled parts of a recent frame, in the order drawn, up to
  // `capacity` of them into `parts`; returns how many it wrote. `gpuTimed`
  // tells GPU timer queries (of a frame a few back) from the CPU time
  // spent issuing each part. A renderer that does not time its parts has
  // none.
  virtual int partTimes(RenderPartTime* parts, int capacity, bool* gpuTimed) const {
    (void)parts;
    (void)capacity;
    if (gpuTimed) *gpuTimed = false;
    return 0;
  }
};

}  // namespace engine
