/*
 * Chooses the text for a shader's two stages and has ShaderSource put the header on and record
 * where each line came from. The vertex stage depends on which files the folder holds and on the
 * use; the fragment stage has no substitute. Nothing here calls GL or keeps state between calls:
 * the result is text still to be compiled.
 */
#include "engine/render/ShaderPrograms.h"

#include <system_error>

namespace engine {
namespace {

// A full-screen triangle from the vertex index alone: no vertex buffer.
const char* const kBlitVertex = R"(
out vec2 v_UV;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The material's colour, lit from above, so the scene still reads.
const char* const kFallbackVertex = R"(
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
in vec3 a_Position;
in vec3 a_Normal;
out vec3 v_Normal;
void main() {
  v_Normal = mat3(u_Model) * a_Normal;
  gl_Position = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
}
)";
// Light runs from 0.55 on faces turned sideways or down to 1.0 on faces turned straight up; a
// normal with y = 0.5 gets 0.775. Emission is added after the light, so shade does not dim it.
const char* const kFallbackFragment = R"(
uniform vec4 u_Color;
uniform vec3 u_Emission;
uniform float u_Opacity;
in vec3 v_Normal;
out vec4 fragColor;
void main() {
  float light = 0.55 + 0.45 * max(normalize(v_Normal).y, 0.0);
  fragColor = vec4(u_Color.rgb * light + u_Emission, u_Color.a * u_Opacity);
}
)";

}  // namespace

std::optional<ProgramSources> loadProgramSources(const std::filesystem::path& folder, const std::string& name,
                                                 ShaderUse use, GlslDialect dialect, std::string* error) {
  // With an error code exists() does not throw; a failed check counts as no vertex file of its
  // own.
  std::error_code ec;
  const std::string ownVertex = name + ".vert";
  const bool hasOwnVertex = std::filesystem::exists(folder / ownVertex, ec);
  std::optional<ShaderSource> vertex;
  if (hasOwnVertex)
    vertex = loadShaderSource(folder, ownVertex, dialect, ShaderStage::Vertex, error);
  else if (use == ShaderUse::Material)
    // Most materials share the standard vertex stage.
    vertex = loadShaderSource(folder, "standard.vert", dialect, ShaderStage::Vertex, error);
  else
    vertex = shaderSourceFromText("blit.vert", kBlitVertex, dialect, ShaderStage::Vertex);
  // Built-in text cannot fail, so an empty vertex means a file load failed and has already filled
  // *error.
  if (!vertex) return std::nullopt;
  std::optional<ShaderSource> fragment =
      loadShaderSource(folder, name + ".frag", dialect, ShaderStage::Fragment, error);
  if (!fragment) return std::nullopt;
  return ProgramSources{std::move(*vertex), std::move(*fragment)};
}

ProgramSources fallbackProgramSources(GlslDialect dialect) {
  return {shaderSourceFromText("fallback.vert", kFallbackVertex, dialect, ShaderStage::Vertex),
          shaderSourceFromText("fallback.frag", kFallbackFragment, dialect, ShaderStage::Fragment)};
}

}  // namespace engine
