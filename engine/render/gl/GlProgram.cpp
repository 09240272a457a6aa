#include "engine/render/gl/GlProgram.h"

#include <vector>

namespace engine::gl {
namespace {

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GLuint compile(GLenum stage, const ShaderSource& source, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.text.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  if (error) *error = describeCompileError(source, shaderLog(shader));
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::build(const ShaderSource& vertex, const ShaderSource& fragment,
                                            std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return nullptr;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return nullptr;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kPositionInput, "a_Position");
  glBindAttribLocation(program, kNormalInput, "a_Normal");
  glBindAttribLocation(program, kUvInput, "a_UV");
  glBindAttribLocation(program, kColorInput, "a_Color");
  glLinkProgram(program);
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string file = fragment.origins.empty() ? std::string() : fragment.origins.back().file;
    if (error) *error = file + ": does not link: " + joinLogLines(programLog(program));
    glDeleteProgram(program);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::GlProgram(GLuint id) : id_(id) {
  auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
  uniforms_.model = at("u_Model");
  uniforms_.view = at("u_View");
  uniforms_.viewProjection = at("u_ViewProjection");
  uniforms_.normalMatrix = at("u_NormalMatrix");
  uniforms_.cameraPosition = at("u_CameraPosition");
  uniforms_.color = at("u_Color");
  uniforms_.emission = at("u_Emission");
  uniforms_.opacity = at("u_Opacity");
  uniforms_.time = at("u_Time");
  uniforms_.sunDirection = at("u_SunDirection");
  uniforms_.sunColor = at("u_SunColor");
  uniforms_.ambientColor = at("u_AmbientColor");
  uniforms_.fogColor = at("u_FogColor");
  uniforms_.fogDensity = at("u_FogDensity");
  uniforms_.pointLightCount = at("u_PointLightCount");
  uniforms_.pointLightPositions = at("u_PointLightPositions");
  uniforms_.pointLightColors = at("u_PointLightColors");
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GLint GlProgram::location(const std::string& name) {
  const auto found = locations_.find(name);
  if (found != locations_.end()) return found->second;
  const GLint at = glGetUniformLocation(id_, name.c_str());
  locations_.emplace(name, at);
  return at;
}

}  // namespace engine::gl

namespace engine::gl {

GlProgram::MaterialProperty& GlProgram::materialProperty(GLint at, bool vector) {
  for (MaterialProperty& property : materialProperties)
    if (property.location == at) return property;
  materialProperties.push_back({at, vector, false});
  return materialProperties.back();
}

}  // namespace engine::gl
