/*
 * Draws a DrawList through OpenGL ES 2, keeping programs, textures and buffer contents on the GPU
 * between frames. init() builds the shared vertex shader, the plain program and two buffers;
 * render() then clears, drops stale textures, uploads geometry and walks the batches with 32-bit
 * or 16-bit indices. Programs and textures are resolved as each batch needs them, and a broken one
 * falls back to the plain program or the white texture. The bound_ and scissor_ members mirror GL
 * state within one frame, so code that binds or deletes objects has to keep them in step.
 * Everything that reaches GL needs the context current.
 */
#include "platform/backend/gles2/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace plat {

namespace {

// Attribute slots, bound before linking so every program shares them.
constexpr GLuint kAttrPos = 0;
constexpr GLuint kAttrUv = 1;
constexpr GLuint kAttrColor = 2;

// The attribute names must match those build_program binds to slots, and the varyings those
// fragment_source declares.
const char* const kVertexSource =
    "attribute vec2 a_pos;\n"
    "attribute vec2 a_uv;\n"
    "attribute vec4 a_color;\n"
    "uniform vec4 u_view;\n"  // xy: scale from view units to clip space, zw: offset
    "varying vec2 v_uv;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "  v_uv = a_uv;\n"
    "  v_color = a_color;\n"
    "  gl_Position = vec4(a_pos * u_view.xy + u_view.zw, 0.0, 1.0);\n"
    "}\n";

// This contains its own main(), so fragment_source only puts the shared declarations in front of
// it.
const char* const kDefaultFragmentBody =
    "void main() {\n"
    "  gl_FragColor = texture2D(u_texture, v_uv) * v_color;\n"
    "}\n";

std::string shader_log(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero, which the loop below trims together with
  // trailing newlines.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, text.data());
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

std::string program_log(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, text.data());
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

// Compiles one stage; 0 with `error` filled on failure.
GLuint compile(GLenum stage, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  if (shader == 0) {
    error = "glCreateShader failed";
    return 0;
  }
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader object, so it has to be read before the delete.
    error = shader_log(shader);
    if (error.empty()) error = "compile failed";
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool has_extension(const char* name) {
  const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list == nullptr) return false;
  const std::size_t n = std::strlen(name);
  // The extensions come as one space-separated string, so a plain substring hit is not enough. A
  // search for GL_OES_texture_float may first hit GL_OES_texture_float_linear, where the next
  // character is an underscore, and then moves on past that hit.
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

Gles2Renderer::~Gles2Renderer() { shutdown(); }

bool Gles2Renderer::init() {
  // Calling this again after success does nothing. After a failure ready_ stays false, so a later
  // call tries from the start.
  if (ready_) return true;
  std::string error;
  vertex_shader_ = compile(GL_VERTEX_SHADER, kVertexSource, error);
  if (vertex_shader_ == 0) {
    log_warning("renderer: the vertex shader does not compile: " + error);
    return false;
  }
  if (!build_program(fragment_source(kDefaultFragmentBody), "plain", default_)) {
    // shutdown() returns early while ready_ is false, so the shader has to be freed here or it
    // would leak.
    glDeleteShader(vertex_shader_);
    vertex_shader_ = 0;
    return false;
  }
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // VELITH_GL_16BIT_INDICES=1 takes the path of a WebGL 1 without 32-bit
  // indices on any GPU, to check it on the desktop.
  const char* force16 = std::getenv("VELITH_GL_16BIT_INDICES");
  // Only a value starting with 1 forces the 16-bit path; unset, empty or 0 leaves the choice to
  // the extension.
  index32_ = has_extension("GL_OES_element_index_uint") && !(force16 != nullptr && force16[0] == '1');
  ready_ = true;
  return true;
}

void Gles2Renderer::shutdown() {
  // This makes a second call harmless, such as the destructor running after an explicit
  // shutdown().
  if (!ready_) return;
  for (auto& [id, tex] : textures_) glDeleteTextures(1, &tex.id);
  textures_.clear();
  for (auto& [id, custom] : custom_)
    if (custom.program.id != 0) glDeleteProgram(custom.program.id);
  custom_.clear();
  if (default_.id != 0) glDeleteProgram(default_.id);
  default_ = {};
  if (vertex_shader_ != 0) glDeleteShader(vertex_shader_);
  vertex_shader_ = 0;
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  vbo_ = ibo_ = 0;
  vbo_bytes_ = ibo_bytes_ = 0;
  // The buffers these caches describe are gone. Without forgetting, a later init() followed by the
  // same list would skip the upload and draw from empty new buffers.
  vbo_content_.forget();
  ibo_content_.forget();
  last_frame_.forget();
  ready_ = false;
}

// Writes to out only on success, so after a failure the caller still holds what it passed in. The
// vertex shader must already be compiled.
bool Gles2Renderer::build_program(const std::string& fragment, const std::string& label, Program& out) {
  std::string error;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
  if (fs == 0) {
    log_warning("renderer: shader '" + label + "' does not compile (drawing it plain): " + error);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex_shader_);
  glAttachShader(program, fs);
  // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
  // Fixed slots let one set of vertex pointers serve each program.
  glBindAttribLocation(program, kAttrPos, "a_pos");
  glBindAttribLocation(program, kAttrUv, "a_uv");
  glBindAttribLocation(program, kAttrColor, "a_color");
  glLinkProgram(program);
  // Once detached, the fragment shader is really freed by the delete; the vertex shader stays
  // alive for later programs.
  glDetachShader(program, fs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    log_warning("renderer: shader '" + label + "' does not link (drawing it plain): " + program_log(program));
    glDeleteProgram(program);
    return false;
  }
  out.id = program;
  out.u_view = glGetUniformLocation(program, "u_view");
  out.u_texture = glGetUniformLocation(program, "u_texture");
  // A uniform the shader does not use has location -1, which apply_batch_state checks before
  // setting u_param.
  out.u_param = glGetUniformLocation(program, "u_param");
  return true;
}

// Picks the program for a shader id, building it on first use or when its registered source
// differs from the one last tried. The returned reference points at default_ or into custom_,
// whose map entries stay in place when others are added.
const Gles2Renderer::Program& Gles2Renderer::program_for(ShaderId shader) {
  if (shader == kDefaultShader) return default_;
  const std::string* source = shader_source(shader);
  if (source == nullptr) return default_;  // unknown id: draw plain
  CustomProgram& custom = custom_[shader];
  // Built already from this very source (or failed on it): reuse the verdict.
  if ((custom.program.id != 0 || custom.failed) && custom.source == *source) {
    return custom.failed ? default_ : custom.program;
  }
  if (custom.program.id != 0) {
    // GL may hand the freed name to the program built next. If bound_program_ still held it,
    // apply_batch_state would take the new program as bound and skip glUseProgram and the view
    // uniform.
    if (bound_program_ == custom.program.id) bound_program_ = 0;
    glDeleteProgram(custom.program.id);
  }
  custom.program = {};
  // The source is kept even when the build fails, so a broken shader is compiled and logged once
  // rather than for each batch, until its source changes.
  custom.source = *source;
  custom.failed = !build_program(fragment_source(*source), "#" + std::to_string(shader), custom.program);
  return custom.failed ? default_ : custom.program;
}

// Returns the GL name for a texture, uploading it first when it is new or its version has moved
// on. The upload leaves the texture bound.
unsigned int Gles2Renderer::texture_for(TextureId texture) {
  const TextureData* data = texture_data(texture);
  const std::size_t needed =
      data == nullptr ? 0 : static_cast<std::size_t>(data->width) * static_cast<std::size_t>(data->height) * 4;
  // A 256 by 256 texture needs 262144 bytes; a longer array is accepted and its tail ignored,
  // while a shorter one would make glTexImage2D read past the end.
  const bool usable = data != nullptr && data->width > 0 && data->height > 0 && data->rgba.size() >= needed;
  if (!usable) {
    // A missing or malformed texture draws as flat white rather than garbage.
    if (texture == kWhiteTexture) return 0;
    // The check above ends the recursion: if the white texture is unusable too, the result is name
    // 0.
    return texture_for(kWhiteTexture);
  }
  GpuTexture& gpu = textures_[texture];
  if (gpu.id != 0 && gpu.version == data->version) return gpu.id;
  // A changed version reuses the existing name and replaces its image, so no old texture is left
  // behind.
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  // Recording the bind lets apply_batch_state see that this texture is already current.
  bound_texture_ = gpu.id;
  const GLint filter = data->filter_linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Any size is allowed in ES 2 only with edge clamping and no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               data->rgba.data());
  gpu.version = data->version;
  ++stats_.uploaded_textures;
  return gpu.id;
}

void Gles2Renderer::upload_textures(const std::vector<TextureId>& textures) {
  if (!ready_) return;
  // Only the upload matters here. The bindings it leaves do no harm, because render() resets its
  // record of them.
  for (const TextureId texture : textures) (void)texture_for(texture);
}

void Gles2Renderer::sweep_textures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A texture that is no longer registered has no data, so its GPU copy is freed. erase() hands
    // back the next entry, which keeps the loop valid.
    if (texture_data(it->first) == nullptr) {
      if (bound_texture_ == it->second.id) bound_texture_ = 0;
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// ES 2 has no draw call with a base vertex, so the attribute offsets are moved instead: with base
// 70000, index 5 reads vertex 70005. The vertex buffer must be bound, since the pointers are taken
// as byte offsets into it.
void Gles2Renderer::set_vertex_pointers(std::uint32_t base_vertex) {
  const std::size_t base = static_cast<std::size_t>(base_vertex) * sizeof(DrawVertex);
  const auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
  constexpr auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
  glVertexAttribPointer(kAttrPos, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, x)));
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, u)));
  // GL_TRUE normalizes the bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(DrawVertex, rgba)));
}

