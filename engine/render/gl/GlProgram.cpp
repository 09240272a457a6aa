/*
 * Turns a pair of shader sources into a linked GL program in two steps, so that a caller can do
 * other work in between. Constructing a GlProgramBuild issues the compile and link calls and asks
 * nothing back; done() polls, and finish() reads the link status, words any fault from the
 * driver's logs and hands the program id to a new GlProgram, which deletes it in the end.
 * GlProgram::build runs both steps in a row and so waits for the driver.
 */
#include "engine/render/gl/GlProgram.h"

#include <utility>
#include <vector>

namespace engine::gl {
namespace {

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the closing null and is 0 without a log, so the buffer keeps at least one
  // zeroed char and still reads as an empty string.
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

GLuint startCompile(GLenum stage, const ShaderSource& source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.text.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

bool compiled(GLuint shader) {
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  return ok == GL_TRUE;
}

// Not in GL 3.3's or GLES 3.0's headers: the extensions' one enum.
constexpr GLenum kCompletionStatus = 0x91B1;

}  // namespace

GlProgramBuild::GlProgramBuild(ShaderSource vertex, ShaderSource fragment, Completion completion)
    : vertexSource_(std::move(vertex)), fragmentSource_(std::move(fragment)) {
  vertex_ = startCompile(GL_VERTEX_SHADER, vertexSource_);
  fragment_ = startCompile(GL_FRAGMENT_SHADER, fragmentSource_);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex_);
  glAttachShader(program_, fragment_);
  // Bindings take effect at the next link, so these must come before glLinkProgram.
  glBindAttribLocation(program_, kPositionInput, "a_Position");
  glBindAttribLocation(program_, kNormalInput, "a_Normal");
  glBindAttribLocation(program_, kUvInput, "a_UV");
  glBindAttribLocation(program_, kColorInput, "a_Color");
  // A shader that does not compile fails the link; which one it was is
  // asked once the link is done.
  glLinkProgram(program_);
  fenced_ = completion == Completion::Fence;
  if (fenced_) linked_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

GlProgramBuild::~GlProgramBuild() {
  if (linked_) glDeleteSync(linked_);
  release();
  if (program_) glDeleteProgram(program_);
}

// Detaches first, because a shader still attached is only marked for deletion. Zeroing the ids
// lets the destructor call this again after finish() without harm.
void GlProgramBuild::release() {
  if (program_ && vertex_) glDetachShader(program_, vertex_);
  if (program_ && fragment_) glDetachShader(program_, fragment_);
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
}

bool GlProgramBuild::done() {
  if (fenced_) {
    if (linked_) {
      // A timeout of 0 makes this a poll, and the flush bit sends the fence on its way so that
      // repeated polls can see it pass. A failed wait counts as done, or a caller would poll for
      // ever.
      const GLenum status = glClientWaitSync(linked_, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
      if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED && status != GL_WAIT_FAILED)
        return false;
      glDeleteSync(linked_);
      linked_ = nullptr;
    }
    return true;
  }
  // Starts true so that a build already finished, with program_ at 0, answers done.
  GLint finished = GL_TRUE;
  if (program_) glGetProgramiv(program_, kCompletionStatus, &finished);
  return finished != GL_FALSE;
}

std::unique_ptr<GlProgram> GlProgramBuild::finish(std::string* error) {
  if (!program_) {
    if (error) *error = "the program was finished already";
    return nullptr;
  }
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE && error) {
    // The shaders are asked before release() deletes them. The vertex stage goes first, so when
    // both fail only its fault is told.
    if (!compiled(vertex_))
      *error = describeCompileError(vertexSource_, shaderLog(vertex_));
    else if (!compiled(fragment_))
      *error = describeCompileError(fragmentSource_, shaderLog(fragment_));
    else
      *error = (fragmentSource_.origins.empty() ? std::string() : fragmentSource_.origins.back().file) +
               ": does not link: " + joinLogLines(programLog(program_));
  }
  release();
  const GLuint program = program_;
  // Cleared so that the destructor does not delete the id handed on below.
  program_ = 0;
  if (linked != GL_TRUE) {
    glDeleteProgram(program);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(program));
}

std::unique_ptr<GlProgram> GlProgram::build(const ShaderSource& vertex, const ShaderSource& fragment,
                                            std::string* error) {
  return GlProgramBuild(vertex, fragment).finish(error);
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
  // A -1 is stored too, so an absent name costs one driver query.
  locations_.emplace(name, at);
  return at;
}

}  // namespace engine::gl

namespace engine::gl {

// Finds the entry by location, adding it if new; `vector` is ignored for a known location. The
// reference holds only until another entry is added, as push_back may move the storage.
GlProgram::MaterialProperty& GlProgram::materialProperty(GLint at, bool vector) {
  for (MaterialProperty& property : materialProperties)
    if (property.location == at) return property;
  materialProperties.push_back({at, vector, false});
  return materialProperties.back();
}

}  // namespace engine::gl
