#include "engine/render/gl/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleQuads.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ShaderPrograms.h"
#include "engine/render/TrailRibbon.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlUiPass.h"
#include "engine/scene/Scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {

using gl::GlProgram;

// The trails' and particles' buffers start with room for this many
// vertices (and their quads' indices), and double when a frame needs more.
constexpr std::size_t kStreamedVertices = 4096;

// Meshes no component holds any more leave the GPU this often.
constexpr std::uint64_t kMeshSweepFrames = 300;
// Under screen backdrops that let at most this share of the world through,
// the world is drawn at no more than this scale.
constexpr float kVeiledWorldShare = 0.2f;
constexpr float kVeiledWorldScale = 0.5f;
// Where compiles are finished together, the frames a done build waits for
// one that begins with the GPU caught up.
constexpr int kFramesForIdleGpu = 30;

#ifdef NEON_GLES
constexpr GlslDialect kDialect = GlslDialect::Es300;
#else
constexpr GlslDialect kDialect = GlslDialect::Desktop330;
#endif

// KHR_parallel_shader_compile (also WebGL 2's name for it, which Emscripten
// lists with and without the prefix) or the ARB one, the same on desktop.
bool driverCompilesInParallel() {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (!name) continue;
    const std::string_view extension(name);
    if (extension == "GL_KHR_parallel_shader_compile" || extension == "KHR_parallel_shader_compile" ||
        extension == "GL_ARB_parallel_shader_compile")
      return true;
  }
  return false;
}

// The extensions' call to choose the number of compiler threads, looked up
// by name: a GL library need not export it (and WebGL has none). The
// default is up to the driver, and some use no threads until asked.
void useAllCompilerThreads(void* (*glFunction)(const char*)) {
  if (!glFunction) return;
  using MaxThreads = void(NEON_GLAPIENTRY*)(GLuint);
  void* found = glFunction("glMaxShaderCompilerThreadsKHR");
  if (!found) found = glFunction("glMaxShaderCompilerThreadsARB");
  if (found) reinterpret_cast<MaxThreads>(found)(0xFFFFFFFFu);
}

// glPushDebugGroup / glPopDebugGroup (GL 4.3, KHR_debug), looked up by
// name: neither GL 3.3 nor GLES 3.0 has them.
using PushDebugGroup = void(NEON_GLAPIENTRY*)(GLenum, GLuint, GLsizei, const char*);
using PopDebugGroup = void(NEON_GLAPIENTRY*)();
constexpr GLenum kDebugSourceApplication = 0x824A;  // GL_DEBUG_SOURCE_APPLICATION

bool driverHasDebugGroups() {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && std::string_view(name) == "GL_KHR_debug") return true;
  }
  return false;
}

// Times the labelled parts of a frame. Desktop GL has timer queries
// (GL 3.3): each part's GPU time is asked for a few frames later, once the
// GPU is done with it, so nothing waits. Without them (GLES, WebGL) the CPU
// time spent issuing each part is what there is.
class PartTimer {
 public:
  // `finishEach`: every part waits for the GPU before and after and is
  // timed on the CPU, for benchmarks on drivers that defer their work
  // (llvmpipe rasterises a target's draws only when the next target is
  // bound, so a timer query there tells of the part that follows).
  void create() {
#ifndef NEON_GLES
    glGenQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
    hasQueries_ = true;
#endif
    gpu_ = hasQueries_;
  }
  void setFinishEach(bool finishEach) {
    finishEach_ = finishEach;
    gpu_ = hasQueries_ && !finishEach;
    for (Frame& frame : frames_) frame.count = 0;
    latest_ = {};
  }
  ~PartTimer() {
    if (hasQueries_) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
  }

  // Reads back the oldest frame's queries, if the GPU is done with them,
  // then reuses its slot for this frame.
  void startFrame(std::uint64_t frameIndex) {
    slot_ = static_cast<std::size_t>(frameIndex % kSlots);
    Frame& frame = frames_[slot_];
#ifndef NEON_GLES
    if (gpu_ && frame.count > 0) {
      GLuint ready = GL_FALSE;
      glGetQueryObjectuiv(query(frame.count - 1), GL_QUERY_RESULT_AVAILABLE, &ready);
      if (ready) {
        latest_ = frame;
        for (int i = 0; i < frame.count; ++i) {
          GLuint64 nanoseconds = 0;
          glGetQueryObjectui64v(query(i), GL_QUERY_RESULT, &nanoseconds);
          latest_.parts[static_cast<std::size_t>(i)].ms = static_cast<double>(nanoseconds) * 1e-6;
        }
      }
    }
#endif
    frame.count = 0;
  }

  void begin(const char* label) {
    Frame& frame = frames_[slot_];
    open_ = frame.count < RenderStats::kMaxParts;
    if (!open_) return;
    frame.parts[static_cast<std::size_t>(frame.count)].label = label;
    if (finishEach_) glFinish();
#ifndef NEON_GLES
    if (gpu_) {
      glBeginQuery(GL_TIME_ELAPSED, query(frame.count));
      return;
    }
#endif
    start_ = std::chrono::steady_clock::now();
  }

  void end() {
    if (!open_) return;
    open_ = false;
    Frame& frame = frames_[slot_];
#ifndef NEON_GLES
    if (gpu_) {
      glEndQuery(GL_TIME_ELAPSED);
      ++frame.count;
      return;
    }
#endif
    if (finishEach_) glFinish();
    frame.parts[static_cast<std::size_t>(frame.count++)].ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }

  void report(RenderStats& stats) const {
    const Frame& shown = gpu_ ? latest_ : frames_[slot_];
    stats.parts = shown.parts;
    stats.partCount = shown.count;
    stats.gpuTimed = gpu_;
  }

 private:
  static constexpr std::size_t kSlots = 4;
  struct Frame {
    std::array<RenderStats::PartTime, RenderStats::kMaxParts> parts{};
    int count = 0;
  };
  std::array<Frame, kSlots> frames_{};
  Frame latest_;
  GLuint query(int part) const {
    return queries_[slot_ * static_cast<std::size_t>(RenderStats::kMaxParts) +
                    static_cast<std::size_t>(part)];
  }
  std::array<GLuint, kSlots* static_cast<std::size_t>(RenderStats::kMaxParts)> queries_{};
  std::size_t slot_ = 0;
  bool hasQueries_ = false;
  bool gpu_ = false;
  bool finishEach_ = false;
  bool open_ = false;
  std::chrono::steady_clock::time_point start_;
};

struct DrawState {
  bool cull = true;
  BlendMode blend = BlendMode::Opaque;
  bool depthWrite = true;
};

}  // namespace

