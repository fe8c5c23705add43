// Geometry that canvas items record and the renderer consumes.
//
// A canvas item records its drawing once, in its own local coordinates, into a
// Mesh (triangles with float colours). Every frame the scene's draw-list
// builder transforms the cached meshes of visible items into one DrawList in
// reference-view coordinates (1280 x 720, y down), multiplying by the item's
// inherited tint and packing colours. The renderer (desktop and web alike)
// uploads that list and issues one draw call per Batch. Nothing here touches
// a graphics API, so the headless backend builds the very same lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace plat {

// Textures live in a CPU-side registry; the renderer uploads a texture when
// its version changes. Id 0 is a 1 x 1 opaque white texture, used for flat fills.
using TextureId = std::uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

// A shading program for polygons. 0 is the plain one (texture x vertex colour).
// Others are registered by source; they see the vertex colour, the texture
// coordinate, and one four-component parameter.
using ShaderId = std::uint32_t;
inline constexpr ShaderId kDefaultShader = 0;

struct Material {
  ShaderId shader = kDefaultShader;
  float param[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  bool operator==(const Material& o) const {
    return shader == o.shader && param[0] == o.param[0] && param[1] == o.param[1] && param[2] == o.param[2] &&
           param[3] == o.param[3];
  }
};

struct MeshVertex {
  Vec2 pos;
  Vec2 uv;
  Color color;
};

// One run of triangles sharing a texture and a material.
struct MeshSegment {
  TextureId texture = kWhiteTexture;
  Material material;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

// A canvas item's recorded drawing, in local coordinates.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<MeshSegment> segments;

  void clear() {
    vertices.clear();
    indices.clear();
    segments.clear();
  }
  bool empty() const { return indices.empty(); }
  // Starts (or continues) a segment with this texture and material; returns the
  // index that the next added vertex will get.
  std::uint32_t begin(TextureId texture, const Material& material = {});
  // Adds a vertex and returns its index.
  std::uint32_t add_vertex(Vec2 pos, Color color, Vec2 uv = {}) {
    vertices.push_back({pos, uv, color});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

// Final vertex, in reference-view coordinates, colour packed as RGBA8
// (r in the lowest byte, as the GPU reads it from memory on little endian).
struct DrawVertex {
  float x, y, u, v;
  std::uint32_t rgba;
};

std::uint32_t pack_color(const Color& c);
Color unpack_color(std::uint32_t rgba);

// Scissor rectangle in reference-view coordinates; empty size means no clip.
struct ClipRect {
  Rect2 rect;
  bool enabled = false;
  bool operator==(const ClipRect& o) const { return enabled == o.enabled && (!enabled || rect == o.rect); }
};

struct DrawBatch {
  TextureId texture = kWhiteTexture;
  Material material;
  ClipRect clip;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

struct DrawList {
  std::vector<DrawVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawBatch> batches;
  Color clear_color{0.0f, 0.0f, 0.0f, 1.0f};

  void clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  // Appends a mesh transformed by `xf`, tinted by `tint`, merging into the last
  // batch when texture, material and clip agree.
  void append(const Mesh& mesh, const Transform2D& xf, const Color& tint, const ClipRect& clip = {});
};

// --- Texture registry --------------------------------------------------------

struct TextureData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  std::uint64_t version = 0;       // bumped on every change
  bool filter_linear = true;
};

TextureId create_texture(int width, int height, const std::uint8_t* rgba, bool filter_linear = true);
void update_texture(TextureId id, int width, int height, const std::uint8_t* rgba);
const TextureData* texture_data(TextureId id);  // nullptr for an unknown id
void destroy_texture(TextureId id);
std::size_t texture_count();

// --- Shader registry ---------------------------------------------------------

// `fragment_body` is GLSL ES 1.00 that writes gl_FragColor from the varyings
// v_color (vec4), v_uv (vec2), the sampler u_texture and the uniform u_param (vec4).
ShaderId register_shader(const std::string& name, const std::string& fragment_body);
const std::string* shader_source(ShaderId id);  // nullptr for an unknown id or the default
std::size_t shader_count();

}  // namespace plat
