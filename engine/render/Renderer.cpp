/*
 * Draws each frame with OpenGL: RenderList::collect works out what is visible, and the draw
 * methods turn that list into GL calls. attach() builds the shaders, mesh buffers and ImGui state
 * in the window's context and must succeed first, since render() returns at once without them.
 * render() then clears, draws opaque meshes, lines, particles and additive meshes, runs the screen
 * layers in a pixel projection and puts the debug overlay on top. The GL objects live in the Gl
 * struct, so detach() or the closing window frees them by dropping one pointer. Textures are
 * uploaded on first request and cached by path.
 */
#include "engine/render/Renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <chrono>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/Font.h"
#include "engine/render/GlProgram.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// The attribute locations must match the ones attach() sets up; iModel is a mat4 and so takes
// locations 3 to 6. Normals go through the inverse transpose, which keeps them perpendicular to
// the surface under uneven scale. With iUv = (2, 2, 0.5, 0), the corner uv (1, 1) becomes (2.5,
// 2).
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vNormal = transpose(inverse(mat3(iModel))) * aNormal;
  vUv = aUv * iUv.xy + iUv.zw;
  vColor = iColor;
  gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
}
)";

// uLightDir is the way the light travels, so it is negated to point back at the light. Faces
// turned away clamp to 0 and keep only the ambient part. The normal is normalised again because
// interpolation shortens it, but uLightDir is used as given, so its length scales the light.
const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 base = texture(uTex, vUv) * vColor;
  if (uLit != 0) {
    float d = max(dot(normalize(vNormal), -uLightDir), 0.0);
    base.rgb *= uAmbient + uLightColor * d;
  }
  fragColor = base;
}
)";

// Buffers of one primitive. The vertex array remembers the attribute layout and the index buffer,
// so drawing needs only vao and indexCount.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

// Pixels handed to putTexture(), tightly packed RGBA with the top row first, kept until texture()
// uploads them.
struct CpuImage {
  int width, height;
  std::vector<uint8_t> rgba;
};

// Pictures arrive top row first; GL's texture rows start at the bottom (v = 0), so they are
// flipped here once and every mesh and widget samples them upright.
GLuint uploadTexture(int w, int h, const uint8_t* rgba) {
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> flipped(row * static_cast<size_t>(h));
  // Row y lands in row h - 1 - y: with h = 3, row 0 goes to 2, row 1 stays and row 2 goes to 0.
  for (int y = 0; y < h; ++y)
    std::copy(rgba + static_cast<size_t>(y) * row, rgba + static_cast<size_t>(y + 1) * row,
              flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row));
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  // The minifying filter below reads mipmaps; without them the texture would be incomplete and
  // could not be sampled properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Repeating lets an instance's uvTransform tile the picture with coordinates beyond 0..1.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

// A soft round spot for particles, drawn once.
std::vector<uint8_t> particleSpot(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres map to -1..1, so the spot is symmetric: with size 64, x = 0 gives -0.984 and
      // x = 63 gives 0.984.
      float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      // 1 in the middle, falling to 0 at radius 1; the corners lie further out and would go
      // negative without the clamp.
      float a = math::clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      size_t i = static_cast<size_t>((y * size + x) * 4);
      px[i] = px[i + 1] = px[i + 2] = 255;
      // Squaring softens the edge: halfway out a is 0.5, which gives 0.25 * 255, stored as 63. The
      // colour stays white so that the particle's own colour tints it.
      px[i + 3] = static_cast<uint8_t>(a * a * 255.0f);
    }
  return px;
}

