// The OpenGL functions the renderer calls, from the system's headers: desktop
// GL 3.3 core through GL_GLEXT_PROTOTYPES (linked against the GL library, no
// loader), or OpenGL ES 3.0 / WebGL 2 when NEON_GLES is defined. Included by
// the renderer's .cpp files only. NEON_GLAPIENTRY is the calling convention
// of an entry point looked up at run time.
// The calls that create and delete GL objects go through GlObjectTally
// (a macro of the same name calls the real function and counts), so the
// tests and benches can tell that steady play creates none.
#pragma once

#ifdef NEON_GLES
#include <GLES3/gl3.h>
#define NEON_GLAPIENTRY GL_APIENTRY
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#define NEON_GLAPIENTRY GLAPIENTRY
#endif

#include "engine/render/gl/GlObjectTally.h"

namespace engine::gl {

template <typename Gen>
void countedGen(Gen gen, GLsizei n, GLuint* names) {
  gen(n, names);
  for (GLsizei i = 0; i < n; ++i)
    if (names[i] != 0) ++glObjectTally().created;
}

template <typename Delete>
void countedDelete(Delete remove, GLsizei n, const GLuint* names) {
  for (GLsizei i = 0; i < n; ++i)
    if (names[i] != 0) ++glObjectTally().deleted;
  remove(n, names);
}

inline GLuint countedCreate(GLuint name) {
  if (name != 0) ++glObjectTally().created;
  return name;
}

inline void countedDeleteOne(void(NEON_GLAPIENTRY* remove)(GLuint), GLuint name) {
  if (name != 0) ++glObjectTally().deleted;
  remove(name);
}

}  // namespace engine::gl

// A macro's own name inside its expansion is the real function.
#define glGenTextures(n, names) ::engine::gl::countedGen(glGenTextures, n, names)
#define glGenBuffers(n, names) ::engine::gl::countedGen(glGenBuffers, n, names)
#define glGenVertexArrays(n, names) ::engine::gl::countedGen(glGenVertexArrays, n, names)
#define glGenFramebuffers(n, names) ::engine::gl::countedGen(glGenFramebuffers, n, names)
#define glGenRenderbuffers(n, names) ::engine::gl::countedGen(glGenRenderbuffers, n, names)
#define glGenQueries(n, names) ::engine::gl::countedGen(glGenQueries, n, names)
#define glDeleteTextures(n, names) ::engine::gl::countedDelete(glDeleteTextures, n, names)
#define glDeleteBuffers(n, names) ::engine::gl::countedDelete(glDeleteBuffers, n, names)
#define glDeleteVertexArrays(n, names) ::engine::gl::countedDelete(glDeleteVertexArrays, n, names)
#define glDeleteFramebuffers(n, names) ::engine::gl::countedDelete(glDeleteFramebuffers, n, names)
#define glDeleteRenderbuffers(n, names) ::engine::gl::countedDelete(glDeleteRenderbuffers, n, names)
#define glDeleteQueries(n, names) ::engine::gl::countedDelete(glDeleteQueries, n, names)
#define glCreateShader(stage) ::engine::gl::countedCreate(glCreateShader(stage))
#define glCreateProgram() ::engine::gl::countedCreate(glCreateProgram())
#define glDeleteShader(name) ::engine::gl::countedDeleteOne(glDeleteShader, name)
#define glDeleteProgram(name) ::engine::gl::countedDeleteOne(glDeleteProgram, name)
