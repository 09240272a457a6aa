#include "engine/render/gl/GlUiPass.h"

#include "engine/render/MipChain.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::gl {
namespace {

// position 2, uv 2, colour 4, box 4, shape 4, border colour 4.
constexpr int kFloatsPerVertex = 20;
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);

void attribute(GLint location, int components, int firstFloat) {
  if (location < 0) return;
  const GLuint at = static_cast<GLuint>(location);
  glEnableVertexAttribArray(at);
  glVertexAttribPointer(at, components, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(static_cast<std::size_t>(firstFloat) * sizeof(float)));
}

}  // namespace

GlUiPass::~GlUiPass() {
  for (const auto& [id, atlas] : atlases_) glDeleteTextures(1, &atlas.texture);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (emptyArray_) glDeleteVertexArrays(1, &emptyArray_);
  releaseCache();
}

namespace {

bool spansTheScreen(const UiQuad& quad, int width, int height) {
  return quad.clip.x <= 0.0f && quad.clip.y <= 0.0f && quad.clip.right() >= static_cast<float>(width) &&
         quad.clip.bottom() >= static_cast<float>(height);
}

// A plain rectangle of one colour over every pixel of the screen: what is
// drawn before it shows at (1 - alpha) at most.
bool veilsTheScreen(const UiQuad& quad, int width, int height) {
  return !quad.font && quad.cornerRadius <= 0.0f && quad.borderWidth <= 0.0f && quad.color.w > 0.0f &&
         spansTheScreen(quad, width, height);
}

bool sameRect(const UiRect& a, const UiRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool sameQuad(const UiQuad& p, const UiQuad& q) {
  return sameRect(p.rect, q.rect) && sameRect(p.clip, q.clip) && p.color == q.color && p.font == q.font &&
         p.uvMin == q.uvMin && p.uvMax == q.uvMax && p.cornerRadius == q.cornerRadius &&
         p.borderWidth == q.borderWidth && p.borderColor == q.borderColor;
}

// How many quads at the front of `a` are the same as at the front of `b`.
std::size_t samePrefix(const std::vector<UiQuad>& a, const std::vector<UiQuad>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && sameQuad(a[i], b[i])) ++i;
  return i;
}

// A plain rectangle, opaque to its edges, over every pixel of the screen:
// nothing drawn before it shows.
bool hidesTheScreen(const UiQuad& quad, int width, int height) {
  if (quad.font || quad.color.w < 1.0f || quad.cornerRadius > 0.0f) return false;
  if (quad.borderWidth > 0.0f && quad.borderColor.w < 1.0f) return false;
  return spansTheScreen(quad, width, height);
}

}  // namespace

bool GlUiPass::gather(const Scene& scene, int width, int height) {
  gatherUiDrawList(scene, width, height, list_);
  coversScreen_ = false;
  std::vector<UiQuad>& quads = list_.quads;
  for (std::size_t i = quads.size(); i-- > 0;) {
    if (!hidesTheScreen(quads[i], width, height)) continue;
    coversScreen_ = true;
    quads.erase(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(i));
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    if (list_.focusQuad != kNone) list_.focusQuad = list_.focusQuad < i ? kNone : list_.focusQuad - i;
    break;
  }
  worldShare_ = coversScreen_ ? 0.0f : 1.0f;
  for (const UiQuad& quad : quads)
    if (veilsTheScreen(quad, width, height)) worldShare_ *= 1.0f - quad.color.w;

  stablePrefix_ = width == lastWidth_ && height == lastHeight_ ? samePrefix(quads, lastQuads_) : 0;
  if (stablePrefix_ != quads.size() || quads.size() != lastQuads_.size()) {
    lastQuads_ = quads;
    lastWidth_ = width;
    lastHeight_ = height;
  }
  return !quads.empty();
}

