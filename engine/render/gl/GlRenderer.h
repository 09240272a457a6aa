// Draws a scene with OpenGL 3.3 core (or OpenGL ES 3.0): the active
// VirtualCamera's view of every visible MeshRenderer, lit by the first
// directional Light, the nearest point lights and the RenderEnvironment,
// with the global shader properties bound by name; then the trails. Opaque
// meshes first, then the background (sky), then the transparent ones from
// far to near; last the UI widgets as an overlay (GlUiPass). Shaders come
// from a folder of files (assets/shaders); one that fails to build logs one
// error line and draws with a plain fallback (the UI then draws nothing).
// Needs the GL context current on the calling thread (SdlWindow makes one).
// Depends on the scene core, RenderFrame and, inside, GL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
};

class GlRenderer {
 public:
  // Null, with one line in *error, when no usable GL context is current.
  static std::unique_ptr<GlRenderer> create(const std::filesystem::path& shaderFolder, std::string* error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws one frame into the current framebuffer, `width` x `height` pixels
  // (the window's drawable size). Without an active camera it only clears.
  void render(Scene& scene, int width, int height);

  // The last frame as RGBA, row 0 at the top. Read it after render() and
  // before the window swaps its buffers.
  std::vector<std::uint8_t> readPixels(int* width, int* height) const;
  // readPixels written to a PNG file; "" on success, else one error line.
  std::string screenshot(const std::filesystem::path& path) const;

  const RenderStats& stats() const;
  // Waits until the GPU has finished the frame (for timing it).
  void finish() const;

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
