/*
 * Builds a GL program from two shader sources: each stage compiles separately, then both link, and
 * the first failure ends the build with the driver's log in `error`. Building, uniform lookup and
 * destroying a built program need a current GL context.
 */
#include "engine/render/GlProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace engine {
namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only flagged here; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = log;
    glDeleteProgram(id_);
    // Zero stops the destructor deleting this program again.
    id_ = 0;
    return false;
  }
  return true;
}

int GlProgram::uniform(const char* name) const {
  // Gives -1 for a name that is not an active uniform, which glUniform calls ignore.
  return glGetUniformLocation(id_, name);
}

}  // namespace engine
