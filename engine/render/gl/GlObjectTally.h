// How many GL objects (textures, buffers, vertex arrays, framebuffers,
// renderbuffers, queries, shaders, programs) the renderer's code has
// created and deleted so far in this process: a steady frame creates and
// deletes none, and a renderer that is gone leaves none alive. Every
// glGen*/glCreate*/glDelete* call in engine/render/gl is counted through
// GlApi.h, so new code is counted without a line of its own.
// Depends on nothing.
#pragma once

namespace engine::gl {

struct GlObjectTally {
  long created = 0;
  long deleted = 0;
  long live() const { return created - deleted; }
};

// The process's tally (one GL context at a time in our programs).
GlObjectTally& glObjectTally();

}  // namespace engine::gl
