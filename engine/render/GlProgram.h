#pragma once
// A compiled and linked GL shader program (GL code only; include after the GL headers).
#include <string>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's message in `error`.
  bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
  unsigned id() const { return id_; }
  int uniform(const char* name) const;

 private:
  unsigned id_ = 0;
};

}  // namespace engine