void GlUiPass::makeBuffers(GlProgram& program) {
  if (!vertexArray_) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
  }
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  attribute(kPositionInput, 2, 0);
  attribute(kUvInput, 2, 2);
  attribute(kColorInput, 4, 4);
  // Not among the names GlProgram binds before linking: asked after.
  attribute(glGetAttribLocation(program.id(), "a_Box"), 4, 8);
  attribute(glGetAttribLocation(program.id(), "a_Shape"), 4, 12);
  attribute(glGetAttribLocation(program.id(), "a_BorderColor"), 4, 16);
  boundProgram_ = &program;
}

GLuint GlUiPass::atlasTexture(const Font& font) {
  auto found = atlases_.find(font.id());
  if (found != atlases_.end() && found->second.revision == font.atlasRevision()) return found->second.texture;
  GLuint texture = 0;
  if (found != atlases_.end()) {
    // Glyphs drawn since (letters used for the first time): the same
    // levels again, their storage kept.
    texture = found->second.texture;
    glBindTexture(GL_TEXTURE_2D, texture);
  } else {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.atlas().data());
  // Labels far smaller than the baked size read the smaller mip levels
  // instead of skipping texels and shimmering. Made here rather than by
  // glGenerateMipmap, which a software driver takes tens of milliseconds
  // over, all of them before the first frame.
  const std::vector<MipLevel> mips = makeMipChain(font.atlas().data(), font.atlasWidth(), font.atlasHeight());
  for (std::size_t i = 0; i < mips.size(); ++i)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_R8, mips[i].width, mips[i].height, 0, GL_RED,
                 GL_UNSIGNED_BYTE, mips[i].texels.data());
  atlases_[font.id()] = {texture, font.atlasRevision()};
  return texture;
}

void GlUiPass::appendQuad(const UiQuad& q) {
  const float halfW = q.rect.width * 0.5f, halfH = q.rect.height * 0.5f;
  const float glyph = q.font ? 1.0f : 0.0f;
  // Only the visible part (q.clip) is drawn; its corners carry the atlas
  // coordinates and shape coordinates of the whole quad at that point, so
  // a glyph or rounded corner cut by a mask keeps its look up to the cut.
  const float invW = q.rect.width > 0.0f ? 1.0f / q.rect.width : 0.0f;
  const float invH = q.rect.height > 0.0f ? 1.0f / q.rect.height : 0.0f;
  const auto corner = [&](float px, float py) {
    const float sx = (px - q.rect.x) * invW, sy = (py - q.rect.y) * invH;
    const float v[kFloatsPerVertex] = {px,
                                       py,
                                       q.uvMin.x + sx * (q.uvMax.x - q.uvMin.x),
                                       q.uvMin.y + sy * (q.uvMax.y - q.uvMin.y),
                                       q.color.x,
                                       q.color.y,
                                       q.color.z,
                                       q.color.w,
                                       (sx * 2.0f - 1.0f) * halfW,
                                       (sy * 2.0f - 1.0f) * halfH,
                                       halfW,
                                       halfH,
                                       q.cornerRadius,
                                       q.borderWidth,
                                       glyph,
                                       0.0f,
                                       q.borderColor.x,
                                       q.borderColor.y,
                                       q.borderColor.z,
                                       q.borderColor.w};
    vertices_.insert(vertices_.end(), v, v + kFloatsPerVertex);
  };
  const float left = q.clip.x, top = q.clip.y, right = q.clip.right(), bottom = q.clip.bottom();
  corner(left, top);
  corner(left, bottom);
  corner(right, bottom);
  corner(left, top);
  corner(right, bottom);
  corner(right, top);
}

