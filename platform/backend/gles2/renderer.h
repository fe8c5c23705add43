// The OpenGL ES 2.0 / WebGL 1 renderer, shared by the desktop and web backends.
//
// Each frame the scene hands over one DrawList in reference-view coordinates
// (1280 x 720, y down). The renderer clears the whole framebuffer to black (the
// letterbox bars), clears the 16:9 view area to the list's clear colour, uploads
// every vertex and index once, then issues one glDrawElements per DrawBatch,
// switching texture, program and scissor only when they change.
//
// A screen that holds still (the menus, a pause) hands over the same list
// frame after frame. Two savings follow:
//  * Uploads: each buffer remembers the bytes it last received (UploadCache)
//    and an identical upload is skipped; any changed byte uploads the whole
//    buffer again. A changed upload first orphans the buffer (glBufferData
//    without data, then glBufferSubData): the GPU may still be drawing the
//    previous frame from it, and writing into storage in use makes the driver
//    wait or copy.
//  * Whole frames: same_picture() tells the loop that the list would draw
//    exactly what the last render() drew (FrameRecord: the same bytes at the
//    same framebuffer size, and every texture and shader it uses unchanged
//    since), so the loop can keep the picture on screen and neither draw nor
//    swap. The draw calls are the costly part where the GPU is emulated on the
//    CPU (Mesa's llvmpipe sets up and bins every triangle on the calling
//    thread: some 3 ms a frame for the main menu under Xvfb).
//
// Indices are 32-bit in the list. Where the GPU lacks 32-bit element indices
// (plain WebGL 1 without OES_element_index_uint) the batches are cut into runs
// whose vertices span at most 65536 entries and drawn with 16-bit indices
// relative to a rebased vertex pointer. VELITH_GL_16BIT_INDICES=1 in the
// environment takes that path on any GPU, to check it on the desktop. A list
// with an index past its vertices also takes it, which leaves those triangles out.
//
// Registered fragment shaders are compiled on first use (and again when their
// source changes). One that fails to compile or link is logged once and its
// batches draw with the plain program instead.
//
// This header names no GL type and defines the planning helpers inline (at the
// end) so they can be tested without a GPU; the GL calls all live in renderer.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/draw.h"

namespace plat {

// --- Planning helpers (pure) ---------------------------------------------------

// A scissor box in framebuffer pixels, GL style: origin at the bottom-left.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The 16:9 view area inside a framebuffer of fb_width x fb_height.
inline PixelRect view_area_pixels(int fb_width, int fb_height);

// The scissor box of a batch: its clip (view coordinates) mapped into the
// framebuffer and kept inside the view area. Without a clip, the view area.
// Width and height are never negative.
inline PixelRect scissor_pixels(const ClipRect& clip, int fb_width, int fb_height);

// One draw with 16-bit indices: `count` indices from `first` in the 16-bit
// index buffer, relative to vertex `base_vertex` of the list.
struct Draw16 {
  std::size_t batch = 0;  // index into DrawList::batches
  std::uint32_t base_vertex = 0;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct Plan16 {
  std::vector<std::uint16_t> indices;
  std::vector<Draw16> draws;
  std::size_t dropped_triangles = 0;  // outside the vertex array, or wider than 16 bits reach
};

// Cuts every batch into runs of whole triangles whose vertices fit a 16-bit
// range above a base vertex. Triangles with an index past the vertex array, or
// whose corners lie more than 65535 vertices apart, are dropped (and counted)
// rather than drawn wrong or read out of bounds.
inline Plan16 plan_16bit_draws(const DrawList& list);

// The bytes last uploaded to one GPU buffer, so an upload of the very same
// bytes can be skipped. Compares bytes, not values: a list that differs in any
// bit (even -0.0 against 0.0) counts as changed.
class UploadCache {
 public:
  // True when `bytes` bytes at `data` differ from the last upload (they are
  // then remembered as the buffer's content); false when identical.
  inline bool changed(const void* data, std::size_t bytes);
  // The buffer's content is unknown (new, or freed): the next upload happens.
  void forget() {
    known_ = false;
    last_.clear();
  }