struct GlRenderer::Impl : PassContext {
  // A colour target the passes name by id: 1 is the camera's colour, the
  // rest temporary targets. The window's framebuffer is none of them.
  struct ColorTarget {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    GLuint depth = 0;
    ColorTargetDesc desc;
    bool repeat = false;
    bool linear = false;  // sampled with linear filtering (stretched by a blit)
  };
  std::vector<ColorTarget> targets;
  static constexpr std::uint32_t kCameraColour = 1;
  // Whether the camera's colour is in the window now rather than in its
  // target (see blit).
  bool cameraInWindow = false;
  int allocations = 0;
  std::vector<RenderFeature*> features;
  PassQueue passes;
  // Full-screen shaders found by name; a null program for one that is
  // missing or does not build (told once).
  // Where the driver compiles on its own threads, a found shader's build
  // goes on over frames (`build`) and its blits wait for it.
  struct BlitShader {
    std::string name;
    std::unique_ptr<GlProgram> program;
    std::unique_ptr<gl::GlProgramBuild> build;
    std::uint64_t heldBackFrame = ~std::uint64_t{0};
  };
  std::vector<BlitShader> blitShaders;
  GLuint emptyArray = 0;
  // The blits' `_NoiseTex`: made the first time a blit shader that reads it
  // is found, before its first frame.
  GLuint noise = 0;
  PartTimer partTimer;
  PushDebugGroup pushDebugGroup = nullptr;
  PopDebugGroup popDebugGroup = nullptr;

  std::filesystem::path folder;
  // Built the first time a shader fails: most runs never need it, and
  // building it costs milliseconds before the first frame.
  std::unique_ptr<GlProgram> fallback;
  bool fallbackTried = false;
  // Each shader is built the first time a frame may bring it up; one that
  // failed to build keeps a null program and draws with the fallback. When
  // compiling early, its build starts as soon as it is known and it is
  // brought up once the driver is done with it.
  struct Shader {
    bool loaded = false;
    std::unique_ptr<GlProgram> program;
    bool started = false;
    std::unique_ptr<gl::GlProgramBuild> build;
    std::string startError;           // a file that could not be read, told when its turn comes
    std::uint64_t heldBackFrame = 0;  // while not loaded yet
  };
  std::unordered_map<std::string, Shader> shaders;
  bool earlyWorld = false;
  gl::GlMeshCache meshes;
  RenderFrame frame;
  RenderStats stats;
  std::uint64_t frameIndex = 0;
  int width = 0;
  int height = 0;
  // The world's size at the render scale, and the viewport resetState sets
  // (the world's while it draws, else the window's).
  float renderScale = 1.0f;
  int worldWidth = 0;
  int worldHeight = 0;
  int viewWidth = 0;
  int viewHeight = 0;
  const ShaderGlobals* globals = nullptr;
  std::array<glm::vec4, 4> viewSides{};
  GlProgram* current = nullptr;
  DrawState state;