void GlUiPass::drawQuads(GlProgram& program, std::size_t firstQuad, std::size_t endQuad, int width,
                         int height, RenderStats& stats) {
  // Each batch's quads in [firstQuad, endQuad): where its vertices start.
  vertices_.clear();
  batchVertices_.clear();
  for (const UiBatch& batch : batches_) {
    const std::size_t end = std::min(batch.firstQuad + batch.quadCount, endQuad);
    const std::size_t begin = std::max(batch.firstQuad, firstQuad);
    const std::size_t before = vertices_.size();
    for (std::size_t i = begin; i < end; ++i) appendQuad(list_.quads[i]);
    batchVertices_.push_back({before / kFloatsPerVertex, (vertices_.size() - before) / kFloatsPerVertex});
  }

  if (boundProgram_ != &program) makeBuffers(program);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const std::size_t bytes = vertices_.size() * sizeof(float);
  if (bytes > vertexCapacity_) {
    vertexCapacity_ = std::max(bytes, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

  glUseProgram(program.id());
  const GLint screenSize = program.location("u_ScreenSize");
  if (screenSize >= 0) glUniform2f(screenSize, static_cast<float>(width), static_cast<float>(height));
  const GLint atlas = program.location("u_Atlas");
  if (atlas >= 0) glUniform1i(atlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (std::size_t b = 0; b < batches_.size(); ++b) {
    const auto [first, count] = batchVertices_[b];
    if (count == 0) continue;
    if (batches_[b].font) glBindTexture(GL_TEXTURE_2D, atlasTexture(*batches_[b].font));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(count / 3);
  }
}

bool GlUiPass::atlasesCurrent() const {
  for (const UiBatch& batch : batches_) {
    if (!batch.font) continue;
    const auto found = atlases_.find(batch.font->id());
    if (found == atlases_.end() || found->second.revision != batch.font->atlasRevision()) return false;
  }
  return true;
}

void GlUiPass::releaseCache() {
  if (cacheFramebuffer_) glDeleteFramebuffers(1, &cacheFramebuffer_);
  if (cacheTexture_) glDeleteTextures(1, &cacheTexture_);
  cacheFramebuffer_ = cacheTexture_ = 0;
  cacheWidth_ = cacheHeight_ = 0;
  cachedCount_ = 0;
}

bool GlUiPass::makeCache(int width, int height) {
  if (cacheFramebuffer_ && cacheWidth_ == width && cacheHeight_ == height) return true;
  releaseCache();
  ++cacheAllocations_;
  glGenTextures(1, &cacheTexture_);
  glBindTexture(GL_TEXTURE_2D, cacheTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &cacheFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, cacheFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cacheTexture_, 0);
  const bool complete = (width <= trustedSide_ && height <= trustedSide_) ||
                        glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    releaseCache();
    return false;
  }
  cacheWidth_ = width;
  cacheHeight_ = height;
  return true;
}

void GlUiPass::layCache(GlProgram& cached, int width, int height, RenderStats& stats) {
  if (!emptyArray_) glGenVertexArrays(1, &emptyArray_);
  glUseProgram(cached.id());
  if (const GLint at = cached.location("u_ScreenSize"); at >= 0)
    glUniform2f(at, static_cast<float>(width), static_cast<float>(height));
  if (const GLint at = cached.location("u_Rect"); at >= 0)
    glUniform4f(at, coverLeft_, coverTop_, coverRight_, coverBottom_);
  if (const GLint at = cached.location("u_Ui"); at >= 0) glUniform1i(at, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cacheTexture_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(emptyArray_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  ++stats.drawCalls;
  stats.triangles += 2;
}

GlUiPass::Cover GlUiPass::coverOf(std::size_t count, int width, int height) const {
  Cover cover;
  float left = static_cast<float>(width), top = static_cast<float>(height), right = 0.0f, bottom = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const UiRect& clip = list_.quads[i].clip;
    cover.area += clip.width * clip.height;
    left = std::min(left, clip.x);
    top = std::min(top, clip.y);
    right = std::max(right, clip.right());
    bottom = std::max(bottom, clip.bottom());
  }
  cover.left = std::max(0.0f, std::floor(left));
  cover.top = std::max(0.0f, std::floor(top));
  cover.right = std::min(static_cast<float>(width), std::ceil(right));
  cover.bottom = std::min(static_cast<float>(height), std::ceil(bottom));
  return cover;
}

bool GlUiPass::bringUpCache(GlProgram& program, GlProgram& cached, int width, int height,
                            RenderStats& stats) {
  const std::size_t count = list_.quads.size();
  if (count == 0) return false;
  const bool upAtThisSize = cacheFramebuffer_ && cacheWidth_ == width && cacheHeight_ == height &&
                            (heldForNext_ || cachedCount_ > 0);
  const Cover cover = coverOf(count, width, height);
  const bool pays = cover.area >= cover.box();
  // Already holding this very picture (the frame laid it).
  if (upAtThisSize && (!pays || (cachedCount_ == count && stablePrefix_ == count))) return false;
  if (!makeCache(width, height)) return false;
  GLint window = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
  glBindFramebuffer(GL_FRAMEBUFFER, cacheFramebuffer_);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The whole picture when the screen to come would be laid from it; else
  // one quad is enough: the code made depends on the program and the
  // target, not on how much is drawn.
  drawQuads(program, 0, pays ? count : 1, width, height, stats);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
  glViewport(0, 0, width, height);
  if (!upAtThisSize) {
    coverLeft_ = coverTop_ = 0.0f;
    coverRight_ = static_cast<float>(std::min(width, 16));
    coverBottom_ = static_cast<float>(std::min(height, 16));
    layCache(cached, width, height, stats);
  }
  // Kept for the screen to come, however long the splash still shows: its
  // first frame lays it when its quads are these, else finds the texture
  // made.
  cachedCount_ = pays ? count : 0;
  coverLeft_ = cover.left;
  coverTop_ = cover.top;
  coverRight_ = cover.right;
  coverBottom_ = cover.bottom;
  heldForNext_ = true;
  return !upAtThisSize;
}

void GlUiPass::draw(GlProgram& program, GlProgram* cached, int width, int height, RenderStats& stats) {
  batchUiQuads(list_.quads, batches_);
  const std::vector<UiQuad>& quads = list_.quads;
  // The cache holds quads that have not changed since it was drawn; any
  // change among them (or a font's atlas redrawn) empties it.
  if (cachedCount_ > stablePrefix_ || !atlasesCurrent()) cachedCount_ = 0;
  if (!cached) cachedCount_ = 0;
  // The quads that stood still since the last frame go into the cache when
  // laying it costs less than drawing them: the cache is laid over its
  // whole box, the quads cover their own areas (often overlapping).
  if (cached && stablePrefix_ > cachedCount_) {
    const Cover cover = coverOf(stablePrefix_, width, height);
    if (cover.area >= cover.box() && makeCache(width, height)) {
      GLint window = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
      glBindFramebuffer(GL_FRAMEBUFFER, cacheFramebuffer_);
      glViewport(0, 0, width, height);
      if (cachedCount_ == 0) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      // Quads laid over what the cache holds blend as they would have in
      // the window: premultiplied "over" does not mind the grouping.
      drawQuads(program, cachedCount_, stablePrefix_, width, height, stats);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
      glViewport(0, 0, width, height);
      cachedCount_ = stablePrefix_;
      coverLeft_ = cover.left;
      coverTop_ = cover.top;
      coverRight_ = cover.right;
      coverBottom_ = cover.bottom;
    }
  }
  // A UI drawn directly for a while (the play screen) gives its texture back.
  framesWithoutCache_ = cachedCount_ > 0 || heldForNext_ ? 0 : framesWithoutCache_ + 1;
  if (cachedCount_ > 0) heldForNext_ = false;
  if (cacheFramebuffer_ && framesWithoutCache_ >= kCacheIdleFrames) releaseCache();
  stats.uiQuads = static_cast<int>(quads.size());
  stats.uiQuadsFromCache = static_cast<int>(cachedCount_);
  if (cachedCount_ > 0) {
    layCache(*cached, width, height, stats);
    stats.uiBlendedPixels += static_cast<double>(coverRight_ - coverLeft_) * (coverBottom_ - coverTop_);
  }
  if (cachedCount_ < quads.size()) {
    drawQuads(program, cachedCount_, quads.size(), width, height, stats);
    for (std::size_t i = cachedCount_; i < quads.size(); ++i)
      stats.uiBlendedPixels += static_cast<double>(quads[i].clip.width) * quads[i].clip.height;
  }
}

}  // namespace engine::gl
