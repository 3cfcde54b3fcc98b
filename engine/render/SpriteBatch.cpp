/*
 * Collects triangles on the CPU between begin() and end(), then uploads them in one go and draws
 * them run by run. A run is a stretch of neighbouring vertices with the same texture, blending and
 * alpha mode; setTexture() picks the state and triangle() opens a new run when it differs from the
 * last. Submission order is kept, since blended sprites depend on it. init() must have succeeded,
 * and end() needs the GL context current.
 */
#include "engine/render/SpriteBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlProgram.h"

namespace engine {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// In alpha-only mode the red channel becomes coverage and the colour comes entirely from the
// vertex.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uAlphaOnly != 0) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
)";

}  // namespace

// Owns the GL objects, so it must be destroyed while their context is current. Ids still 0, as
// after a failed program build, are skipped.
struct SpriteBatch::Gl {
  GlProgram program;
  GLuint vao = 0, vbo = 0, white = 0;
  GLint viewProj = -1, alphaOnly = -1, tex = -1;
  ~Gl() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (white) glDeleteTextures(1, &white);
  }
};

// Defined here and not in the header because unique_ptr needs the complete Gl type to delete it.
SpriteBatch::SpriteBatch() = default;
SpriteBatch::~SpriteBatch() = default;

bool SpriteBatch::init(std::string& error) {
  gl_ = std::make_unique<Gl>();
  if (!gl_->program.build(kVertex, kFragment, error)) return false;
  gl_->viewProj = gl_->program.uniform("uViewProj");
  gl_->alphaOnly = gl_->program.uniform("uAlphaOnly");
  gl_->tex = gl_->program.uniform("uTex");
  glGenVertexArrays(1, &gl_->vao);
  glGenBuffers(1, &gl_->vbo);
  glBindVertexArray(gl_->vao);
  // Each attribute pointer call stores the buffer bound at that moment in the vertex array, so
  // this bind must come before them.
  glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);
  // One opaque white texel stands in for texture 0: multiplying by it leaves the vertex colour
  // unchanged, so untextured shapes need no second shader.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &gl_->white);
  glBindTexture(GL_TEXTURE_2D, gl_->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Throws away anything queued but not drawn and returns to plain white with alpha blending, so a
// pass never inherits the texture of the previous one.
void SpriteBatch::begin(const Matrix4x4& viewProjection, bool depthTest) {
  viewProjection_ = viewProjection;
  depthTest_ = depthTest;
  vertices_.clear();
  runs_.clear();
  texture_ = 0;
  blend_ = SpriteBlend::Alpha;
  alphaOnly_ = false;
}

void SpriteBatch::setTexture(unsigned texture, SpriteBlend blend, bool alphaOnly) {
  texture_ = texture;
  blend_ = blend;
  alphaOnly_ = alphaOnly;
}

void SpriteBatch::triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
  // Looks at the last run alone, so textures A, B, A make three runs; merging the two A runs would
  // change what is drawn over what. Two quads in one state followed by a triangle in another give
  // runs of 12 vertices from 0 and 3 from 12.
  if (runs_.empty() || runs_.back().texture != texture_ || runs_.back().blend != blend_ ||
      runs_.back().alphaOnly != alphaOnly_)
    runs_.push_back(Run{texture_, blend_, alphaOnly_, vertices_.size(), 0});
  vertices_.insert(vertices_.end(), {a, b, c});
  runs_.back().count += 3;
}

// Corners go round the outline in order; the quad is split along the a-c diagonal.
void SpriteBatch::quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
                       const SpriteVertex& d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

int SpriteBatch::end() {
  if (!gl_ || runs_.empty()) return 0;
  glUseProgram(gl_->program.id());
  glUniformMatrix4fv(gl_->viewProj, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  // The sampler reads texture unit 0, so that unit must be active before the loop binds its
  // textures.
  glUniform1i(gl_->tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
               vertices_.data(), GL_STREAM_DRAW);
  if (depthTest_)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);  // sprites are see-through: they never hide what is drawn after them
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  int calls = 0;
  for (const Run& r : runs_) {
    // Additive adds the colour scaled by its alpha to what is there. The alpha mode blends the
    // alpha channel with its own factors so that an opaque target stays opaque: source 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    if (r.blend == SpriteBlend::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, r.texture ? r.texture : gl_->white);
    glUniform1i(gl_->alphaOnly, r.alphaOnly ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    ++calls;
  }
  glBindVertexArray(0);
  // Depth writes must be back on, because the mask also blocks clearing the depth buffer.
  // Blending, culling and the depth test stay as set above.
  glDepthMask(GL_TRUE);
  vertices_.clear();
  runs_.clear();
  return calls;
}

}  // namespace engine
