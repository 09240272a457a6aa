// The pieces a render feature uses to add full-screen passes to a camera's
// frame, without knowing the GPU API: where in the frame a pass runs, the
// description of a colour target, handles to the camera's colour and to
// temporary targets, shaders found by name, and blits through a shader.
// The renderer asks every feature, once per camera and frame, which passes
// that camera's frame gets (RenderFeature::addPasses), then sets each up
// and executes it at its point of the frame. Depends on the standard
// library and the camera component (CameraKind).
#pragma once

#include "engine/effects/VirtualCamera.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Where in a camera's frame a pass runs.
enum class PassEvent {
  AfterTransparents,  // after the transparent objects and trails, before the UI
};

enum class ColorFormat { Rgba8 };

// A colour target's description: what a temporary target is allocated
// from, and what it is compared against to tell when to allocate again.
struct ColorTargetDesc {
  int width = 0;
  int height = 0;
  ColorFormat format = ColorFormat::Rgba8;
  int depthBits = 0;
  bool operator==(const ColorTargetDesc& o) const {
    return width == o.width && height == o.height && format == o.format && depthBits == o.depthBits;
  }
  bool operator!=(const ColorTargetDesc& o) const { return !(*this == o); }
};

// A colour target as a pass names it; 0 is none. The camera's own colour
// and each temporary target get ids from the renderer.
struct TargetHandle {
  std::uint32_t id = 0;
  bool valid() const { return id != 0; }
};

// A temporary colour target a pass keeps: allocated by
// PassContext::reallocate, which does nothing while `desc` still matches.
struct TemporaryTarget {
  std::string name;
  TargetHandle handle;
  ColorTargetDesc desc;
};

// A shader found by name; 0 when there is none of that name or it does not
// build.
struct ShaderHandle {
  std::uint32_t id = 0;
  bool valid() const { return id != 0; }
};

// A material for full-screen blits: the shader it draws with. A material
// whose shader was not found is missing (`valid` false). A filtered one
// samples its source with linear filtering whatever the sizes (as a shader
// that declares a sampler of its own): one fetch between two texels
// stands for both, and a source enlarged by a whole number comes out
// smooth rather than in blocks.
struct BlitMaterial {
  ShaderHandle shader;
  bool filtered = false;
  bool valid() const { return shader.valid(); }
};

// The camera a frame is drawn for, as passes see it.
struct CameraInfo {
  CameraKind kind = CameraKind::Game;
  ColorTargetDesc targetDesc;  // the camera's colour target
  TargetHandle colorTarget;    // valid once the renderer has set the frame's passes up
  // How many of the picture's rows each row of the colour target holds,
  // and columns each column: 2 when every pass asked for it (see
  // RenderPass::rowsReadAsOne and columnsReadAsOne).
  int rowsPerTargetRow = 1;
  int columnsPerTargetColumn = 1;
};

// What the renderer offers a pass while it sets up and executes.
class PassContext {
 public:
  virtual ~PassContext() = default;
  // Among the renderer's shaders; an invalid handle, with one log line, when
  // none has that name or it does not build.
  virtual ShaderHandle findShader(const std::string& name) = 0;
  // Whether a found shader can draw in this frame. Where the driver
  // compiles on threads of its own, a shader found now may take a few
  // frames; its blits draw nothing until then, so a pass whose blits feed
  // each other waits for all of them. False for good when it did not build.
  virtual bool shaderReady(ShaderHandle shader) { return shader.valid(); }
  // (Re)allocates `target` from `desc` unless it already matches.
  virtual void reallocate(TemporaryTarget& target, const ColorTargetDesc& desc) = 0;
  // Draws `source` over the whole of `destination` through the shader pass
  // `shaderPass` of `material`; the source is the shader's `_MainTex`.
  virtual void blit(TargetHandle source, TargetHandle destination, const BlitMaterial& material,
                    int shaderPass) = 0;
  // Labels the work between the two calls: a GPU debugger's group, and
  // the renderer's list of this frame's passes (RenderStats::passLabels).
  virtual void beginLabel(const char* label) = 0;
  virtual void endLabel() = 0;
};

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  virtual PassEvent event() const = 0;
  virtual const char* label() const = 0;
  // How many of the picture's rows the pass reads as one (a tape's line
  // holds two): when every pass of the camera reads its rows in pairs, the
  // camera's picture is drawn with half as many, and each pass learns it
  // in `CameraInfo::rowsPerTargetRow`. Asked after setupPasses.
  virtual int rowsReadAsOne() const { return 1; }
  // The same along the rows: how many of the picture's columns the pass
  // reads as one (a tape carries far less detail along a line than a
  // screen shows).
  virtual int columnsReadAsOne() const { return 1; }
  // Before the pass executes in a frame: targets chosen and allocated.
  virtual void configure(const CameraInfo& camera, PassContext& context) = 0;
  virtual void execute(const CameraInfo& camera, PassContext& context) = 0;
};

// The passes one camera's frame gets, in the order they were added.
using PassQueue = std::vector<RenderPass*>;

class RenderFeature {
 public:
  virtual ~RenderFeature() = default;
  // Once per camera and frame: append the passes this camera's frame gets.
  virtual void addPasses(const CameraInfo& camera, PassQueue& passes) = 0;
  // Once per camera and frame, after addPasses, for the passes it added.
  virtual void setupPasses(const CameraInfo& camera, PassContext& context) = 0;
};

}  // namespace engine