// Output callback for the PNG encoder; context is the vector that saveScreenshot() passes in. It
// appends, so output arriving in several pieces still joins up in order.
void writeToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Everything that depends on the window's GL context. It must be destroyed while that context is
// alive and current, because the destructor makes GL calls.
struct Renderer::Gl {
  GlProgram meshProgram;
  // -1 is GL's "no such uniform", and setting a uniform at location -1 is silently ignored.
  GLint uViewProj = -1, uTex = -1, uLit = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1;
  // Indexed by the numeric value of PrimitiveType, both when attach() fills it and when
  // drawMeshes() reads it.
  std::array<GpuMesh, 6> meshes;
  GLuint instanceVbo = 0;
  GLuint white = 0, spot = 0, font = 0;
  std::map<std::string, GLuint, std::less<>> textures;
  // Pictures made in code, by name. They go away with this struct, so they have to be put again
  // after a new attach().
  std::map<std::string, CpuImage, std::less<>> generated;
  SpriteBatch sprites;
  // Set only once the ImGui context and both backends exist, so a failed attach() does not shut
  // down what was never started.
  bool imgui = false;
  // render() sets both matrices before drawing; the mesh, line and particle passes read them from
  // here.
  Matrix4x4 viewProjection{1.0f};
  Matrix4x4 view{1.0f};

  ~Gl() {
    // The backends go first because they still work on the ImGui context that is destroyed last.
    if (imgui) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    // After a failed attach() these names are still 0, which the glDelete calls ignore. The same
    // holds for the font texture when no text was drawn.
    for (GpuMesh& m : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ebo);
      glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &instanceVbo);
    for (auto& [name, t] : textures) glDeleteTextures(1, &t);
    GLuint own[] = {white, spot, font};
    glDeleteTextures(3, own);
  }
};

Renderer::Renderer(Engine& engine) : Service(engine) {
  runIn(FramePhase::Draw, 0, "Renderer", [this] { draw(); });
  CanvasRenderer::install(engine, *this);
}

Renderer::~Renderer() {
  detach();
}

// Builds everything in a local Gl and moves it into gl_ only at the end, so an early return leaves
// the renderer detached and the half-built objects are freed on the way out. Any earlier
// attachment is dropped first, even if this one then fails.
bool Renderer::attach(Window& window) {
  detach();
  if (!window.isOpen()) return false;
  // GL calls act on the current context, so this has to precede the shader build.
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window.nativeHandle()), window.glContext());
  auto gl = std::make_unique<Gl>();
  std::string error;
  if (!gl->meshProgram.build(kMeshVertex, kMeshFragment, error) || !gl->sprites.init(error)) {
    Log::error("Renderer: shader build failed: " + error);
    return false;
  }
  GLuint p = gl->meshProgram.id();
  gl->uViewProj = glGetUniformLocation(p, "uViewProj");
  gl->uTex = glGetUniformLocation(p, "uTex");
  gl->uLit = glGetUniformLocation(p, "uLit");
  gl->uLightDir = glGetUniformLocation(p, "uLightDir");
  gl->uLightColor = glGetUniformLocation(p, "uLightColor");
  gl->uAmbient = glGetUniformLocation(p, "uAmbient");

  // One instance buffer serves all the meshes. drawMeshes() refills it under the same name, so the
  // pointers recorded in each vertex array stay valid.
  glGenBuffers(1, &gl->instanceVbo);
  for (size_t i = 0; i < gl->meshes.size(); ++i) {
    const PrimitiveMesh& src = PrimitiveMesh::get(static_cast<PrimitiveType>(i));
    GpuMesh& m = gl->meshes[i];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.vertices.size() * sizeof(MeshVertex)),
                 src.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // The index buffer binding is stored in the bound vertex array, so this must happen while
    // m.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(src.indices.size() * sizeof(uint32_t)), src.indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(src.indices.size());
    // glVertexAttribPointer records whichever array buffer is bound at that moment; from here on
    // the attributes read the instance buffer instead of the mesh's vertices.
    glBindBuffer(GL_ARRAY_BUFFER, gl->instanceVbo);
    const auto istride = static_cast<GLsizei>(sizeof(InstanceData));
    // A mat4 attribute is fed as four vec4 columns in consecutive locations: c = 2 sets location
    // 5, two Vector4s into the model matrix.
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(3 + c);
      glVertexAttribPointer(
          3 + c, 4, GL_FLOAT, GL_FALSE, istride,
          reinterpret_cast<void*>(offsetof(InstanceData, model) + sizeof(Vector4) * c));
      // A divisor of 1 advances the attribute once per instance rather than once per vertex.
      glVertexAttribDivisor(3 + c, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(InstanceData, color)));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(InstanceData, uvTransform)));
    glVertexAttribDivisor(8, 1);
    // Unbinding keeps later buffer setup from changing this mesh's vertex array.
    glBindVertexArray(0);
  }
  // Bound for untextured materials, so one shader covers both cases: white times the instance
  // colour is that colour.
  const uint8_t white[4] = {255, 255, 255, 255};
  gl->white = uploadTexture(1, 1, white);
  auto spot = particleSpot(64);
  gl->spot = uploadTexture(64, 64, spot.data());

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the binary
  ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeHandle()), window.glContext());
  ImGui_ImplOpenGL3_Init("#version 330");
  gl->imgui = true;

  gl_ = std::move(gl);
  window_ = &window;
  // F1 toggles the overlay, ignoring key repeat so that holding the key does not make it flicker.
  // ImGui gets events only while the overlay shows. The callback captures this, so it has to be
  // removed before the renderer dies.
  listener_ = window.addEventListener([this](const void* raw) {
    const auto* e = static_cast<const SDL_Event*>(raw);
    if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_F1 && !e->key.repeat)
      overlayVisible_ = !overlayVisible_;
    if (overlayVisible_) ImGui_ImplSDL2_ProcessEvent(e);
  });
  closeListener_ = window.addCloseListener([this] {
    // The window is going: free GL objects while its context lives, and forget the window.
    window_->removeEventListener(listener_);
    // With the ids at 0 and the window forgotten, a later detach() will not touch the closed
    // window.
    listener_ = closeListener_ = 0;
    window_ = nullptr;
    gl_.reset();
  });
  return true;
}

