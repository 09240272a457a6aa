// The OpenGL functions the renderer calls, from the system's headers: desktop
// GL 3.3 core through GL_GLEXT_PROTOTYPES (linked against the GL library, no
// loader), or OpenGL ES 3.0 / WebGL 2 when NEON_GLES is defined. Included by
// the renderer's .cpp files only. NEON_GLAPIENTRY is the calling convention
// of an entry point looked up at run time.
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