void Gles2Renderer::apply_batch_state(const DrawBatch& batch, int fb_width, int fb_height) {
  const Program& program = program_for(batch.material.shader);
  if (program.id != bound_program_) {
    glUseProgram(program.id);
    bound_program_ = program.id;
    // The view mapping: x 0..1280 -> -1..1, y 0..720 (down) -> 1..-1.
    glUniform4f(program.u_view, 2.0f / kViewWidth, -2.0f / kViewHeight, -1.0f, 1.0f);
    // Uniform values belong to the program, so both are set when a program is bound rather than
    // for each batch.
    glUniform1i(program.u_texture, 0);
  }
  // Two batches can share a program and still differ in parameters, so this is sent even when the
  // program did not change.
  if (program.u_param >= 0) glUniform4fv(program.u_param, 1, batch.material.param);

  // texture_for may bind a texture while uploading, so it has to run before the comparison with
  // bound_texture_.
  const GLuint texture = texture_for(batch.texture);
  if (texture != bound_texture_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture_ = texture;
  }

  const PixelRect box = scissor_pixels(batch.clip, fb_width, fb_height);
  if (!scissor_set_ || !(box == scissor_)) {
    glScissor(box.x, box.y, box.w, box.h);
    scissor_ = box;
    scissor_set_ = true;
  }
}