  // The trails' ribbons and the particles' quads, built on the CPU each
  // frame into buffers that grow and are then reused.
  struct StreamedMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::size_t vertexCapacity = 0;
    std::size_t indexCapacity = 0;
    std::vector<RibbonVertex> vertices;
    std::vector<uint32_t> indices;
  };
  StreamedMesh trailMesh;
  StreamedMesh particleMesh;

  // The UI of the frames shown, and that of the scene drawn unseen behind
  // the splash: the latter's cache holds the picture that scene's first
  // frame will show, and it takes over when that scene comes on show.
  std::unique_ptr<gl::GlUiPass> shownUi = std::make_unique<gl::GlUiPass>();
  std::unique_ptr<gl::GlUiPass> unseenUi = std::make_unique<gl::GlUiPass>();
  const Scene* unseenUiScene = nullptr;
  // The last scene's UI pass, given back a few frames after it was last
  // drawn: deleting textures the frame before still reads would wait for it.
  std::unique_ptr<gl::GlUiPass> retiredUi;
  std::uint64_t retiredAt = 0;
  static constexpr std::uint64_t kRetiredUiFrames = 3;
  gl::GlUiPass& ui() { return unseen ? *unseenUi : *shownUi; }
  std::unique_ptr<gl::GlUiPass> makeUiPass() const {
    auto pass = std::make_unique<gl::GlUiPass>();
    if (maxTargetSide > 0) pass->trustTargetsUpTo(maxTargetSide);
    return pass;
  }
  // Brought up the first time a scene shows UI, waiting for the driver if
  // it is still compiling: that frame has to show it. Without early
  // compiling, scenes without UI never ask for the ui shader.
  Shader uiShader;
  // Lays a UI that stands still from its cache (GlUiPass); brought in the
  // first time a UI stands still for a frame.
  Shader uiCachedShader;

  // The driver compiles a program for the GL state it meets at its first
  // draw (llvmpipe builds a fragment variant then, 1 to 11 ms each), so a
  // frame that brings up every program at once stalls. With a limit, each
  // frame brings up at most that many and leaves the draws of the rest for
  // the next frames; the UI comes first, so the first frame is the UI over
  // the clear colour. Warming a program with a draw of its own would not
  // help: the variant depends on the state of the real draw.
  std::vector<std::string> skippedShaders;  // setSkippedShaders
  int newProgramsPerFrame = 0;
  int broughtUpThisFrame = 0;
  int programsBroughtUp = 0;  // since create
  bool uiFirst = false;
  bool unseen = false;          // this frame is drawn for nobody (renderUnseen)
  bool finishTogether = false;  // GlRendererSettings::finishCompilesTogether
  gl::GlProgramBuild::Completion completion = gl::GlProgramBuild::Completion::Status;
  bool driverInAnotherProcess = false;  // GlRendererSettings::driverInAnotherProcess
  GLint maxTargetSide = 0;              // GL_MAX_RENDERBUFFER_SIZE, where that is set

  // finishCompilesTogether: the fence at the end of the last frame that
  // had builds waiting, whether it had passed when this frame began, and
  // the frames in a row that found a build done but the GPU still busy.
  GLsync lastFrameDone = nullptr;
  bool gpuCaughtUp = true;
  int framesGpuBusy = 0;
  bool finishingNow = false;  // inside finishDoneBuilds

  // Every build the driver is done with, finished together at the start
  // of a frame in which the GPU has caught up with the frames before (the
  // first question waits behind whatever is still queued), or after
  // kFramesForIdleGpu frames of waiting for one.
  void finishDoneBuilds() {
    gpuCaughtUp = true;
    if (lastFrameDone) {
      const GLenum status = glClientWaitSync(lastFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
      gpuCaughtUp =
          status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED || status == GL_WAIT_FAILED;
      glDeleteSync(lastFrameDone);
      lastFrameDone = nullptr;
    }
    const bool cacheDone = !uiCachedShader.loaded && uiCachedShader.build && uiCachedShader.build->done();
    if (!cacheDone && !anyWorldOrBlitBuild([](gl::GlProgramBuild& build) { return build.done(); })) return;
    if (!gpuCaughtUp && ++framesGpuBusy < kFramesForIdleGpu) return;
    framesGpuBusy = 0;
    finishingNow = true;
    if (cacheDone) bringIn(uiCachedShader, "ui_cached");
    for (auto& [name, shader] : shaders)
      if (!shader.loaded && shader.build && shader.build->done()) bringIn(shader, name);
    for (std::size_t i = 0; i < blitShaders.size(); ++i)
      if (blitShaders[i].build && blitShaders[i].build->done())
        blitProgram(static_cast<std::uint32_t>(i + 1));
    finishingNow = false;
  }

  // At the end of a frame with builds still waiting, a fence that tells
  // the next frame whether the GPU has caught up.
  void fenceIfBuildsWait() {
    if (!finishTogether || lastFrameDone) return;
    const bool waiting = (!uiCachedShader.loaded && uiCachedShader.build) ||
                         anyWorldOrBlitBuild([](gl::GlProgramBuild&) { return true; });
    if (waiting) lastFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }

  // Whether a program still being built (a material's not yet brought in,
  // or a pass's blit) is one that `test` picks.
  template <typename Test>
  bool anyWorldOrBlitBuild(Test test) {
    for (auto& [name, shader] : shaders)
      if (!shader.loaded && shader.build && test(*shader.build)) return true;
    for (BlitShader& blit : blitShaders)
      if (blit.build && test(*blit.build)) return true;
    return false;
  }

  // Whether a frame may finish `build` where it needs it (finishDoneBuilds
  // does, where builds are finished together).
  bool mayFinishHere(gl::GlProgramBuild& build) {
    if (finishTogether) return finishingNow;
    return build.done();
  }

  ~Impl() override {
    if (lastFrameDone) glDeleteSync(lastFrameDone);
    for (ColorTarget& target : targets) release(target);
    if (emptyArray) glDeleteVertexArrays(1, &emptyArray);
    if (noise) glDeleteTextures(1, &noise);
    blitShaders.clear();
    uiShader = {};
    uiCachedShader = {};
    shaders.clear();
    fallback.reset();
    for (StreamedMesh* mesh : {&trailMesh, &particleMesh}) {
      if (mesh->vertexArray) glDeleteVertexArrays(1, &mesh->vertexArray);
      if (mesh->vertexBuffer) glDeleteBuffers(1, &mesh->vertexBuffer);
      if (mesh->indexBuffer) glDeleteBuffers(1, &mesh->indexBuffer);
    }
  }

  // The program a draw with shader `name` uses in this frame; null when it
  // waits for a later frame (its turn, or the driver's compile; counted in
  // the stats) or nothing builds. Unless the driver compiles on threads of
  // its own, a shader that waits is not even compiled yet, which keeps that
  // cost out of the busy first frame too.
  GlProgram* drawProgram(const std::string& name) {
    Shader& shader = shaders[name];
    if (!shader.loaded) {
      if (earlyWorld && !shader.started) startBuild(shader, name);
      const bool compiling = shader.build && !mayFinishHere(*shader.build);
      if (compiling || (!finishTogether && !mayBringUp())) return holdBack(shader.heldBackFrame);
      bringIn(shader, name);
    }
    GlProgram* p = shader.program ? shader.program.get() : fallbackProgram();
    if (!p) {
      ++stats.skippedDraws;
      return nullptr;
    }
    if (!p->broughtUp) {
      if (!mayBringUp()) return holdBack(p->heldBackFrame);
      p->broughtUp = true;
      ++broughtUpThisFrame;
      ++programsBroughtUp;
    }
    return p;
  }

  bool mayBringUp() const {
    return newProgramsPerFrame == 0 || (!uiFirst && broughtUpThisFrame < newProgramsPerFrame);
  }

  GlProgram* holdBack(std::uint64_t& heldBackFrame) {
    ++stats.skippedDraws;
    if (heldBackFrame != frameIndex) {
      heldBackFrame = frameIndex;
      ++stats.programsWaiting;
    }
    return nullptr;
  }

  GlProgram* fallbackProgram() {
    if (!fallbackTried) {
      fallbackTried = true;
      std::string problem;
      const ProgramSources sources = fallbackProgramSources(kDialect);
      fallback = GlProgram::build(sources.vertex, sources.fragment, &problem);
      if (!fallback)
        Log::error("The GL driver cannot build even the fallback shader: " + problem +
                   "; the draws that need it are left out");
    }
    return fallback.get();
  }

  // Reads the shader's files and hands them to the driver, without asking
  // how the compile went (that would wait for it).
  void startBuild(Shader& shader, const std::string& name) {
    shader.started = true;
    std::optional<ProgramSources> sources =
        loadProgramSources(folder, name, ShaderUse::Material, kDialect, &shader.startError);
    if (sources)
      shader.build = std::make_unique<gl::GlProgramBuild>(std::move(sources->vertex),
                                                          std::move(sources->fragment), completion);
  }

  // Finishes the build (waiting if the driver is still at it) and logs
  // its fault, if any.
  void bringIn(Shader& shader, const std::string& name) {
    if (!shader.started) startBuild(shader, name);
    shader.loaded = true;
    std::string error = std::move(shader.startError);
    if (shader.build) shader.program = shader.build->finish(&error);
    shader.build.reset();
    if (!shader.program) Log::error("Shader '" + name + "': " + error + "; drawing with the fallback shader");
  }

  void use(GlProgram& p) {
    if (current != &p) {
      glUseProgram(p.id());
      current = &p;
    }
    if (p.boundFrame != frameIndex) bindFrameUniforms(p);
  }

  void bindFrameUniforms(GlProgram& p) {
    p.boundFrame = frameIndex;
    const gl::StandardUniforms& u = p.uniforms();
    if (u.view >= 0) glUniformMatrix4fv(u.view, 1, GL_FALSE, glm::value_ptr(frame.view));
    if (u.viewProjection >= 0)
      glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    if (u.cameraPosition >= 0) glUniform3fv(u.cameraPosition, 1, glm::value_ptr(frame.cameraPosition));
    // Wrapped so that the float keeps its precision through long sessions.
    if (u.time >= 0) glUniform1f(u.time, static_cast<float>(std::fmod(frame.time, 3600.0)));
    if (u.sunDirection >= 0) glUniform3fv(u.sunDirection, 1, glm::value_ptr(frame.sunDirection));
    if (u.sunColor >= 0) glUniform3fv(u.sunColor, 1, glm::value_ptr(frame.sunColor));
    if (u.ambientColor >= 0) glUniform3fv(u.ambientColor, 1, glm::value_ptr(frame.ambientColor));
    if (u.fogColor >= 0) glUniform3fv(u.fogColor, 1, glm::value_ptr(frame.fogColor));
    if (u.fogDensity >= 0) glUniform1f(u.fogDensity, frame.fogDensity);
    if (u.pointLightPositions >= 0 || u.pointLightColors >= 0) {
      // Every slot is set: the shaders add all of them, and an unused one
      // is a black light with a tiny reach.
      std::array<glm::vec4, RenderFrame::kMaxPointLights> positions, colors;
      positions.fill(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
      colors.fill(glm::vec4(0.0f));
      for (int i = 0; i < frame.pointLightCount; ++i) {
        const PointLightData& light = frame.pointLights[static_cast<std::size_t>(i)];
        positions[static_cast<std::size_t>(i)] = glm::vec4(light.position, light.range);
        colors[static_cast<std::size_t>(i)] = glm::vec4(light.color, 1.0f);
      }
      if (u.pointLightPositions >= 0)
        glUniform4fv(u.pointLightPositions, RenderFrame::kMaxPointLights, glm::value_ptr(positions[0]));
      if (u.pointLightColors >= 0)
        glUniform4fv(u.pointLightColors, RenderFrame::kMaxPointLights, glm::value_ptr(colors[0]));
    }
    if (!globals) return;
    for (const auto& [name, value] : globals->all()) {
      const GLint at = p.location(name);
      if (at < 0) continue;
      if (const float* f = std::get_if<float>(&value))
        glUniform1f(at, *f);
      else if (const glm::vec4* v = std::get_if<glm::vec4>(&value))
        glUniform4fv(at, 1, glm::value_ptr(*v));
      else if (const glm::mat4* m = std::get_if<glm::mat4>(&value))
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(*m));
    }
  }

  void setCull(bool cull) {
    if (cull == state.cull) return;
    state.cull = cull;
    if (cull)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }

  void setBlend(BlendMode blend) {
    if (blend == state.blend) return;
    if (blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      if (state.blend == BlendMode::Opaque) glEnable(GL_BLEND);
      if (blend == BlendMode::Alpha)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    state.blend = blend;
  }

  void setDepthWrite(bool write) {
    if (write == state.depthWrite) return;
    state.depthWrite = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
  }

  void resetState() {
    glViewport(0, 0, viewWidth, viewHeight);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    state = DrawState{};
    current = nullptr;
  }

  void draw(const DrawItem& item, bool depthWrite) {
    const MeshRenderer& renderer = *item.renderer;
    // The mesh first: a program is brought up only by a draw that happens.
    const gl::GpuMesh* uploaded = meshes.find(renderer.mesh);
    if (!uploaded) {
      ++stats.skippedDraws;
      return;
    }
    // Unseen frames draw what is hidden too: they bring its programs up.
    if (!unseen && outsideView(renderer.material, *uploaded, item.model)) {
      ++stats.outsideView;
      return;
    }
    if (!unseen && maskHidesAll(renderer.material, *uploaded, item.model)) {
      ++stats.maskedOut;
      return;
    }
    const std::string& shader = shaderFor(renderer.material, *uploaded, item.model);
    drawWith(item, *uploaded, shader, depthWrite);
    // Unseen, the variants this material may switch to draw too (the one
    // for a mask cutting it included), so that no switch brings up a new
    // program.
    if (unseen) {
      for (const std::string& alternate : renderer.material.alternateShaders)
        drawWith(item, *uploaded, alternate, depthWrite);
      const std::string& masked = renderer.material.maskedShader;
      if (!masked.empty() && masked != shader) drawWith(item, *uploaded, masked, depthWrite);
    }
  }

  void drawWith(const DrawItem& item, const gl::GpuMesh& mesh, const std::string& shader, bool depthWrite) {
    const Material& material = item.renderer->material;
    if (skipped(shader)) return;
    GlProgram* program = drawProgram(shader);
    if (!program) return;
    GlProgram& p = *program;
    use(p);
    setCull(!material.doubleSided);
    setBlend(material.blend);
    setDepthWrite(depthWrite && !material.transparent());

    const gl::StandardUniforms& u = p.uniforms();
    if (u.pointLightCount >= 0) glUniform1i(u.pointLightCount, pointLightsReaching(mesh, item.model));
    if (u.model >= 0) glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
    if (u.normalMatrix >= 0) {
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
      glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    }
    if (u.color >= 0) glUniform4fv(u.color, 1, glm::value_ptr(material.color));
    if (u.emission >= 0) glUniform3fv(u.emission, 1, glm::value_ptr(material.emission));
    if (u.opacity >= 0) glUniform1f(u.opacity, material.opacity);
    for (GlProgram::MaterialProperty& property : p.materialProperties) property.setThisDraw = false;
    for (const auto& [name, value] : material.floats) {
      const GLint at = p.location(name);
      if (at < 0) continue;
      glUniform1f(at, value);
      p.materialProperty(at, false).setThisDraw = true;
    }
    for (const auto& [name, value] : material.vectors) {
      const GLint at = p.location(name);
      if (at < 0) continue;
      glUniform4fv(at, 1, glm::value_ptr(value));
      p.materialProperty(at, true).setThisDraw = true;
    }
    for (const GlProgram::MaterialProperty& property : p.materialProperties) {
      if (property.setThisDraw) continue;
      if (property.vector)
        glUniform4f(property.location, 0.0f, 0.0f, 0.0f, 0.0f);
      else
        glUniform1f(property.location, 0.0f);
    }

    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += mesh.indexCount / 3;
  }

  bool skipped(const std::string& shader) const {
    return !skippedShaders.empty() &&
           std::find(skippedShaders.begin(), skippedShaders.end(), shader) != skippedShaders.end();
  }

  // A mesh beside its material's mask, across x and z: how far the centre
  // of its bounding sphere lies from the mask's, and the sphere's radius
  // grown by the margin.
  struct MaskPlace {
    float distance = 0.0f;
    float reach = 0.0f;
    glm::vec4 mask{0.0f};
  };
  // None without a mask, or one not published yet (it cuts nothing).
  std::optional<MaskPlace> maskPlace(const Material& material, const gl::GpuMesh& mesh,
                                     const glm::mat4& model) const {
    if (material.maskGlobal.empty() || !globals) return std::nullopt;
    const std::optional<glm::vec4> mask = globals->getVector(material.maskGlobal);
    if (!mask) return std::nullopt;
    const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh.boundsCentre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    MaskPlace place;
    place.distance = glm::distance(glm::vec2(centre.x, centre.z), glm::vec2(mask->x, mask->z));
    place.reach = mesh.boundsRadius * scale + material.maskMargin;
    place.mask = *mask;
    return place;
  }

  // Whether the mesh's bounding sphere lies wholly beyond one of the view's
  // four sides. Those planes pass through the eye, so the test also holds
  // for what the vertex stage pins to the far plane along the same ray (the
  // sky); the near and far planes are left to the clipper.
  bool outsideView(const Material& material, const gl::GpuMesh& mesh, const glm::mat4& model) const {
    const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh.boundsCentre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float radius = mesh.boundsRadius * scale + material.boundsMargin;
    for (const glm::vec4& plane : viewSides) {
      if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return true;
    }
    return false;
  }

  // The view's left, right, bottom and top planes from the frame's
  // view-projection, each normalised, pointing inwards.
  void findViewSides() {
    const glm::mat4& m = frame.viewProjection;
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
    viewSides = {w + x, w - x, w + y, w - y};
    for (glm::vec4& plane : viewSides) {
      const float length = glm::length(glm::vec3(plane));
      plane = length > 0.0f ? plane / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
  }

  // True when the material shows nothing past its mask and the mask's
  // circle with its edge (twice the radius at most; nothing with the
  // circle closed) misses the whole mesh.
  bool maskHidesAll(const Material& material, const gl::GpuMesh& mesh, const glm::mat4& model) const {
    if (!material.hiddenPastMask) return false;
    const std::optional<MaskPlace> place = maskPlace(material, mesh, model);
    if (!place) return false;
    const float radius = place->mask.w;
    return radius <= 0.0f || place->distance - place->reach >= 2.0f * radius;
  }

  // The material's masked variant while its mask can cut the mesh (its
  // bounding sphere reaches past the circle shrunk by the margin), else
  // its plain shader.
  const std::string& shaderFor(const Material& material, const gl::GpuMesh& mesh,
                               const glm::mat4& model) const {
    if (material.maskedShader.empty()) return material.shader;
    const std::optional<MaskPlace> place = maskPlace(material, mesh, model);
    if (!place) return material.shader;
    return place->distance + place->reach < place->mask.w ? material.shader : material.maskedShader;
  }

  // The nearest point lights are bound for the whole frame; an object none
  // of them reaches is told there are none, so its shader skips the loop.
  int pointLightsReaching(const gl::GpuMesh& mesh, const glm::mat4& model) const {
    if (frame.pointLightCount == 0) return 0;
    const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh.boundsCentre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float radius = mesh.boundsRadius * scale;
    for (int i = 0; i < frame.pointLightCount; ++i) {
      const PointLightData& light = frame.pointLights[static_cast<std::size_t>(i)];
      if (glm::distance(light.position, centre) < radius + light.range) return frame.pointLightCount;
    }
    return 0;
  }

  static void makeStreamedMesh(StreamedMesh& mesh) {
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    const GLsizei stride = sizeof(RibbonVertex);
    glEnableVertexAttribArray(gl::kPositionInput);
    glVertexAttribPointer(gl::kPositionInput, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(gl::kColorInput);
    glVertexAttribPointer(gl::kColorInput, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(RibbonVertex, color)));
    glEnableVertexAttribArray(gl::kUvInput);
    glVertexAttribPointer(gl::kUvInput, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(RibbonVertex, uv)));
    // Room for a busy frame from the start (the portal's burst is a few
    // hundred quads), so play does not have to grow them.
    mesh.vertexCapacity = kStreamedVertices * sizeof(RibbonVertex);
    mesh.indexCapacity = kStreamedVertices / 4 * 6 * sizeof(uint32_t);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertexCapacity), nullptr, GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indexCapacity), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
  }

  // Uploads the mesh's vertices and indices into its buffers (grown, by
  // doubling, only when they do not fit) and draws them additively, in one
  // draw call, with `shader`.
  void drawStreamed(StreamedMesh& mesh, const std::string& shader) {
    if (mesh.indices.empty() || skipped(shader)) return;
    GlProgram* drawWith = drawProgram(shader);
    if (!drawWith) return;
    GlProgram& p = *drawWith;

    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    const std::size_t vertexBytes = mesh.vertices.size() * sizeof(RibbonVertex);
    if (vertexBytes > mesh.vertexCapacity) {
      mesh.vertexCapacity = std::max(vertexBytes * 3 / 2, mesh.vertexCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertexCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), mesh.vertices.data());
    const std::size_t indexBytes = mesh.indices.size() * sizeof(uint32_t);
    if (indexBytes > mesh.indexCapacity) {
      mesh.indexCapacity = std::max(indexBytes * 3 / 2, mesh.indexCapacity * 2);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indexCapacity), nullptr,
                   GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), mesh.indices.data());

    use(p);
    const glm::mat4 identity(1.0f);
    if (p.uniforms().model >= 0)
      glUniformMatrix4fv(p.uniforms().model, 1, GL_FALSE, glm::value_ptr(identity));
    if (p.uniforms().color >= 0) glUniform4f(p.uniforms().color, 1.0f, 1.0f, 1.0f, 1.0f);
    if (p.uniforms().opacity >= 0) glUniform1f(p.uniforms().opacity, 1.0f);
    setCull(false);
    setBlend(BlendMode::Additive);
    setDepthWrite(false);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(mesh.indices.size() / 3);
  }

  void drawTrails() {
    trailMesh.vertices.clear();
    trailMesh.indices.clear();
    for (const TrailEffect* trail : frame.trails)
      appendTrailRibbon(*trail, frame.cameraPosition, frame.time, trailMesh.vertices, trailMesh.indices);
    drawStreamed(trailMesh, "trail");
  }

  // Every particle of the frame, whatever effect it belongs to, in one draw.
  void drawParticles() {
    particleMesh.vertices.clear();
    particleMesh.indices.clear();
    ParticleView view;
    view.position = frame.cameraPosition;
    view.right = frame.cameraRotation * glm::vec3(1, 0, 0);
    view.up = frame.cameraRotation * glm::vec3(0, 1, 0);
    for (const ParticleDraw& draw : frame.particles)
      stats.particles += appendParticleQuads(*draw.effect, draw.world, view, frame.time,
                                             particleMesh.vertices, particleMesh.indices);
    // Unseen, a speck of nothing in front of the camera brings the
    // particles' program up before the first one lives.
    if (unseen && particleMesh.indices.empty()) {
      const glm::vec3 at = view.position + frame.cameraRotation * glm::vec3(0, 0, 1);
      const float size = 0.05f;
      for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        particleMesh.vertices.push_back({at + (view.right * corner.x + view.up * corner.y) * size,
                                         glm::vec4(0.0f), (corner + 1.0f) * 0.5f});
      particleMesh.indices = {0, 1, 2, 0, 2, 3};
    }
    drawStreamed(particleMesh, "particle");
  }

  // The meshes of renderers hidden for now go to the GPU ahead of their
  // first showing, after the frame's own and within its upload budget,
  // so that moment (a pickup's flourish) creates no GL object.
  void uploadHiddenMeshes() {
    for (const MeshRenderer* renderer : frame.hidden) meshes.find(renderer->mesh);
    glBindVertexArray(0);
  }

  // The ui program when this frame shows any UI and it builds.
  GlProgram* gatherUi(const Scene& scene) {
    if (!ui().gather(scene, width, height)) return nullptr;
    if (!uiShader.loaded) bringIn(uiShader, "ui");
    return uiShader.program.get();
  }

  void drawUi(GlProgram& p) {
    if (!p.broughtUp) {
      p.broughtUp = true;
      ++broughtUpThisFrame;
      ++programsBroughtUp;
    }
    // A frame drawn unseen compiles the cache's program too, so the first
    // screen that stands still after the splash does not pay for it.
    // Unseen, the cache's path comes up as a program of its own would: in a
    // frame that brought no other up (the driver makes its code then), so
    // that it does not stack on the first frames' world programs.
    // Started early, its build is finished once the driver is done with it.
    const bool cacheBuilt =
        uiCachedShader.loaded || !uiCachedShader.build || mayFinishHere(*uiCachedShader.build);
    const bool cacheTurn = unseen && mayBringUp() && cacheBuilt;
    if ((cacheTurn || ui().standsStill()) && !uiCachedShader.loaded && cacheBuilt)
      bringIn(uiCachedShader, "ui_cached");
    GlProgram* cached = ui().standsStill() ? uiCachedShader.program.get() : nullptr;
    ui().draw(p, cached, width, height, stats);
    // Once up at this size, each unseen frame keeps the picture of the
    // scene to come in the cache, for its first frame to lay.
    const bool cacheUp = unseen && ui().cacheReadyAt(width, height);
    if ((cacheTurn || cacheUp) && uiCachedShader.program &&
        ui().bringUpCache(p, *uiCachedShader.program, width, height, stats)) {
      ++broughtUpThisFrame;
      ++programsBroughtUp;
    } else if (unseen && !cacheTurn && !cacheUp) {
      ++stats.programsWaiting;  // so the unseen frames go on until it is up
    }
    resetState();
  }

  static void release(ColorTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.texture) glDeleteTextures(1, &target.texture);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target.framebuffer = target.texture = target.depth = 0;
  }

  ColorTarget* targetOf(TargetHandle handle) {
    if (!handle.valid() || handle.id > targets.size()) return nullptr;
    ColorTarget& target = targets[handle.id - 1];
    return target.framebuffer ? &target : nullptr;
  }

  // A 64x64 tile of white noise in every channel, repeating, read texel
  // for texel: the same on every run (a fixed hash of the texel's place).
  GLuint noiseTexture() {
    if (noise) return noise;
    constexpr int kSide = 64;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSide * kSide * 4));
    std::uint32_t hash = 0x9e3779b9u;
    for (std::uint8_t& texel : texels) {
      hash ^= hash << 13;
      hash ^= hash >> 17;
      hash ^= hash << 5;
      texel = static_cast<std::uint8_t>(hash >> 24);
    }
    glGenTextures(1, &noise);
    glBindTexture(GL_TEXTURE_2D, noise);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return noise;
  }

  // Allocates the GL objects of `target` from `desc`, dropping any it had.
  void allocate(ColorTarget& target, const ColorTargetDesc& desc) {
    release(target);
    target.desc = desc;
    target.linear = false;
    ++allocations;
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc.width, desc.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLint wrap = target.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    if (desc.depthBits > 0) {
      glGenRenderbuffers(1, &target.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, desc.width, desc.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // RGBA8 with a 24-bit depth buffer always renders on GLES 3 and WebGL 2
    // within the size limit; where the driver is in another process the
    // check is a round trip that waits for the frames it has not drawn yet.
    const bool surelyComplete =
        driverInAnotherProcess && desc.width <= maxTargetSide && desc.height <= maxTargetSide;
    if (!surelyComplete && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::error("A " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                 " colour target is not complete on this GL driver; the passes that use it draw nothing");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      release(target);
      return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  ShaderHandle findShader(const std::string& name) override {
    for (std::size_t i = 0; i < blitShaders.size(); ++i)
      if (blitShaders[i].name == name)
        return blitShaders[i].program || blitShaders[i].build
                   ? ShaderHandle{static_cast<std::uint32_t>(i + 1)}
                   : ShaderHandle{};
    blitShaders.push_back({name, nullptr, nullptr});
    std::error_code ec;
    const std::string fragmentFile = name + ".frag";
    if (!std::filesystem::exists(folder / fragmentFile, ec)) {
      Log::error("Shader '" + name + "' not found (no " + (folder / fragmentFile).string() +
                 "); its material is missing and its pass draws nothing");
      return {};
    }
    std::string error;
    std::optional<ProgramSources> sources =
        loadProgramSources(folder, name, ShaderUse::Blit, kDialect, &error);
    if (sources && earlyWorld) {
      // Compiled on the driver's threads while frames go on (see
      // blitProgram): a synchronous link here would stall the frame that
      // first needs the pass.
      blitShaders.back().build = std::make_unique<gl::GlProgramBuild>(
          std::move(sources->vertex), std::move(sources->fragment), completion);
      return ShaderHandle{static_cast<std::uint32_t>(blitShaders.size())};
    }
    std::unique_ptr<GlProgram> program =
        sources ? GlProgram::build(sources->vertex, sources->fragment, &error) : nullptr;
    if (!program) {
      Log::error("Shader '" + name + "': " + error + "; its material is missing and its pass draws nothing");
      return {};
    }
    if (program->location("_NoiseTex") >= 0) noiseTexture();
    blitShaders.back().program = std::move(program);
    return ShaderHandle{static_cast<std::uint32_t>(blitShaders.size())};
  }

  // The program of found blit shader `shader` (from 1), or null while the
  // driver still compiles it (counted as waiting, so a scene prepared
  // unseen keeps warming) or when it did not build (told once).
  GlProgram* blitProgram(std::uint32_t shader) {
    if (shader == 0 || shader > blitShaders.size()) return nullptr;
    BlitShader& blitShader = blitShaders[shader - 1];
    if (blitShader.build) {
      if (!mayFinishHere(*blitShader.build)) {
        holdBack(blitShader.heldBackFrame);
        return nullptr;
      }
      std::string error;
      blitShader.program = blitShader.build->finish(&error);
      blitShader.build.reset();
      if (!blitShader.program) {
        Log::error("Shader '" + blitShader.name + "': " + error +
                   "; its material is missing and its pass draws nothing");
        return nullptr;
      }
      if (blitShader.program->location("_NoiseTex") >= 0) noiseTexture();
    }
    return blitShader.program.get();
  }

  bool shaderReady(ShaderHandle shader) override { return blitProgram(shader.id) != nullptr; }

  void reallocate(TemporaryTarget& target, const ColorTargetDesc& desc) override {
    if (!target.handle.valid()) {
      targets.emplace_back();
      targets.back().repeat = true;
      target.handle = TargetHandle{static_cast<std::uint32_t>(targets.size())};
    } else if (target.desc == desc && targetOf(target.handle)) {
      return;
    }
    target.desc = desc;
    allocate(targets[target.handle.id - 1], desc);
  }

  void blit(TargetHandle source, TargetHandle destination, const BlitMaterial& material,
            int shaderPass) override {
    ColorTarget* from = targetOf(source);
    ColorTarget* to = targetOf(destination);
    const std::uint32_t shader = material.shader.id;
    // Each of our full-screen shaders has the one pass.
    if (!from || !to || from == to || shaderPass != 0) return;
    GlProgram* p = blitProgram(shader);
    if (!p) return;
    // A blit into the camera's colour draws straight into the window, where
    // that colour ends anyway: that saves the full-screen copy after the
    // passes. A later blit that reads the camera's colour gets it back
    // from the window first.
    if (source.id == kCameraColour && cameraInWindow) {
      copyFramebuffer(0, width, height, targets[0].framebuffer, targets[0].desc.width,
                      targets[0].desc.height);
      cameraInWindow = false;
    }
    // Into the window, the blit also stretches a world drawn below full
    // scale over it, filtered.
    const bool intoWindow = destination.id == kCameraColour;
    const int toWidth = intoWindow ? width : to->desc.width;
    const int toHeight = intoWindow ? height : to->desc.height;
    glBindFramebuffer(GL_FRAMEBUFFER, intoWindow ? 0 : to->framebuffer);
    glViewport(0, 0, toWidth, toHeight);
    cameraInWindow = cameraInWindow || intoWindow;
    glDisable(GL_DEPTH_TEST);
    setBlend(BlendMode::Opaque);
    setCull(false);
    glUseProgram(p->id());
    current = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from->texture);
    if (const bool linear = material.filtered || !stretchesEvenly(from->desc.width, toWidth) ||
                            !stretchesEvenly(from->desc.height, toHeight);
        linear != from->linear) {
      from->linear = linear;
      const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    if (const GLint at = p->location("_MainTex"); at >= 0) glUniform1i(at, 0);
    if (const GLint at = p->location("_NoiseTex"); at >= 0) {
      glUniform1i(at, 1);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, noiseTexture());
      glActiveTexture(GL_TEXTURE0);
    }
    if (const GLint at = p->location("_TargetSize"); at >= 0)
      glUniform4f(at, static_cast<float>(toWidth), static_cast<float>(toHeight),
                  1.0f / static_cast<float>(toWidth), 1.0f / static_cast<float>(toHeight));
    if (const GLint at = p->location("_MainTex_TexelSize"); at >= 0)
      glUniform4f(at, 1.0f / static_cast<float>(from->desc.width),
                  1.0f / static_cast<float>(from->desc.height), static_cast<float>(from->desc.width),
                  static_cast<float>(from->desc.height));
    if (p->uniforms().time >= 0)
      glUniform1f(p->uniforms().time, static_cast<float>(std::fmod(frame.time, 3600.0)));
    glBindVertexArray(emptyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (p->location("_NoiseTex") >= 0) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, 0);
      glActiveTexture(GL_TEXTURE0);
    }
    ++stats.drawCalls;
    ++stats.triangles;
  }

  // A labelled, timed part of the frame (RenderStats::parts); parts do not
  // nest, as timer queries cannot.
  void beginPart(const char* label) {
    if (pushDebugGroup) pushDebugGroup(kDebugSourceApplication, 0, -1, label);
    partTimer.begin(label);
  }

  void endPart() {
    partTimer.end();
    if (popDebugGroup) popDebugGroup();
  }

  void beginLabel(const char* label) override {
    if (stats.passCount < RenderStats::kMaxPassLabels)
      stats.passLabels[static_cast<std::size_t>(stats.passCount++)] = label;
    if (pushDebugGroup) pushDebugGroup(kDebugSourceApplication, 0, -1, label);
  }

  void endLabel() override {
    if (popDebugGroup) popDebugGroup();
  }

  // A blit between sizes a whole number apart on a side (1, 2, 3 times,
  // give or take a texel per step: a line drawn over two rows) reads
  // texel for texel, sharp and cheap; any other (a world below full scale
  // stretched over the window) is filtered.
  static bool stretchesEvenly(int from, int to) {
    const int small = std::max(std::min(from, to), 1), large = std::max(from, to);
    const int times = std::max((large + small / 2) / small, 1);
    return std::abs(large - times * small) <= times;
  }

  // Filtered when the sizes differ (a world below full scale stretched
  // over the window).
  static void copyFramebuffer(GLuint from, int fromWidth, int fromHeight, GLuint to, int toWidth,
                              int toHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const bool same = fromWidth == toWidth && fromHeight == toHeight;
    glBlitFramebuffer(0, 0, fromWidth, fromHeight, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The camera's colour target allocated for `camera` (unless it matches)
  // and bound; false when the driver cannot make it.
  bool bindCameraTarget(CameraInfo& camera) {
    if (targets.empty()) targets.emplace_back();
    ColorTarget& colour = targets[0];
    if (!colour.framebuffer || colour.desc != camera.targetDesc) allocate(colour, camera.targetDesc);
    if (!colour.framebuffer) return false;
    camera.colorTarget = TargetHandle{kCameraColour};
    glBindFramebuffer(GL_FRAMEBUFFER, colour.framebuffer);
    return true;
  }

  void copyCameraToWindow() {
    beginPart("Copy");
    const ColorTarget& colour = targets[0];
    copyFramebuffer(colour.framebuffer, colour.desc.width, colour.desc.height, 0, width, height);
    endPart();
  }

  // Asks the features for this camera's passes; when there are any, the
  // camera's colour target is made ready and bound, and the passes set up.
  bool preparePasses(CameraInfo& camera) {
    passes.clear();
    if (!frame.hasCamera) return false;
    for (RenderFeature* feature : features) feature->addPasses(camera, passes);
    if (passes.empty()) return false;
    camera.colorTarget = TargetHandle{kCameraColour};
    for (RenderFeature* feature : features) feature->setupPasses(camera, *this);
    // Passes that all read the picture's rows (or columns) in pairs get it
    // drawn with half as many: the ones they would merge are never drawn.
    bool rowPairs = true, columnPairs = true;
    for (RenderPass* pass : passes) {
      rowPairs = rowPairs && pass->rowsReadAsOne() == 2;
      columnPairs = columnPairs && pass->columnsReadAsOne() == 2;
    }
    if (rowPairs) {
      camera.rowsPerTargetRow = 2;
      camera.targetDesc.height = (camera.targetDesc.height + 1) / 2;
    }
    if (columnPairs) {
      camera.columnsPerTargetColumn = 2;
      camera.targetDesc.width = (camera.targetDesc.width + 1) / 2;
    }
    if (!bindCameraTarget(camera)) return false;
    for (RenderPass* pass : passes) pass->configure(camera, *this);
    // The passes may have added targets: `colour` may have moved.
    glBindFramebuffer(GL_FRAMEBUFFER, targets[0].framebuffer);
    return true;
  }

  // The passes after the transparent objects, then the camera's colour
  // onto the window.
  void runPasses(const CameraInfo& camera) {
    cameraInWindow = false;
    for (RenderPass* pass : passes) {
      if (pass->event() != PassEvent::AfterTransparents) continue;
      partTimer.begin(pass->label());
      beginLabel(pass->label());
      pass->execute(camera, *this);
      endLabel();
      partTimer.end();
    }
    if (!cameraInWindow) copyCameraToWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void render(Scene& scene, int w, int h, bool unseenFrame) {
    unseen = unseenFrame;
    if (unseen) {
      unseenUiScene = &scene;
    } else if (&scene == unseenUiScene) {
      // The scene drawn unseen comes on show: its UI, picture and atlases
      // are up already; the last scene's go.
      std::swap(shownUi, unseenUi);
      retiredUi = std::move(unseenUi);
      retiredAt = frameIndex;
      unseenUi = makeUiPass();
      unseenUiScene = nullptr;
    } else if (retiredUi && frameIndex > retiredAt + kRetiredUiFrames) {
      retiredUi.reset();
    }
    ++frameIndex;
    width = std::max(w, 1);
    height = std::max(h, 1);
    stats = {};
    meshes.beginFrame();
    const gl::GlMeshCache::Tally uploadedBefore = meshes.uploaded();
    const int programsBefore = programsBroughtUp;
    partTimer.startFrame(frameIndex);
    if (finishTogether) finishDoneBuilds();
    globals = &scene.shaderGlobals();
    gatherRenderFrame(scene, static_cast<float>(width) / static_cast<float>(height), frame, unseen);
    broughtUpThisFrame = 0;
    GlProgram* const uiDrawsWith = gatherUi(scene);
    uiFirst = uiDrawsWith && !uiDrawsWith->broughtUp;

    // A world that shows only faintly through a screen's backdrop (the
    // menu's, the level list's) is drawn at a lower scale: its detail is
    // lost under the veil anyway, and its pixels are most of the frame.
    const bool veiled = uiDrawsWith && ui().worldShare() <= kVeiledWorldShare;
    const float scale = veiled ? std::min(renderScale, kVeiledWorldScale) : renderScale;
    worldWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    worldHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled = worldWidth != width || worldHeight != height;
    stats.renderScale = scaled ? scale : 1.0f;
    stats.worldWidth = frame.hasCamera ? worldWidth : 0;
    stats.worldHeight = frame.hasCamera ? worldHeight : 0;

    CameraInfo camera;
    camera.kind = frame.cameraKind;
    camera.targetDesc = ColorTargetDesc{worldWidth, worldHeight, ColorFormat::Rgba8, 24};
    // A screen that hides the whole window leaves the world undrawn (still
    // gathered: the trails' histories go on).
    stats.worldHidden = frame.hasCamera && uiDrawsWith && ui().coversScreen();
    const bool drawWorld = frame.hasCamera && !stats.worldHidden;
    const bool withPasses = drawWorld && preparePasses(camera);
    if (withPasses) {
      worldWidth = camera.targetDesc.width;
      worldHeight = camera.targetDesc.height;
      stats.worldWidth = worldWidth;
      stats.worldHeight = worldHeight;
    }
    // Without passes a world below full scale still goes through the
    // camera's target, to be stretched over the window.
    const bool stretchOnly = !withPasses && scaled && drawWorld && bindCameraTarget(camera);
    const bool intoTarget = withPasses || stretchOnly;
    viewWidth = intoTarget ? worldWidth : width;
    viewHeight = intoTarget ? worldHeight : height;

    resetState();
    glClearColor(frame.clearColor.x, frame.clearColor.y, frame.clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (drawWorld) {
      findViewSides();
      beginPart("World");
      for (const DrawItem& item : frame.opaque) draw(item, true);
      glDepthFunc(GL_LEQUAL);
      for (const DrawItem& item : frame.background) draw(item, false);
      glDepthFunc(GL_LESS);
      for (const DrawItem& item : frame.transparent) draw(item, false);
      drawTrails();
      drawParticles();
      uploadHiddenMeshes();
      endPart();
    }
    if (withPasses) runPasses(camera);
    if (stretchOnly) {
      copyCameraToWindow();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    viewWidth = width;
    viewHeight = height;
    resetState();
    if (uiDrawsWith) {
      beginPart("UI");
      drawUi(*uiDrawsWith);
      endPart();
    }
    glBindVertexArray(0);
    setDepthWrite(true);
    partTimer.report(stats);
    stats.meshesWaiting = meshes.waitingThisFrame();
    stats.meshesUploaded = meshes.uploaded().meshes - uploadedBefore.meshes;
    stats.meshBytesUploaded = meshes.uploaded().bytes - uploadedBefore.bytes;
    stats.programsBroughtUp = programsBroughtUp - programsBefore;
    fenceIfBuildsWait();
    if (frameIndex % kMeshSweepFrames == 0) meshes.dropUnused();
  }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(const std::filesystem::path& shaderFolder, std::string* error,
                                               const GlRendererSettings& settings) {
  if (!glGetString(GL_VERSION)) {
    if (error) *error = "No OpenGL context is current: create the window before the renderer";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->folder = shaderFolder;
  std::error_code ec;
  if (!std::filesystem::is_directory(shaderFolder, ec))
    Log::error("Shader folder " + shaderFolder.string() + " not found; drawing with the fallback shader");
  Impl::makeStreamedMesh(impl->trailMesh);
  Impl::makeStreamedMesh(impl->particleMesh);
  impl->partTimer.create();
  glGenVertexArrays(1, &impl->emptyArray);
  if (settings.glFunction && driverHasDebugGroups()) {
    impl->pushDebugGroup = reinterpret_cast<PushDebugGroup>(settings.glFunction("glPushDebugGroup"));
    impl->popDebugGroup = reinterpret_cast<PopDebugGroup>(settings.glFunction("glPopDebugGroup"));
    if (!impl->pushDebugGroup || !impl->popDebugGroup) {
      impl->pushDebugGroup = nullptr;
      impl->popDebugGroup = nullptr;
    }
  }
  impl->finishTogether = settings.finishCompilesTogether;
  const bool parallel = driverCompilesInParallel();
  if (settings.driverInAnotherProcess && !parallel) impl->completion = gl::GlProgramBuild::Completion::Fence;
  impl->driverInAnotherProcess = settings.driverInAnotherProcess;
  if (settings.driverInAnotherProcess) {
    GLint renderbuffer = 0, texture = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    impl->maxTargetSide = std::min(renderbuffer, texture);
    impl->shownUi->trustTargetsUpTo(impl->maxTargetSide);
    impl->unseenUi->trustTargetsUpTo(impl->maxTargetSide);
  }
  if (settings.earlyCompile != EarlyCompile::Off && (parallel || settings.driverInAnotherProcess)) {
    useAllCompilerThreads(settings.glFunction);
    // The game builds its scene before the first frame: time the driver
    // can spend on the one program that frame needs.
    impl->startBuild(impl->uiShader, "ui");
    // Done the moment the calls return, the work was done on this thread.
    gl::GlProgramBuild* ui = impl->uiShader.build.get();
    impl->earlyWorld = settings.earlyCompile == EarlyCompile::Always || (ui && !ui->done());
    // The cache's program too, which the first frames behind the splash
    // bring up.
    if (impl->earlyWorld) impl->startBuild(impl->uiCachedShader, "ui_cached");
  }
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::render(Scene& scene, int width, int height) {
  impl_->render(scene, width, height, false);
}

void GlRenderer::renderUnseen(Scene& scene, int width, int height) {
  impl_->render(scene, width, height, true);
}

void GlRenderer::setRenderScale(float scale) {
  impl_->renderScale = std::isfinite(scale) ? std::clamp(scale, 0.05f, 1.0f) : 1.0f;
}

float GlRenderer::renderScale() const {
  return impl_->renderScale;
}

void GlRenderer::addFeature(RenderFeature& feature) {
  impl_->features.push_back(&feature);
}

int GlRenderer::targetAllocations() const {
  return impl_->allocations;
}

void GlRenderer::setNewProgramsPerFrame(int n) {
  impl_->newProgramsPerFrame = std::max(n, 0);
}

bool GlRenderer::programsWaiting() const {
  return impl_->stats.programsWaiting > 0;
}

void GlRenderer::setMeshBytesPerFrame(std::size_t bytes) {
  impl_->meshes.setBytesPerFrame(bytes);
}

bool GlRenderer::waitingToBringUp() const {
  return impl_->stats.programsWaiting > 0 || impl_->stats.meshesWaiting > 0;
}

bool GlRenderer::broughtUpLastFrame() const {
  return impl_->stats.programsBroughtUp > 0 || impl_->stats.meshesUploaded > 0;
}

int GlRenderer::partTimes(RenderPartTime* parts, int capacity, bool* gpuTimed) const {
  const RenderStats& stats = impl_->stats;
  if (gpuTimed) *gpuTimed = stats.gpuTimed;
  const int count = std::min(stats.partCount, std::max(capacity, 0));
  for (int i = 0; i < count; ++i) parts[i] = stats.parts[static_cast<std::size_t>(i)];
  return count;
}

GlRenderer::BringUpTally GlRenderer::broughtUp() const {
  const gl::GlMeshCache::Tally meshes = impl_->meshes.uploaded();
  return {impl_->programsBroughtUp, meshes.meshes, meshes.bytes};
}

bool GlRenderer::firstFrameReady() {
  for (Impl::Shader* shader : {&impl_->uiShader, &impl_->uiCachedShader})
    if (!shader->loaded && shader->build && !shader->build->done()) return false;
  return true;
}

bool GlRenderer::compilesWorldEarly() const {
  return impl_->earlyWorld;
}

void GlRenderer::setSkippedShaders(std::vector<std::string> shaders) {
  impl_->skippedShaders = std::move(shaders);
}

void GlRenderer::setFinishEachPart(bool finish) {
  impl_->partTimer.setFinishEach(finish);
}

const RenderStats& GlRenderer::stats() const {
  return impl_->stats;
}

gl::GlObjectTally GlRenderer::glObjects() {
  return gl::glObjectTally();
}

void GlRenderer::finish() const {
  glFinish();
}

std::vector<std::uint8_t> GlRenderer::readPixels(int* width, int* height) const {
  const int w = impl_->width, h = impl_->height;
  if (width) *width = w;
  if (height) *height = h;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  if (pixels.empty()) return pixels;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom; images start at the top.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h / 2; ++y) {
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)));
  }
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

std::string GlRenderer::screenshot(const std::filesystem::path& path) const {
  int w = 0, h = 0;
  const std::vector<std::uint8_t> pixels = readPixels(&w, &h);
  if (pixels.empty()) return "No frame has been rendered yet to write to " + path.string();
  return writeImage(path, w, h, pixels);
}

}  // namespace engine