// Removes both callbacks, then frees the GL objects. When nothing is attached it changes nothing,
// which is why attach() and the destructor can call it unconditionally.
void Renderer::detach() {
  if (window_) {
    window_->removeEventListener(listener_);
    window_->removeCloseListener(closeListener_);
  }
  listener_ = closeListener_ = 0;
  gl_.reset();
  window_ = nullptr;
}

bool Renderer::attached() const {
  return gl_ != nullptr;
}

void Renderer::finish() const {
  if (gl_) glFinish();
}

void Renderer::draw() {
  if (!gl_ || !window_) return;
  render(window_->width(), window_->height());
}

// Stores the pixels only; texture() uploads them when the name is first asked for. Without an
// attachment the picture is dropped, so this has to be called after attach().
void Renderer::putTexture(const std::string& name, int width, int height,
                          std::vector<uint8_t> rgba) {
  if (!gl_) return;
  if (auto it = gl_->textures.find(name); it != gl_->textures.end()) {
    glDeleteTextures(1, &it->second);
    gl_->textures.erase(it);
  }
  gl_->generated[name] = CpuImage{width, height, std::move(rgba)};
}

// Looks in the uploaded textures first, then the generated pictures, then the files under the
// asset root, so a generated name hides a file with the same path. An empty path means white, and
// 0 is returned only when nothing is attached.
unsigned Renderer::texture(const std::string& path) {
  if (!gl_) return 0;
  if (path.empty()) return gl_->white;
  if (auto it = gl_->textures.find(path); it != gl_->textures.end()) return it->second;
  GLuint t = gl_->white;
  if (auto g = gl_->generated.find(path); g != gl_->generated.end()) {
    t = uploadTexture(g->second.width, g->second.height, g->second.rgba.data());
  } else {
    int w = 0, h = 0, n = 0;
    std::string file = AssetLibrary::instance().root() + "/" + path;
    // The 4 asks for RGBA whatever the file holds, to match uploadTexture(); n receives the file's
    // own channel count and is not used.
    if (unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4)) {
      t = uploadTexture(w, h, px);
      stbi_image_free(px);
    } else {
      Log::warning("Renderer: cannot load texture " + file);
    }
  }
  // White is cached for a failed load as well, so the disk is not tried, and the warning not
  // logged, again on each draw.
  gl_->textures.emplace(path, t);
  return t;
}