bool Gles2Renderer::upload(unsigned int target, UploadCache& cache, std::size_t& capacity, const void* data,
                           std::size_t bytes) {
  // changed() has already recorded the new bytes when it returns true, so the upload must follow
  // or the cache would describe data the buffer never received.
  if (!cache.changed(data, bytes)) return false;
  // Fresh storage, so the driver need not wait for draws still reading the old one.
  capacity = std::max(capacity, bytes);
  // The storage never shrinks: uploads of 4000, 6000 and 1000 bytes allocate 4000, 6000 and 6000,
  // and the last fills only the first 1000.
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  return true;
}

// Uses find() rather than indexing, so asking never creates an entry or touches GL. A shader that
// failed to build still counts as unchanged while its source is the same, since it would draw
// plain again.
bool Gles2Renderer::same_picture(const DrawList& list, int fb_width, int fb_height) const {
  if (!ready_ || !last_frame_.same(list, fb_width, fb_height)) return false;
  for (const DrawBatch& batch : list.batches) {
    const TextureData* data = texture_data(batch.texture);
    const auto gpu = textures_.find(batch.texture);
    // A texture can change its pixels while the list stays byte for byte the same; the version
    // reveals that.
    if (data == nullptr || gpu == textures_.end() || gpu->second.id == 0 || gpu->second.version != data->version) {
      return false;
    }
    if (batch.material.shader == kDefaultShader) continue;
    const std::string* source = shader_source(batch.material.shader);
    const auto custom = custom_.find(batch.material.shader);
    if (source == nullptr || custom == custom_.end() || custom->second.source != *source) return false;
  }
  return true;
}

