/*
 * Turns shader source into linked GL programs and collects pending GL errors as text. BuildProgram
 * runs both stages through Compile, links them and returns a program the caller owns. A failed
 * compile or link deletes the GL objects made so far, then throws with the driver's log. The calls
 * need a current GL context.
 */
#include "engine/render/Gl.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace engine::gl {
namespace {
GLuint Compile(const char* name, GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The length can be 0 when the driver has no log; one zeroed byte still gives the message a
    // valid empty string.
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader '") + name + (kind == GL_VERTEX_SHADER ? "' (vertex)" : "' (fragment)") +
                             " does not compile: " + log.data());
  }
  return s;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vs, const char* fs) {
  const GLuint v = Compile(name, GL_VERTEX_SHADER, vs);
  GLuint f = 0;
  // If the fragment stage throws, the finished vertex shader must be freed here, as nobody else
  // holds its id.
  try {
    f = Compile(name, GL_FRAGMENT_SHADER, fs);
  } catch (...) {
    glDeleteShader(v);
    throw;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only flags an attached shader for deletion, so both stay alive until the program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    glDeleteProgram(p);
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + log.data());
  }
  return p;
}

std::string TakeError() {
  std::string out;
  // GL may hold several error flags and each call clears one, hence the loop.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (!out.empty()) out += ", ";
    out += "0x" + [e] {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04x", e);
      return std::string(buf);
    }();
  }
  return out;
}

}  // namespace engine::gl
