// One linked shader program and the uniform locations the renderer sets on
// it, looked up once; and GlProgramBuild, a compile and link the driver may
// still be running. Vertex inputs are bound by name before linking:
// a_Position 0, a_Normal 1, a_UV 2, a_Color 3. Depends on GlApi and
// ShaderSource.
#pragma once

#include "engine/render/ShaderSource.h"
#include "engine/render/gl/GlApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::gl {

enum VertexInput : GLuint { kPositionInput = 0, kNormalInput = 1, kUvInput = 2, kColorInput = 3 };

// Uniforms every shader may declare; a shader that does not use one gets -1.
struct StandardUniforms {
  GLint model = -1;
  GLint view = -1;
  GLint viewProjection = -1;
  GLint normalMatrix = -1;
  GLint cameraPosition = -1;
  GLint color = -1;
  GLint emission = -1;
  GLint opacity = -1;
  GLint time = -1;
  GLint sunDirection = -1;
  GLint sunColor = -1;
  GLint ambientColor = -1;
  GLint fogColor = -1;
  GLint fogDensity = -1;
  GLint pointLightCount = -1;
  GLint pointLightPositions = -1;  // vec4: position, range
  GLint pointLightColors = -1;
};

class GlProgram;

// The compile and link of one program, issued at construction. With
// KHR/ARB_parallel_shader_compile the driver runs them on threads of its
// own and the calls return at once; any question about the shaders or the
// program before the link is done would wait for it, so nothing is asked
// until done() says so or finish() is called.
class GlProgramBuild {
 public:
  // How done() learns that the driver has finished.
  enum class Completion {
    // GL_COMPLETION_STATUS_KHR (the parallel-compile extensions).
    Status,
    // A fence issued after the link has passed: for a driver in another
    // process (the browser's GPU process), which compiles and links while
    // it works through the calls, with or without the extension.
    Fence,
  };
  GlProgramBuild(ShaderSource vertex, ShaderSource fragment, Completion completion = Completion::Status);
  ~GlProgramBuild();
  GlProgramBuild(const GlProgramBuild&) = delete;
  GlProgramBuild& operator=(const GlProgramBuild&) = delete;

  // Whether the driver has finished, without waiting (GL_COMPLETION_STATUS_KHR:
  // only where the driver has the extension).
  bool done();
  // The linked program, or null with one line in *error naming the file and
  // line of the first fault; waits for the driver if it is still busy.
  // Once only.
  std::unique_ptr<GlProgram> finish(std::string* error);

 private:
  void release();

  ShaderSource vertexSource_;
  ShaderSource fragmentSource_;
  GLuint vertex_ = 0;
  GLuint fragment_ = 0;
  GLuint program_ = 0;
  bool fenced_ = false;      // Completion::Fence
  GLsync linked_ = nullptr;  // until it has passed
};

class GlProgram {
 public:
  // Compiles and links; on failure returns null and one line in *error
  // naming the file and line of the first fault.
  static std::unique_ptr<GlProgram> build(const ShaderSource& vertex, const ShaderSource& fragment,
                                          std::string* error);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  const StandardUniforms& uniforms() const { return uniforms_; }
  // Any other uniform by name (material properties, global properties);
  // -1 when the program has none of that name. Looked up once per name.
  GLint location(const std::string& name);

  // The frame whose shared uniforms were last set on it.
  std::uint64_t boundFrame = 0;
  // Whether it has drawn yet (see GlRenderer's bring-up limit), and the
  // last frame in which a draw with it was held back.
  bool broughtUp = false;
  std::uint64_t heldBackFrame = 0;

  // Material properties set on this program so far. A uniform keeps its
  // value between draws, so what one material set and the next leaves out
  // is put back to zero (see GlRenderer).
  struct MaterialProperty {
    GLint location = -1;
    bool vector = false;
    bool setThisDraw = false;
  };
  std::vector<MaterialProperty> materialProperties;
  MaterialProperty& materialProperty(GLint at, bool vector);

 private:
  friend class GlProgramBuild;
  explicit GlProgram(GLuint id);

  GLuint id_ = 0;
  StandardUniforms uniforms_;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::gl
