// The UI overlay drawn after the 3D scene: the scene's UiDrawList as one
// dynamic vertex buffer of quads in screen pixels, one shader (ui.vert /
// ui.frag) for glyphs and rounded rectangles, premultiplied alpha, no depth.
// Draw calls break only where the font atlas changes: masks clip each quad
// on the CPU (see UiDrawList), so they cost none. Each font's atlas is
// uploaded the first time a label uses it, and again after glyphs were
// drawn into it. Buffers and lists are reused, so
// a steady frame allocates nothing. Depends on the UI draw list and GL.
#pragma once

#include "engine/render/gl/GlApi.h"
#include "engine/ui/UiDrawList.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;
struct RenderStats;

namespace gl {

class GlProgram;

class GlUiPass {
 public:
  GlUiPass() = default;
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  // Collects this frame's widgets; true when there is anything to draw.
  // What an opaque rectangle over the whole screen hides (the quads drawn
  // before it) is left out of the list.
  bool gather(const Scene& scene, int width, int height);
  // Whether the gathered UI has an opaque rectangle over the whole screen,
  // which hides the world drawn under it: the renderer then leaves the
  // world out.
  bool coversScreen() const { return coversScreen_; }
  // Draws what gather collected with `program` (the ui shader). Leaves blend,
  // depth and cull state changed: the caller resets them.
  void draw(GlProgram& program, int width, int height, RenderStats& stats);

 private:
  void makeBuffers(GlProgram& program);
  GLuint atlasTexture(const Font& font);
  void appendQuad(const UiQuad& quad);

  UiDrawList list_;
  bool coversScreen_ = false;
  std::vector<float> vertices_;
  std::vector<UiBatch> batches_;
  struct Atlas {
    GLuint texture = 0;
    std::uint64_t revision = 0;  // the font's atlasRevision() uploaded
  };
  std::unordered_map<std::uint64_t, Atlas> atlases_;
  GlProgram* boundProgram_ = nullptr;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  std::size_t vertexCapacity_ = 0;
};

}  // namespace gl
}  // namespace engine
