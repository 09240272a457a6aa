// The UI overlay drawn after the 3D scene: the scene's UiDrawList as one
// dynamic vertex buffer of quads in screen pixels, one shader (ui.vert /
// ui.frag) for glyphs and rounded rectangles, premultiplied alpha, no depth.
// Draw calls break only where the font atlas changes: masks clip each quad
// on the CPU (see UiDrawList), so they cost none. Each font's atlas is
// uploaded the first time a label uses it, and again after glyphs were
// drawn into it. Buffers and lists are reused, so
// a steady frame allocates nothing.
// A screen that stands still costs one copy: the quads at the front of the
// list that are the same as in the last frame are drawn once into a
// texture the size of the window (premultiplied, so laying it over the
// world gives the same pixels), and every frame after that lays only that
// texture, over the part of the window they cover, with the ui_cached
// shader (one texel fetch a pixel), until one of them changes; the quads
// after them are drawn directly. So a still menu is one copy, and a level
// list being scrolled is the copy of the menu, the veil and the panel under
// it plus the entries. Quads that cover less than the box they would be
// laid over (the play screen's few small ones) are drawn directly, and a
// cache unused for two seconds gives its texture back.
// Depends on the UI draw list and GL.
#pragma once

#include "engine/render/gl/GlApi.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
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
  // The share of the world that still shows through the plain rectangles
  // over the whole screen (a backdrop at alpha 0.85 leaves 0.15): 1 with
  // none, 0 under an opaque one.
  float worldShare() const { return worldShare_; }
  // Whether some of this frame's quads are the same as the last frame's, so
  // that they may be laid from the cache (draw's `cached` program).
  bool standsStill() const { return stablePrefix_ > 0; }
  // Draws what gather collected with `program` (the ui shader), the part
  // that stands still from the cache when `cached` (the ui_cached shader)
  // is given. Leaves blend, depth and cull state changed and the viewport
  // at the window's size: the caller resets them.
  void draw(GlProgram& program, GlProgram* cached, int width, int height, RenderStats& stats);
  // Makes the cache ready before the screen to come needs it, in a frame
  // drawn for nobody (behind the splash): the texture made at this size,
  // the gathered quads drawn into it as the picture that screen will show
  // (when laying it pays, else one quad), and `cached` laid from it once
  // over a small corner, so that a software driver generates the code of
  // both for these targets there. The next frame whose quads are these
  // lays the picture at once instead of drawing them; any other finds the
  // texture made. Call it after draw. True when the cache's path came up
  // at this size in this call.
  bool bringUpCache(GlProgram& program, GlProgram& cached, int width, int height, RenderStats& stats);
  // Whether the cache's path is up for a window of this size (brought up,
  // or in use).
  bool cacheReadyAt(int width, int height) const {
    return cachedCount_ > 0 || (heldForNext_ && cacheWidth_ == width && cacheHeight_ == height);
  }
  // Cache textures made so far (a steady UI makes none after its first).
  int cacheAllocations() const { return cacheAllocations_; }
  // The cache's RGBA8 target is taken as complete up to `side` pixels a
  // side without asking the driver (GlRendererSettings::driverInAnotherProcess).
  void trustTargetsUpTo(int side) { trustedSide_ = side; }
  // Frames in a row without anything laid from the cache after which its
  // texture (the window's size) is given back.
  static constexpr int kCacheIdleFrames = 120;

 private:
  void makeBuffers(GlProgram& program);
  GLuint atlasTexture(const Font& font);
  void appendQuad(const UiQuad& quad);
  void drawQuads(GlProgram& program, std::size_t firstQuad, std::size_t endQuad, int width, int height,
                 RenderStats& stats);
  bool atlasesCurrent() const;
  // The area the first `count` quads cover one by one, and the box round
  // them that the cache would be laid over (pixels, inside the window).
  struct Cover {
    float area = 0.0f;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float box() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
  };
  Cover coverOf(std::size_t count, int width, int height) const;
  bool makeCache(int width, int height);
  void releaseCache();
  void layCache(GlProgram& cached, int width, int height, RenderStats& stats);

  UiDrawList list_;
  bool coversScreen_ = false;
  float worldShare_ = 1.0f;
  std::size_t stablePrefix_ = 0;  // quads at the front the same as last frame's
  // Last frame's quads and size, to tell a UI that stands still.
  std::vector<UiQuad> lastQuads_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  // The cache: the quads drawn into a window-sized texture, and the part of
  // the window they cover (pixels, top-left origin).
  GLuint cacheFramebuffer_ = 0;
  GLuint cacheTexture_ = 0;
  GLuint emptyArray_ = 0;
  int cacheWidth_ = 0;
  int cacheHeight_ = 0;
  std::size_t cachedCount_ = 0;  // the quads at the front drawn into it
  int framesWithoutCache_ = 0;
  bool heldForNext_ = false;  // made by bringUpCache, not yet used
  int cacheAllocations_ = 0;
  int trustedSide_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> batchVertices_;  // first vertex, count
  float coverLeft_ = 0.0f, coverTop_ = 0.0f, coverRight_ = 0.0f, coverBottom_ = 0.0f;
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
