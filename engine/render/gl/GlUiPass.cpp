#include "engine/render/gl/GlUiPass.h"

#include "engine/render/MipChain.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Font.h"

#include <algorithm>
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
}

namespace {

// A plain rectangle, opaque to its edges, over every pixel of the screen:
// nothing drawn before it shows.
bool hidesTheScreen(const UiQuad& quad, int width, int height) {
  if (quad.font || quad.color.w < 1.0f || quad.cornerRadius > 0.0f) return false;
  if (quad.borderWidth > 0.0f && quad.borderColor.w < 1.0f) return false;
  return quad.clip.x <= 0.0f && quad.clip.y <= 0.0f && quad.clip.right() >= static_cast<float>(width) &&
         quad.clip.bottom() >= static_cast<float>(height);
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

void GlUiPass::draw(GlProgram& program, int width, int height, RenderStats& stats) {
  vertices_.clear();
  batchUiQuads(list_.quads, batches_);
  for (const UiQuad& quad : list_.quads) appendQuad(quad);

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
  for (const UiBatch& batch : batches_) {
    if (batch.font) glBindTexture(GL_TEXTURE_2D, atlasTexture(*batch.font));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstQuad * 6),
                 static_cast<GLsizei>(batch.quadCount * 6));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(batch.quadCount * 2);
  }
}

}  // namespace engine::gl
