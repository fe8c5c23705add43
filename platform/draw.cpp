/*
 * Turns recorded meshes into one flat list of vertices, indices and batches, and keeps
 * process-wide tables of the texture pixels and shader sources that those batches name by id. A
 * Mesh grows through begin, add_vertex and add_triangle; DrawList::append then copies it,
 * transformed and with packed colours, behind what the list already holds. Segments and batches
 * carry ids only, so whoever draws the list looks up the data with texture_data and shader_source.
 * The tables take no lock, and a pointer from either lookup stays valid until its entry is erased.
 */
#include "platform/draw.h"

#include <cassert>
#include <map>

namespace plat {

// Only the last segment is compared, so going back to an earlier texture opens another segment and
// the drawing order is kept. With 6 indices recorded, a new segment gets first_index 6 and count
// 0; add_triangle then raises the count by 3 each time.
std::uint32_t Mesh::begin(TextureId texture, const Material& material) {
  const auto next = static_cast<std::uint32_t>(indices.size());
  if (segments.empty() || segments.back().texture != texture || !(segments.back().material == material)) {
    segments.push_back({texture, material, next, 0});
  }
  return static_cast<std::uint32_t>(vertices.size());
}

void Mesh::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (segments.empty()) segments.push_back({kWhiteTexture, {}, static_cast<std::uint32_t>(indices.size()), 0});
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
  segments.back().index_count += 3;
}

// Clamping keeps the result within 0 to 255, so the shifts in pack_color cannot spill into a
// neighbouring channel. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5, which is 128.
static std::uint32_t to_byte(float v) {
  const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

std::uint32_t pack_color(const Color& c) {
  return to_byte(c.r) | (to_byte(c.g) << 8) | (to_byte(c.b) << 16) | (to_byte(c.a) << 24);
}

Color unpack_color(std::uint32_t rgba) {
  return {static_cast<float>(rgba & 0xff) / 255.0f, static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
          static_cast<float>((rgba >> 16) & 0xff) / 255.0f, static_cast<float>((rgba >> 24) & 0xff) / 255.0f};
}

void DrawList::append(const Mesh& mesh, const Transform2D& xf, const Color& tint, const ClipRect& clip) {
  if (mesh.empty()) return;
  // Mesh indices count from the mesh's own first vertex, so they are shifted by what the list
  // already holds: with 100 vertices present, index 2 becomes 102.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const bool plain_tint = tint == Color{};
  // Meshes are mostly one colour: pack each run of equal colours once.
  Color last_color{-1.0f, -1.0f, -1.0f, -1.0f};
  std::uint32_t last_packed = 0;
  vertices.resize(base + mesh.vertices.size());
  // Taken after the resize, which may move the storage.
  DrawVertex* out = vertices.data() + base;
  for (const MeshVertex& v : mesh.vertices) {
    if (!(v.color == last_color)) {
      last_color = v.color;
      last_packed = pack_color(plain_tint ? v.color : v.color * tint);
    }
    const Vec2 p = xf.xform(v.pos);
    *out++ = {p.x, p.y, v.uv.x, v.uv.y, last_packed};
  }
  for (const MeshSegment& seg : mesh.segments) {
    // A begin without triangles leaves an empty segment; skipping it lets the segments around it
    // still merge.
    if (seg.index_count == 0) continue;
    const auto first = static_cast<std::uint32_t>(indices.size());
    indices.resize(first + seg.index_count);
    std::uint32_t* dst = indices.data() + first;
    const std::uint32_t* src = mesh.indices.data() + seg.first_index;
    for (std::uint32_t i = 0; i < seg.index_count; ++i) dst[i] = base + src[i];
    if (!batches.empty()) {
      DrawBatch& last = batches.back();
      // A batch is one unbroken index range. A batch at 0 with 6 indices can take 3 more that
      // start at 6 and becomes 9 long.
      if (last.texture == seg.texture && last.material == seg.material && last.clip == clip &&
          last.first_index + last.index_count == first) {
        last.index_count += seg.index_count;
        continue;
      }
    }
    batches.push_back({seg.texture, seg.material, clip, first, seg.index_count});
  }
}

// --- Texture registry --------------------------------------------------------

namespace {
struct TextureRegistry {
  std::map<TextureId, TextureData> textures;
  TextureId next_id = 1;
  TextureRegistry() {
    TextureData white;
    white.width = 1;
    white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white.version = 1;
    white.filter_linear = false;
    textures[kWhiteTexture] = std::move(white);
  }
};
TextureRegistry& texture_registry() {
  static TextureRegistry registry;
  return registry;
}

struct ShaderRegistry {
  std::map<ShaderId, std::string> sources;
  std::map<std::string, ShaderId> by_name;
  ShaderId next_id = 1;
};
ShaderRegistry& shader_registry() {
  static ShaderRegistry registry;
  return registry;
}
}  // namespace

TextureId create_texture(int width, int height, const std::uint8_t* rgba, bool filter_linear) {
  TextureRegistry& reg = texture_registry();
  const TextureId id = reg.next_id++;
  TextureData& t = reg.textures[id];
  t.filter_linear = filter_linear;
  // update_texture adds one, so a new texture starts its life at version 1.
  t.version = 0;
  update_texture(id, width, height, rgba);
  return id;
}

void update_texture(TextureId id, int width, int height, const std::uint8_t* rgba) {
  auto it = texture_registry().textures.find(id);
  assert(it != texture_registry().textures.end() && "update_texture: create the texture first");
  if (it == texture_registry().textures.end()) return;
  TextureData& t = it->second;
  t.width = width;
  t.height = height;
  // Widened before multiplying, so the product is not computed in int. The caller's buffer must
  // hold this many bytes.
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  t.rgba.assign(rgba, rgba + bytes);
  ++t.version;
}

const TextureData* texture_data(TextureId id) {
  auto it = texture_registry().textures.find(id);
  return it == texture_registry().textures.end() ? nullptr : &it->second;
}

void destroy_texture(TextureId id) {
  if (id != kWhiteTexture) texture_registry().textures.erase(id);
}

std::size_t texture_count() { return texture_registry().textures.size(); }

ShaderId register_shader(const std::string& name, const std::string& fragment_body) {
  ShaderRegistry& reg = shader_registry();
  auto named = reg.by_name.find(name);
  if (named != reg.by_name.end()) {
    // The id stays the same, so materials that already use it pick up the new source.
    reg.sources[named->second] = fragment_body;
    return named->second;
  }
  const ShaderId id = reg.next_id++;
  reg.sources[id] = fragment_body;
  reg.by_name[name] = id;
  return id;
}

const std::string* shader_source(ShaderId id) {
  auto it = shader_registry().sources.find(id);
  return it == shader_registry().sources.end() ? nullptr : &it->second;
}

std::size_t shader_count() { return shader_registry().sources.size(); }

}  // namespace plat