 private:
  std::vector<unsigned char> last_;
  bool known_ = false;
};

// The list, framebuffer size and clear colour of the last frame drawn, to tell
// whether a new frame is byte for byte the same. Batches compare field by field.
class FrameRecord {
 public:
  inline bool same(const DrawList& list, int fb_width, int fb_height) const;
  inline void record(const DrawList& list, int fb_width, int fb_height);
  void forget() { known_ = false; }

 private:
  static inline bool same_batch(const DrawBatch& a, const DrawBatch& b);
  DrawList last_;
  int fb_width_ = 0;
  int fb_height_ = 0;
  bool known_ = false;
};

// The full fragment source for a registered body: the shared header (precision,
// v_color, v_uv, u_texture, u_param) followed by the body. A body without its
// own main() is taken as the statements of main().
inline std::string fragment_source(const std::string& body);

// --- Renderer ----------------------------------------------------------------------

class Gles2Renderer {
 public:
  Gles2Renderer() = default;
  ~Gles2Renderer();
  Gles2Renderer(const Gles2Renderer&) = delete;
  Gles2Renderer& operator=(const Gles2Renderer&) = delete;

  // Needs a current GL ES 2 context. False (with a logged reason) when the
  // plain program cannot be built; render() is then a no-op.
  bool init();
  void render(const DrawList& list, int fb_width, int fb_height);
  // Sends these textures to the GPU now (those already there at their
  // version are skipped), so no later frame pays for their upload.
  void upload_textures(const std::vector<TextureId>& textures);
  // The framebuffer as last rendered, top row first, RGBA8. Call before the
  // buffers are swapped.
  bool read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h);

  // What the last render() drew and sent to the GPU.
  struct Stats {
    std::size_t vertices = 0;
    std::size_t batches = 0;
    bool uploaded_vertices = false;
    bool uploaded_indices = false;
    int uploaded_textures = 0;
  };
  const Stats& last_stats() const { return stats_; }
  // True when render(list, ...) would draw exactly what the last render()
  // drew: the same list at the same size, every texture it uses at the version
  // on the GPU, every shader built from its current source. Conservative: a
  // list naming a missing texture or shader is never the same picture.
  bool same_picture(const DrawList& list, int fb_width, int fb_height) const;

  bool ready() const { return ready_; }
  bool uses_32bit_indices() const { return index32_; }
  // Frees GL objects; called by the destructor. Needs the context still current.
  void shutdown();

 private:
  struct Program {
    unsigned int id = 0;
    int u_view = -1;
    int u_texture = -1;
    int u_param = -1;
  };
  struct CustomProgram {
    Program program;
    std::string source;  // the body it was built from
    bool failed = false;
  };
  struct GpuTexture {
    unsigned int id = 0;
    std::uint64_t version = 0;
  };

  bool build_program(const std::string& fragment, const std::string& label, Program& out);
  const Program& program_for(ShaderId shader);
  unsigned int texture_for(TextureId texture);
  void sweep_textures();
  void set_vertex_pointers(std::uint32_t base_vertex);
  void apply_batch_state(const DrawBatch& batch, int fb_width, int fb_height);
  // Uploads to the buffer bound at `target` unless `cache` says it holds these bytes already.
  bool upload(unsigned int target, UploadCache& cache, std::size_t& capacity, const void* data, std::size_t bytes);

  bool ready_ = false;
  bool index32_ = false;
  unsigned int vertex_shader_ = 0;
  unsigned int vbo_ = 0;
  unsigned int ibo_ = 0;
  std::size_t vbo_bytes_ = 0;  // storage size of each buffer
  std::size_t ibo_bytes_ = 0;
  UploadCache vbo_content_;
  UploadCache ibo_content_;
  FrameRecord last_frame_;
  Stats stats_;
  Program default_;
  std::map<ShaderId, CustomProgram> custom_;
  std::map<TextureId, GpuTexture> textures_;
  int fb_width_ = 0;
  int fb_height_ = 0;