// Uploads the font atlas on first use. If there is no default font it returns white and leaves
// font at 0, so the next call tries again. Unlike uploadTexture(), it does not flip the rows: v =
// 0 is the atlas's first row.
unsigned Renderer::fontTexture() {
  if (!gl_) return 0;
  if (!gl_->font) {
    auto font = Font::defaultFont();
    if (!font) return gl_->white;
    glGenTextures(1, &gl_->font);
    glBindTexture(GL_TEXTURE_2D, gl_->font);
    // The atlas has one byte per pixel, so its rows need not be a multiple of GL's default
    // alignment of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, font->atlas().data());
    // GL's default minifying filter expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  return gl_->font;
}

// The passes run in a fixed order: opaque meshes lay down depth, lines and particles follow, and
// additive meshes add their light on top. A zero or negative size returns early, which also keeps
// the aspect ratio from dividing by zero.
void Renderer::render(int width, int height) {
  if (!gl_ || width <= 0 || height <= 0) return;
  auto started = std::chrono::steady_clock::now();
  lastWidth_ = width;
  lastHeight_ = height;
  // The passes below add to drawCalls, so it has to start from zero each frame.
  stats_ = {};
  RenderList list =
      RenderList::collect(engine(), static_cast<float>(width) / static_cast<float>(height));
  gl_->view = list.view;
  gl_->viewProjection = list.projection * list.view;

  glViewport(0, 0, width, height);
  // glClear obeys the depth mask; if it were off, last frame's depth would survive.
  glDepthMask(GL_TRUE);
  glClearColor(list.background.r, list.background.g, list.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.camera) {
    drawMeshes(list, false);
    drawLines(list);
    drawParticles(list);
    drawMeshes(list, true);
  }
  SpriteBatch& sb = gl_->sprites;
  // Screen space: pixels, origin bottom left, y up, as input and the canvas measure it.
  Matrix4x4 ortho =
      glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  // Each layer gets its own begin and end, so its quads are finished before the next layer draws
  // over them.
  for (auto& layer : screenLayers_) {
    sb.begin(ortho, false);
    layer(sb, width, height);
    stats_.drawCalls += sb.end();
  }
  stats_.instances = list.instanceCount();
  stats_.culled = list.culledByView;
  // Measured before the overlay, so the time covers collecting and submitting the scene and layers
  // but not the overlay that displays it.
  stats_.frameMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (overlayVisible_) drawOverlay();
}

// Draws the batches whose shader matches the flag, one instanced call per batch; render() calls it
// twice so that lines and particles fall between the two passes.
void Renderer::drawMeshes(const RenderList& list, bool additive) {
  glUseProgram(gl_->meshProgram.id());
  glUniformMatrix4fv(gl_->uViewProj, 1, GL_FALSE, glm::value_ptr(gl_->viewProjection));
  glUniform3f(gl_->uLightDir, list.lightDirection.x, list.lightDirection.y, list.lightDirection.z);
  glUniform3f(gl_->uLightColor, list.lightColor.r, list.lightColor.g, list.lightColor.b);
  glUniform3f(gl_->uAmbient, list.ambient.r, list.ambient.g, list.ambient.b);
  glUniform1i(gl_->uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The Z flip into GL's view space mirrors the picture, so outward faces wind clockwise.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  // Additive light is added to what is there: colour 0.8 at alpha 0.5 over 0.3 gives 0.7. Depth is
  // tested but not written, so additive surfaces do not hide each other.
  if (additive) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
  }
  for (const DrawBatch& b : list.batches) {
    if ((b.shader == ShaderKind::Additive) != additive) continue;
    const GpuMesh& m = gl_->meshes[static_cast<size_t>(b.mesh)];
    // Planes and quads are seen from both sides.
    if (b.mesh == PrimitiveType::Plane || b.mesh == PrimitiveType::Quad)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glUniform1i(gl_->uLit, b.shader == ShaderKind::Lit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture(b.texture));
    glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
    // Replaces the whole buffer for this batch; GL keeps the old contents for draws already
    // issued.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(b.instances.size() * sizeof(InstanceData)),
                 b.instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(m.vao);
    // The null pointer is an offset of zero into the index buffer held by the vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
  // Restores depth writing and turns culling off, so the passes that follow do not inherit this
  // one's settings.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

// Turns each segment into a flat quad that faces the camera, tapering its width and blending its
// colour from start to end.
void Renderer::drawLines(const RenderList& list) {
  if (list.lines.empty()) return;
  SpriteBatch& sb = gl_->sprites;
  sb.begin(gl_->viewProjection, true);
  sb.setTexture(0);
  for (const LineDraw& l : list.lines) {
    // Total length, so width and colour blend along the line rather than per point.
    std::vector<float> along(l.points.size(), 0.0f);
    // Distance from the start to each point: segments of length 1 and 3 give 0, 1, 4, so the
    // middle point sits at 0.25 of the line.
    for (size_t i = 1; i < l.points.size(); ++i)
      along[i] = along[i - 1] + glm::length(l.points[i] - l.points[i - 1]);
    // A line whose points all coincide has length 0; using 1 avoids dividing by it.
    float total = along.back() > 0 ? along.back() : 1.0f;
    for (size_t i = 0; i + 1 < l.points.size(); ++i) {
      Vector3 a = l.points[i], b = l.points[i + 1];
      Vector3 dir = b - a;
      // So short a segment has no usable direction for the cross product below.
      if (glm::length(dir) < 1e-6f) continue;
      Vector3 toEye = list.cameraPosition - (a + b) * 0.5f;
      // Perpendicular to both the segment and the direction to the eye, so the ribbon shows its
      // full width to the camera.
      Vector3 side = math::normalized(glm::cross(dir, toEye));
      float ta = along[i] / total, tb = along[i + 1] / total;
      // Halved because the quad extends to both sides: widths 2 to 4 at 0.25 give 2.5, so 1.25
      // each way.
      float wa = math::lerp(l.startWidth, l.endWidth, ta) * 0.5f;
      float wb = math::lerp(l.startWidth, l.endWidth, tb) * 0.5f;
      Color ca = math::lerp(l.startColor, l.endColor, ta),
            cb = math::lerp(l.startColor, l.endColor, tb);
      sb.quad({a - side * wa, {0, 0}, ca}, {a + side * wa, {0, 1}, ca}, {b + side * wb, {1, 1}, cb},
              {b - side * wb, {1, 0}, cb});
    }
  }
  stats_.drawCalls += sb.end();
}

void Renderer::drawParticles(const RenderList& list) {
  if (list.particles.empty()) return;
  SpriteBatch& sb = gl_->sprites;
  sb.begin(gl_->viewProjection, true);
  // Camera axes in world space: rows of the view matrix (undoing the Z flip is not needed for
  // right and up).
  Vector3 right{gl_->view[0][0], gl_->view[1][0], gl_->view[2][0]};
  // glm indexes a matrix as [column][row], so a row is gathered across three columns.
  Vector3 up{gl_->view[0][1], gl_->view[1][1], gl_->view[2][1]};
  for (const ParticleSystem* ps : list.particles) {
    sb.setTexture(gl_->spot, ps->additive ? SpriteBlend::Additive : SpriteBlend::Alpha);
    for (const Particle& p : ps->particles()) {
      Color c = p.color;
      c.a *= 1.0f - p.age / p.lifetime;  // fade out over the life
      // Half the size in each direction, along the camera's axes, so the square always faces the
      // viewer.
      Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
      sb.quad({p.position - r - u, {0, 0}, c}, {p.position + r - u, {1, 0}, c},
              {p.position + r + u, {1, 1}, c}, {p.position - r + u, {0, 1}, c});
    }
  }
  stats_.drawCalls += sb.end();
}

namespace {

// Adds one object and its open descendants to the tree, with inactive ones in grey. The object's
// address is the ImGui id, so objects with equal names still open and close separately.
void sceneTree(GameObject& g) {
  ImGuiTreeNodeFlags flags = g.childCount() == 0 ? ImGuiTreeNodeFlags_Leaf : 0;
  if (!g.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  bool open = ImGui::TreeNodeEx(static_cast<void*>(&g), flags, "%s", g.name().c_str());
  if (!g.activeInHierarchy()) ImGui::PopStyleColor();
  if (open) {
    for (size_t i = 0; i < g.childCount(); ++i) sceneTree(g.child(i));
    // TreePop must match a node that reported open, and only such a node.
    ImGui::TreePop();
  }
}

}  // namespace

// Builds and draws one complete ImGui frame over the finished picture. Both backends start their
// frame before ImGui::NewFrame() because they supply the display size, timing and input it reads.
void Renderer::drawOverlay() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(320, 400), ImGuiCond_FirstUseEver);
  ImGui::Begin("Debug (F1)");
  ImGui::Text("frame %.2f ms", static_cast<double>(Time::unscaledDeltaTime()) * 1000.0);
  ImGui::Text("draw %.2f ms", stats_.frameMilliseconds);
  ImGui::Text("draw calls %d", stats_.drawCalls);
  ImGui::Text("instances %zu, culled %d", stats_.instances, stats_.culled);
  if (ImGui::CollapsingHeader("Frame phases (median ms)", ImGuiTreeNodeFlags_DefaultOpen)) {
    const FrameProfile& profile = engine().profile();
    const FrameProfile::PhaseTimes medians = profile.medians();
    for (FramePhase phase : kFramePhases)
      ImGui::Text("%-14s %8.3f", framePhaseName(phase), medians[framePhaseIndex(phase)] * 1e3);
    ImGui::Text("%-14s %8.3f  (%zu frames)", "whole frame", profile.medianFrame() * 1e3,
                profile.frameCount());
  }
  if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen))
    for (GameObject* g : engine().activeScene().rootObjects()) sceneTree(*g);
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Reads back at the size of the last render() call. Before the first one that size is 0 by 0 and
// the result is empty, which saveScreenshot() reports as an error.
std::vector<uint8_t> Renderer::readPixels(int& width, int& height) const {
  width = lastWidth_;
  height = lastHeight_;
  std::vector<uint8_t> px(static_cast<size_t>(width * height * 4));
  if (!gl_ || px.empty()) return px;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's first row is the bottom one.
  const size_t row = static_cast<size_t>(width) * 4;
  // Swaps rows from the outside in: with height 5, rows 0 and 4 and rows 1 and 3 change places and
  // row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row),
                     px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     px.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  // The window's alpha is meaningless in a picture.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

// Encodes the PNG in memory before opening the file, so an encoding failure leaves an existing
// file untouched. The error text is optional; the return value alone tells whether it worked.
bool Renderer::saveScreenshot(const std::string& path, std::string* error) const {
  int w = 0, h = 0;
  auto px = readPixels(w, h);
  if (px.empty()) {
    if (error) *error = "nothing has been rendered";
    return false;
  }
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(writeToVector, &png, w, h, 4, px.data(), w * 4)) {
    if (error) *error = "PNG encoding failed";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) {
    if (f) std::fclose(f);
    if (error) *error = "cannot write " + path;
    return false;
  }
  std::fclose(f);
  Log::info("Renderer: screenshot " + path);
  return true;
}

}  // namespace engine
