#pragma once
// OpenGL 3.3 core entry points. They are linked from the system's GL dispatch library, which
// forwards to whichever context is current (a window's or an offscreen one). In the browser the
// same calls are WebGL 2's (OpenGL ES 3.0), which the renderer keeps to.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

#include <string>

namespace engine::gl {

/// Compiles and links a program; throws std::runtime_error with the driver's log on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
/// The last GL error as text, or empty when there is none (clears the error state).
std::string TakeError();

}  // namespace engine::gl