void Gles2Renderer::render(const DrawList& list, int fb_width, int fb_height) {
  stats_ = {};
  // Forgetting comes before the early return, so a call that draws nothing leaves no record and
  // same_picture() answers false.
  last_frame_.forget();
  if (!ready_ || fb_width <= 0 || fb_height <= 0) return;
  last_frame_.record(list, fb_width, fb_height);
  fb_width_ = fb_width;
  fb_height_ = fb_height;
  // Zero matches no program or texture in use, so the first batch binds its own whatever was bound
  // between frames.
  bound_program_ = 0;
  bound_texture_ = 0;
  scissor_set_ = false;

  // Bars first (the whole framebuffer), then the view area.
  const PixelRect view = view_area_pixels(fb_width, fb_height);
  glViewport(0, 0, fb_width, fb_height);
  // glClear ignores the viewport but obeys the scissor box. The test is off to reach the bars and
  // on again to keep the second clear inside the view area.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(view.x, view.y, view.w, view.h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(view.x, view.y, view.w, view.h);
  glClearColor(list.clear_color.r, list.clear_color.g, list.clear_color.b, list.clear_color.a);
  glClear(GL_COLOR_BUFFER_BIT);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);

  // Sweeping before the empty-list return frees removed textures even on frames without geometry.
  sweep_textures();
  if (list.vertices.empty() || list.indices.empty() || list.batches.empty()) return;

  stats_.vertices = list.vertices.size();
  stats_.batches = list.batches.size();
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  stats_.uploaded_vertices = upload(GL_ARRAY_BUFFER, vbo_content_, vbo_bytes_, list.vertices.data(),
                                    list.vertices.size() * sizeof(DrawVertex));
  glEnableVertexAttribArray(kAttrPos);
  glEnableVertexAttribArray(kAttrUv);
  glEnableVertexAttribArray(kAttrColor);

  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  // One cache serves both index widths. It compares raw bytes, so a skipped upload is right even
  // after a switch of width: the buffer holds exactly those bytes.
  const auto upload_indices = [this](const void* data, std::size_t bytes) {
    stats_.uploaded_indices = upload(GL_ELEMENT_ARRAY_BUFFER, ibo_content_, ibo_bytes_, data, bytes);
  };

  // The list is drawn as is when every index names a vertex; otherwise the
  // 16-bit plan, which leaves out the broken triangles, keeps the GPU in bounds.
  std::uint32_t max_index = 0;
  for (std::uint32_t index : list.indices) max_index = std::max(max_index, index);
  // With 4 vertices the highest valid index is 3; a single index of 4 sends the whole list down
  // the 16-bit path.
  if (index32_ && max_index < list.vertices.size()) {
    upload_indices(list.indices.data(), list.indices.size() * sizeof(std::uint32_t));
    set_vertex_pointers(0);
    for (const DrawBatch& batch : list.batches) {
      if (batch.index_count == 0) continue;
      // A batch running past the indices is skipped whole here, while the 16-bit plan keeps the
      // part that exists. With 90 indices, a batch of 60 starting at 60 draws nothing here and 30
      // indices there.
      if (static_cast<std::size_t>(batch.first_index) + batch.index_count > list.indices.size()) continue;
      apply_batch_state(batch, fb_width, fb_height);
      // The last argument is a byte offset into the bound index buffer: index 30 starts at byte
      // 120.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.index_count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(batch.first_index) * 4));
    }
  } else {
    const Plan16 plan = plan_16bit_draws(list);
    // Each triangle was dropped or no batch had a whole one, so the cleared frame is the result.
    if (plan.indices.empty()) return;
    upload_indices(plan.indices.data(), plan.indices.size() * sizeof(std::uint16_t));
    std::uint32_t base = 0;
    set_vertex_pointers(base);
    for (const Draw16& draw : plan.draws) {
      if (draw.base_vertex != base) {
        base = draw.base_vertex;
        set_vertex_pointers(base);
      }
      // A batch cut into several runs comes through here once per run; the program, texture and
      // scissor are then found unchanged.
      apply_batch_state(list.batches[draw.batch], fb_width, fb_height);
      // Here indices take 2 bytes, so index 30 starts at byte 60.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.count), GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(draw.first) * 2));
    }
  }
}

bool Gles2Renderer::read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
  // The size is the one recorded by the last render() that got past its size check, so there is
  // nothing to read before that.
  if (!ready_ || fb_width_ <= 0 || fb_height_ <= 0) return false;
  w = fb_width_;
  h = fb_height_;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  // On this failure w and h are already set but rgba keeps its old content.
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottom_up.size());
  // GL returns the bottom row first: in a 720-row frame, output row 0 is copied from row 719.
  for (int y = 0; y < h; ++y) {
    std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                bottom_up.data() + static_cast<std::size_t>(h - 1 - y) * row, row);
  }
  return true;
}

}  // namespace plat