  // State of the current frame, so unchanged state is not set again.
  unsigned int bound_texture_ = 0;
  unsigned int bound_program_ = 0;
  PixelRect scissor_;
  bool scissor_set_ = false;
};

// --- Planning helpers: definitions ---------------------------------------------------

inline PixelRect view_area_pixels(int fb_width, int fb_height) {
  const Letterbox lb = letterbox({static_cast<float>(fb_width), static_cast<float>(fb_height)});
  const int left = static_cast<int>(std::lround(lb.offset.x));
  const int top = static_cast<int>(std::lround(lb.offset.y));
  const int right = static_cast<int>(std::lround(lb.offset.x + kViewWidth * lb.scale));
  const int bottom = static_cast<int>(std::lround(lb.offset.y + kViewHeight * lb.scale));
  PixelRect r;
  r.x = std::clamp(left, 0, std::max(fb_width, 0));
  r.w = std::max(0, std::min(right, fb_width) - r.x);
  const int top_c = std::clamp(top, 0, std::max(fb_height, 0));
  const int bottom_c = std::max(top_c, std::min(bottom, fb_height));
  r.h = bottom_c - top_c;
  r.y = fb_height - bottom_c;  // GL counts rows from the bottom
  if (r.y < 0) r.y = 0;
  return r;
}

inline PixelRect scissor_pixels(const ClipRect& clip, int fb_width, int fb_height) {
  const PixelRect view = view_area_pixels(fb_width, fb_height);
  if (!clip.enabled) return view;
  const Letterbox lb = letterbox({static_cast<float>(fb_width), static_cast<float>(fb_height)});
  // Edges in window pixels, top-left origin; round so adjacent clips share an edge.
  const Rect2& c = clip.rect;
  const float x0 = std::min(c.position.x, c.position.x + c.size.x);
  const float x1 = std::max(c.position.x, c.position.x + c.size.x);
  const float y0 = std::min(c.position.y, c.position.y + c.size.y);
  const float y1 = std::max(c.position.y, c.position.y + c.size.y);
  const long left = std::lround(lb.offset.x + x0 * lb.scale);
  const long right = std::lround(lb.offset.x + x1 * lb.scale);
  const long top = std::lround(lb.offset.y + y0 * lb.scale);
  const long bottom = std::lround(lb.offset.y + y1 * lb.scale);
  // Into GL rows (bottom-up), then intersect with the view area.
  const long gl_bottom = static_cast<long>(fb_height) - bottom;
  const long gl_top = static_cast<long>(fb_height) - top;
  const long ix0 = std::max<long>(left, view.x);
  const long ix1 = std::min<long>(right, static_cast<long>(view.x) + view.w);
  const long iy0 = std::max<long>(gl_bottom, view.y);
  const long iy1 = std::min<long>(gl_top, static_cast<long>(view.y) + view.h);
  PixelRect r;
  r.x = static_cast<int>(std::clamp<long>(ix0, view.x, static_cast<long>(view.x) + view.w));
  r.y = static_cast<int>(std::clamp<long>(iy0, view.y, static_cast<long>(view.y) + view.h));
  r.w = static_cast<int>(std::max<long>(0, ix1 - ix0));
  r.h = static_cast<int>(std::max<long>(0, iy1 - iy0));
  return r;
}

inline Plan16 plan_16bit_draws(const DrawList& list) {
  constexpr std::uint32_t kSpan = 65536;  // vertices one 16-bit run can reach
  Plan16 plan;
  plan.indices.reserve(list.indices.size());
  const auto vertex_count = static_cast<std::uint64_t>(list.vertices.size());
  for (std::size_t b = 0; b < list.batches.size(); ++b) {
    const DrawBatch& batch = list.batches[b];
    const std::size_t first = std::min<std::size_t>(batch.first_index, list.indices.size());
    const std::size_t end = std::min<std::size_t>(first + batch.index_count, list.indices.size());
    bool open = false;
    Draw16 run;
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    for (std::size_t i = first; i + 3 <= end; i += 3) {
      const std::uint32_t a = list.indices[i];
      const std::uint32_t bb = list.indices[i + 1];
      const std::uint32_t c = list.indices[i + 2];
      if (a >= vertex_count || bb >= vertex_count || c >= vertex_count) {
        ++plan.dropped_triangles;
        continue;
      }
      const std::uint32_t tlo = std::min({a, bb, c});
      const std::uint32_t thi = std::max({a, bb, c});
      if (thi - tlo >= kSpan) {  // no 16-bit base can reach all three corners
        ++plan.dropped_triangles;
        continue;
      }
      if (open && (std::min(lo, tlo) < run.base_vertex || std::max(hi, thi) - run.base_vertex >= kSpan)) {
        plan.draws.push_back(run);
        open = false;
      }
      if (!open) {
        run = Draw16{b, tlo, static_cast<std::uint32_t>(plan.indices.size()), 0};
        lo = tlo;
        hi = thi;
        open = true;
      }
      lo = std::min(lo, tlo);
      hi = std::max(hi, thi);
      plan.indices.push_back(static_cast<std::uint16_t>(a - run.base_vertex));
      plan.indices.push_back(static_cast<std::uint16_t>(bb - run.base_vertex));
      plan.indices.push_back(static_cast<std::uint16_t>(c - run.base_vertex));
      run.count += 3;
    }
    if (open) plan.draws.push_back(run);
  }
  return plan;
}

inline bool UploadCache::changed(const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (known_ && bytes == last_.size() && (bytes == 0 || std::memcmp(p, last_.data(), bytes) == 0)) return false;
  last_.assign(p, p + bytes);
  known_ = true;
  return true;
}

inline bool FrameRecord::same_batch(const DrawBatch& a, const DrawBatch& b) {
  return a.texture == b.texture && a.material.shader == b.material.shader &&
         std::memcmp(a.material.param, b.material.param, sizeof a.material.param) == 0 && a.clip == b.clip &&
         a.first_index == b.first_index && a.index_count == b.index_count;
}

inline bool FrameRecord::same(const DrawList& list, int fb_width, int fb_height) const {
  if (!known_ || fb_width != fb_width_ || fb_height != fb_height_) return false;
  const Color& c = list.clear_color;
  const Color& l = last_.clear_color;
  if (std::memcmp(&c, &l, sizeof(Color)) != 0) return false;
  if (list.vertices.size() != last_.vertices.size() || list.indices.size() != last_.indices.size() ||
      list.batches.size() != last_.batches.size()) {
    return false;
  }
  if (!list.vertices.empty() &&
      std::memcmp(list.vertices.data(), last_.vertices.data(), list.vertices.size() * sizeof(DrawVertex)) != 0) {
    return false;
  }
  if (!list.indices.empty() &&
      std::memcmp(list.indices.data(), last_.indices.data(), list.indices.size() * sizeof(std::uint32_t)) != 0) {
    return false;
  }
  for (std::size_t i = 0; i < list.batches.size(); ++i) {
    if (!same_batch(list.batches[i], last_.batches[i])) return false;
  }
  return true;
}

inline void FrameRecord::record(const DrawList& list, int fb_width, int fb_height) {
  last_.vertices = list.vertices;
  last_.indices = list.indices;
  last_.batches = list.batches;
  last_.clear_color = list.clear_color;
  fb_width_ = fb_width;
  fb_height_ = fb_height;
  known_ = true;
}

inline std::string fragment_source(const std::string& body) {
  std::string src =
      "precision mediump float;\n"
      "varying vec4 v_color;\n"
      "varying vec2 v_uv;\n"
      "uniform sampler2D u_texture;\n"
      "uniform vec4 u_param;\n";
  if (body.find("main") == std::string::npos) {
    src += "void main() {\n" + body + "\n}\n";
  } else {
    src += body;
    src += "\n";
  }
  return src;
}

}  // namespace plat
