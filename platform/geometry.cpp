// Polygon triangulation and the mesh builders.
//
// Triangulation first cleans the outline (drops repeated points, points on a
// straight run and spikes that fold back on themselves), then picks a path:
//
//  * Simple outline: ear clipping over the cleaned points. An ear is a convex
//    corner whose triangle holds no other outline point; cutting it leaves a
//    smaller simple polygon, so n points give n - 2 triangles.
//  * Crossing or touching outline (a bow-tie, a pentagram, a figure eight):
//    every vertex height and every edge crossing height splits the plane into
//    horizontal slabs. Inside one slab no two edges cross, so the edges that
//    span it are ordered left to right, and walking them while summing their
//    up/down winding gives the filled spans; each span is a trapezoid, two
//    triangles. Ear clipping that finds no ear (rounding on near-degenerate
//    input) falls back to this path too, so every input ends in finite steps.
//
// Coordinates are promoted to double for the predicates and slab geometry.
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace plat {

namespace {

// --- Outline cleaning ------------------------------------------------------------

struct DPoint {
  double x = 0.0;
  double y = 0.0;
  std::uint32_t src = 0;  // index in the caller's point list
};

// The comparison is exact, with no tolerance. Floats widen to double without rounding, so two
// equal input points still compare equal here.
bool same_pos(const DPoint& a, const DPoint& b) { return a.x == b.x && a.y == b.y; }

// Twice the signed area of triangle a, b, c: for (0,0), (4,0), (0,3) it is 4*3 - 0*0 = 12, area 6.
// With y down, positive means clockwise on screen, and zero means the three points lie on one
// line.
double cross3(const DPoint& a, const DPoint& b, const DPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Repeated points, points on a straight run and fold-back spikes add no area.
std::vector<DPoint> clean_outline(std::span<const Vec2> points) {
  std::vector<DPoint> out;
  out.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // One NaN or infinite coordinate rejects the whole outline, so the caller draws nothing.
    // emit_polyline differs: it skips just the bad point.
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return {};
    const DPoint p{points[i].x, points[i].y, static_cast<std::uint32_t>(i)};
    if (!out.empty() && same_pos(out.back(), p)) continue;
    while (out.size() >= 2 && cross3(out[out.size() - 2], out.back(), p) == 0.0) out.pop_back();
    // Popping can uncover a point equal to p, so the test is repeated. For (0,0), (4,0), (0,0) the
    // spike tip (4,0) is popped, and without this check (0,0) would be stored twice in a row.
    if (!out.empty() && same_pos(out.back(), p)) continue;
    out.push_back(p);
  }
  // The seam between the last and the first point.
  std::size_t first = 0;
  // The first pass treated the points as an open run, so the corners at both ends are still
  // unchecked. Each removal can expose another repeated or straight corner, hence the loop until
  // nothing changes or fewer than three points remain.
  bool changed = true;
  while (changed && out.size() - first >= 3) {
    changed = false;
    const std::size_t n = out.size();
    if (same_pos(out[n - 1], out[first])) {
      out.pop_back();
      changed = true;
    } else if (cross3(out[n - 2], out[n - 1], out[first]) == 0.0) {
      out.pop_back();
      changed = true;
    } else if (cross3(out[n - 1], out[first], out[first + 1]) == 0.0) {
      // Advancing an index avoids shifting the vector for each point dropped at the front; the
      // erase below removes them in one go.
      ++first;
      changed = true;
    }
  }
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
  // Fewer than three points enclose no area. An empty result is how callers learn there is nothing
  // to fill.
  if (out.size() < 3) return {};
  return out;
}

// --- Predicates ------------------------------------------------------------------

int sign_of(double v) { return (v > 0.0) - (v < 0.0); }

// Tests only the bounding box of a-b, so p must already be known to lie on the line through them.
// For a (0,0) and b (4,4), the point (1,3) would pass although it is off the line.
bool on_segment(const DPoint& a, const DPoint& b, const DPoint& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Closed segments: touching at an end point counts.
bool segments_touch(const DPoint& a, const DPoint& b, const DPoint& c, const DPoint& d) {
  // Each pair tells on which side of one segment's line the other segment's ends lie. Signs are
  // kept instead of raw values so that the products below cannot overflow or vanish to zero.
  const int d1 = sign_of(cross3(a, b, c)), d2 = sign_of(cross3(a, b, d));
  const int d3 = sign_of(cross3(c, d, a)), d4 = sign_of(cross3(c, d, b));
  // A proper crossing: each segment has its ends strictly on both sides of the other. For
  // (0,0)-(4,4) against (0,4)-(4,0) the signs are +1, -1, -1, +1, so both products are negative.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  // A zero sign puts that end on the other segment's line, which is exactly what on_segment needs
  // to be told before its box test means anything.
  return (d1 == 0 && on_segment(a, b, c)) || (d2 == 0 && on_segment(a, b, d)) ||
         (d3 == 0 && on_segment(c, d, a)) || (d4 == 0 && on_segment(c, d, b));
}

// Tests every pair of edges that are not neighbours, so the cost grows with the square of the
// point count. Neighbours share a vertex and would count as touching, which is why j starts at i +
// 2.
bool outline_self_intersects(const std::vector<DPoint>& p) {
  const std::size_t n = p.size();
  // In a triangle every edge is a neighbour of the other two, so no pair is left to test. This
  // also covers the empty outline.
  if (n < 4) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const DPoint& a = p[i];
    const DPoint& b = p[(i + 1) % n];
    const double min_x = std::min(a.x, b.x), max_x = std::max(a.x, b.x);
    const double min_y = std::min(a.y, b.y), max_y = std::max(a.y, b.y);
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the seam
      const DPoint& c = p[j];
      const DPoint& d = p[(j + 1) % n];
      if (std::max(c.x, d.x) < min_x || std::min(c.x, d.x) > max_x || std::max(c.y, d.y) < min_y ||
          std::min(c.y, d.y) > max_y) {
        continue;  // boxes apart: cannot touch
      }
      if (segments_touch(a, b, c, d)) return true;
    }
  }
  return false;
}

// The rules part ways where windings add up: a region wound twice is filled under NonZero and a
// hole under the other rule. Masking the low bit works for negative windings too, since -1 & 1 is
// 1.
bool winding_fills(int winding, FillRule rule) { return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0; }

// --- Ear clipping ----------------------------------------------------------------

// Triangle (a, b, c) taken with the outline's orientation `orient` (+1 / -1).
bool point_in_triangle(const DPoint& a, const DPoint& b, const DPoint& c, const DPoint& p, int orient) {
  // Multiplying by orient lets one test serve both outline directions. Points on the border count
  // as inside, so a vertex that merely touches a candidate ear blocks it.
  return sign_of(cross3(a, b, p)) * orient >= 0 && sign_of(cross3(b, c, p)) * orient >= 0 &&
         sign_of(cross3(c, a, p)) * orient >= 0;
}

// Needs at least three cleaned points. On failure it returns false before anything is written to
// `out`, and the caller switches to the slab path.
bool ear_clip(const std::vector<DPoint>& p, Triangulation& out) {
  const std::size_t n = p.size();
  double area2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const DPoint& a = p[i];
    const DPoint& b = p[(i + 1) % n];
    area2 += a.x * b.y - b.x * a.y;
  }
  const int orient = sign_of(area2);
  // A signed area of zero gives no orientation, and convexity below is judged against it, so this
  // outline cannot be clipped.
  if (orient == 0) return false;

  // The remaining polygon is a ring of links over indices into p. Cutting a vertex rewrites two
  // links and moves no points, so indices already stored in triangles stay valid.
  std::vector<std::uint32_t> prev(n), next(n);
  for (std::size_t i = 0; i < n; ++i) {
    prev[i] = static_cast<std::uint32_t>((i + n - 1) % n);
    next[i] = static_cast<std::uint32_t>((i + 1) % n);
  }
  // Reads the current links, so the answer for a vertex can change after a neighbour is cut. A
  // straight corner has sign 0 and is not convex: it is not cut as an ear, but it does count as a
  // possible obstacle.
  auto is_convex = [&](std::uint32_t i) { return sign_of(cross3(p[prev[i]], p[i], p[next[i]])) == orient; };
  auto is_ear = [&](std::uint32_t i) {
    if (!is_convex(i)) return false;
    const std::uint32_t a = prev[i], c = next[i];
    // Walks the ring from the vertex after c up to the one before a, so the ear's own three
    // corners are not tested against it.
    for (std::uint32_t k = next[c]; k != a; k = next[k]) {
      if (is_convex(k)) continue;  // only a reflex point can sit inside an ear
      if (point_in_triangle(p[a], p[i], p[c], p[k], orient)) return false;
    }
    return true;
  };

  // Triangles collect here and move into `out` only once clipping has finished, so giving up
  // halfway leaves no partial result.
  std::vector<std::uint32_t> tris;
  tris.reserve((n - 2) * 3);
  std::size_t remaining = n;
  std::uint32_t cur = 0;
  std::size_t misses = 0;
  while (remaining > 3) {
    if (is_ear(cur)) {
      tris.insert(tris.end(), {prev[cur], cur, next[cur]});
      next[prev[cur]] = next[cur];
      prev[next[cur]] = prev[cur];
      // Cutting the ear changed the corners on both sides of it. Stepping back to the previous
      // vertex tests one of those first, as it may have just become an ear.
      cur = prev[cur];
      --remaining;
      misses = 0;
    } else {
      cur = next[cur];
      // Misses count vertices tested since the last cut. Once they exceed the ring size, a full
      // lap has found nothing, and going on would loop forever.
      if (++misses > remaining) return false;  // no ear left: rounding trouble
    }
  }
  // The last three vertices are the final triangle and need no ear test. With n = 3 the loop is
  // skipped and this is the only one.
  tris.insert(tris.end(), {prev[cur], cur, next[cur]});

  // Output vertices match p one to one, so the ring indices serve directly as triangle indices.
  // Each source names the same point twice with t = 0, which means no blending.
  out.vertices.reserve(n);
  out.sources.reserve(n);
  for (const DPoint& q : p) {
    out.vertices.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
    out.sources.push_back({q.src, q.src, 0.0f});
  }
  out.indices = std::move(tris);
  return true;
}

// --- Slab decomposition ----------------------------------------------------------

struct SlabEdge {
  DPoint top, bottom;  // top.y < bottom.y
  int winding = 0;     // +1 when the outline runs down this edge
  // The edge in outline order, for carrying colours onto new vertices.
  DPoint from, to;
};

// At or beyond an end it returns the stored x unrounded, so edges that share a vertex agree on it
// exactly. Between ends it interpolates: top (0,0), bottom (10,4) at y = 1 gives 10 * 0.25 = 2.5.
// The division is by a positive height, since level edges are not stored.
double edge_x_at(const SlabEdge& e, double y) {
  if (y <= e.top.y) return e.top.x;
  if (y >= e.bottom.y) return e.bottom.x;
  return e.top.x + (e.bottom.x - e.top.x) * ((y - e.top.y) / (e.bottom.y - e.top.y));
}

void slab_decompose(const std::vector<DPoint>& p, FillRule rule, Triangulation& out) {
  const std::size_t n = p.size();
  std::vector<SlabEdge> edges;
  edges.reserve(n);
  std::vector<double> ys;
  ys.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    const DPoint& a = p[i];
    const DPoint& b = p[(i + 1) % n];
    // Recorded before the level-edge skip: each point starts one edge, so this puts every vertex
    // height in the list and no edge can begin or end inside a slab.
    ys.push_back(a.y);
    if (a.y == b.y) continue;  // level edges bound no slab
    SlabEdge e;
    e.from = a;
    e.to = b;
    e.winding = a.y < b.y ? 1 : -1;
    e.top = a.y < b.y ? a : b;
    e.bottom = a.y < b.y ? b : a;
    edges.push_back(e);
  }
  // Crossing heights.
  for (std::size_t i = 0; i < edges.size(); ++i) {
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      const SlabEdge& e = edges[i];
      const SlabEdge& f = edges[j];
      // The edges share no height range, or meet at a single height that is already in the list.
      if (e.bottom.y <= f.top.y || f.bottom.y <= e.top.y) continue;
      const double rx = e.bottom.x - e.top.x, ry = e.bottom.y - e.top.y;
      const double sx = f.bottom.x - f.top.x, sy = f.bottom.y - f.top.y;
      const double denom = rx * sy - ry * sx;
      if (denom == 0.0) continue;  // parallel: end heights already split them
      const double qx = f.top.x - e.top.x, qy = f.top.y - e.top.y;
      // Solves e.top + t*r = f.top + u*s. For (0,0)-(4,4) and (4,0)-(0,4), denom is 32 and both t
      // and u are 16/32 = 0.5, so the crossing height is 0 + 0.5*4 = 2.
      const double t = (qx * sy - qy * sx) / denom;
      const double u = (qx * ry - qy * rx) / denom;
      // Strict bounds suffice, because a meeting at an end point happens at a vertex height that
      // was pushed above.
      if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0) ys.push_back(e.top.y + t * ry);
    }
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  // Vertices are shared between slabs: one per (edge, height).
  std::unordered_map<std::uint64_t, std::uint32_t> vertex_of;
  auto vertex_at = [&](std::size_t edge, std::size_t yi) {
    // Unique because yi is below ys.size(): with 5 heights, edge 2 at height 3 has key 13. Two
    // edges meeting in a point still get a vertex each, as their colours come from different
    // sources.
    const std::uint64_t key = static_cast<std::uint64_t>(edge) * ys.size() + yi;
    auto it = vertex_of.find(key);
    if (it != vertex_of.end()) return it->second;
    const SlabEdge& e = edges[edge];
    const double y = ys[yi];
    const double x = edge_x_at(e, y);
    // Measured in outline direction, not top to bottom, because the source pair is from and to. On
    // an edge running up from y = 4 to y = 0, the height y = 1 gives (1 - 4) / (0 - 4) = 0.75.
    const double t = std::clamp((y - e.from.y) / (e.to.y - e.from.y), 0.0, 1.0);
    const auto index = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back({static_cast<float>(x), static_cast<float>(y)});
    out.sources.push_back({e.from.src, e.to.src, static_cast<float>(t)});
    vertex_of.emplace(key, index);
    return index;
  };

  struct Crossing {
    double x_mid;
    double x_top;
    double x_bottom;
    std::size_t edge;
  };
  std::vector<Crossing> active;
  for (std::size_t yi = 0; yi + 1 < ys.size(); ++yi) {
    const double y0 = ys[yi], y1 = ys[yi + 1];
    const double ym = 0.5 * (y0 + y1);
    active.clear();
    for (std::size_t k = 0; k < edges.size(); ++k) {
      const SlabEdge& e = edges[k];
      // An edge counts only if it spans the whole slab. With the vertex heights in ys, an edge
      // either does so or stays outside it.
      if (e.top.y <= y0 && e.bottom.y >= y1) active.push_back({edge_x_at(e, ym), edge_x_at(e, y0), edge_x_at(e, y1), k});
    }
    // Sorted by x at mid-height, because edges may meet in a point at the top or bottom of the
    // slab and tie there.
    std::sort(active.begin(), active.end(), [](const Crossing& a, const Crossing& b) { return a.x_mid < b.x_mid; });
    int winding = 0;
    std::size_t left = 0;
    for (std::size_t k = 0; k < active.size(); ++k) {
      const bool was_in = winding_fills(winding, rule);
      winding += edges[active[k].edge].winding;
      const bool is_in = winding_fills(winding, rule);
      if (!was_in && is_in) left = k;
      // A span closes only when the fill ends. For windings +1, +1, -1, -1 the sum runs 1, 2, 1,
      // 0: NonZero gives one span from the first edge to the last, while the other rule gives two,
      // first to second and third to fourth.
      if (!was_in || is_in) continue;
      const Crossing& l = active[left];
      const Crossing& r = active[k];
      const bool top_open = r.x_top > l.x_top;
      const bool bottom_open = r.x_bottom > l.x_bottom;
      // A side whose ends meet has no width, and its triangle is left out. A span closed at both
      // heights has no area and adds no vertices.
      if (!top_open && !bottom_open) continue;
      const std::uint32_t lt = vertex_at(l.edge, yi), lb = vertex_at(l.edge, yi + 1);
      const std::uint32_t rt = vertex_at(r.edge, yi), rb = vertex_at(r.edge, yi + 1);
      if (top_open) out.indices.insert(out.indices.end(), {lt, rt, rb});
      if (bottom_open) out.indices.insert(out.indices.end(), {lt, rb, lb});
    }
  }
}

}  // namespace

// --- Polygons ---------------------------------------------------------------------

Triangulation triangulate_polygon(std::span<const Vec2> points, FillRule rule) {
  Triangulation out;
  const std::vector<DPoint> outline = clean_outline(points);
  if (outline.size() < 3) return out;
  // The fill rule plays no part for a simple outline: the winding inside is +1 or -1, which both
  // rules fill.
  if (!outline_self_intersects(outline) && ear_clip(outline, out)) return out;
  out = {};
  slab_decompose(outline, rule, out);
  return out;
}

// The shoelace sum keeps its sign: with y down, clockwise on screen is positive. The square (0,0),
// (2,0), (2,2), (0,2) sums to 8 and returns 4. Where an outline crosses itself, parts wound in
// opposite directions cancel, so a bow-tie can return 0.
float polygon_area(std::span<const Vec2> points) {
  if (points.size() < 3) return 0.0f;
  double sum = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i];
    const Vec2 b = points[(i + 1) % points.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return static_cast<float>(sum * 0.5);
}

// Sums the winding of the edges that cross a ray from the point toward larger x, then lets the
// fill rule decide, as the slab path does for its spans.
bool point_in_polygon(Vec2 point, std::span<const Vec2> points, FillRule rule) {
  const std::size_t n = points.size();
  if (n < 3) return false;
  const DPoint q{point.x, point.y, 0};
  int winding = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const DPoint a{points[i].x, points[i].y, 0};
    const DPoint b{points[(i + 1) % n].x, points[(i + 1) % n].y, 0};
    const double side = cross3(a, b, q);
    // A point exactly on an edge is inside whatever the rule. Checking this first matters, because
    // the counting below cannot place such a point on either side.
    if (side == 0.0 && on_segment(a, b, q)) return true;
    // The height test is half-open: an edge includes its upper end and leaves out its lower one. A
    // ray through a shared vertex is therefore not counted twice, and level edges count nothing.
    if (a.y <= q.y) {
      if (b.y > q.y && side > 0.0) ++winding;
    } else if (b.y <= q.y && side < 0.0) {
      --winding;
    }
  }
  return winding_fills(winding, rule);
}

// Cleaning comes first, so repeated points and fold-back spikes are not reported as crossings. An
// outline that cleans away to nothing returns false.
bool polygon_self_intersects(std::span<const Vec2> points) {
  const std::vector<DPoint> outline = clean_outline(points);
  return outline_self_intersects(outline);
}

namespace {

// Shared by both add_polygon overloads. color_at is called with indices into the caller's
// `points`, which survive cleaning through the sources, so colours and uvs still belong to the
// right corners.
template <typename ColorAt>
void emit_polygon(Mesh& mesh, std::span<const Vec2> points, ColorAt color_at, std::span<const Vec2> uvs,
                  TextureId texture, const Material& material) {
  const Triangulation tri = triangulate_polygon(points);
  // Leaves before mesh.begin, so a degenerate outline does not touch the mesh.
  if (tri.indices.empty()) return;
  // Uvs whose count does not match the points are ignored as a whole, since indexing them could
  // run past their end.
  const bool has_uvs = uvs.size() == points.size();
  const std::uint32_t base = mesh.begin(texture, material);
  mesh.vertices.reserve(mesh.vertices.size() + tri.vertices.size());
  for (std::size_t i = 0; i < tri.vertices.size(); ++i) {
    const Triangulation::Source& s = tri.sources[i];
    // With t = 0 the corner's own colour is used unblended, which holds for each vertex made by
    // ear clipping. Slab vertices part-way along an edge blend its two ends.
    const Color c = s.t == 0.0f ? color_at(s.from) : color_at(s.from).lerp(color_at(s.to), s.t);
    Vec2 uv;
    if (has_uvs) uv = uvs[s.from] + (uvs[s.to] - uvs[s.from]) * s.t;
    mesh.add_vertex(tri.vertices[i], c, uv);
  }
  for (std::size_t i = 0; i + 2 < tri.indices.size(); i += 3) {
    mesh.add_triangle(base + tri.indices[i], base + tri.indices[i + 1], base + tri.indices[i + 2]);
  }
}

}  // namespace

void add_polygon(Mesh& mesh, std::span<const Vec2> points, Color color, std::span<const Vec2> uvs, TextureId texture,
                 const Material& material) {
  emit_polygon(mesh, points, [&](std::uint32_t) { return color; }, uvs, texture, material);
}

void add_polygon(Mesh& mesh, std::span<const Vec2> points, std::span<const Color> colors, std::span<const Vec2> uvs,
                 TextureId texture, const Material& material) {
  // A colour list of the wrong length is not indexed per point. The whole polygon takes the first
  // colour, or a default Color when the list is empty.
  if (colors.size() != points.size()) {
    add_polygon(mesh, points, colors.empty() ? Color{} : colors[0], uvs, texture, material);
    return;
  }
  emit_polygon(mesh, points, [&](std::uint32_t i) { return colors[i]; }, uvs, texture, material);
}

// --- Lines --------------------------------------------------------------------------

namespace {

constexpr float kFeather = 1.0f;  // px of fade on antialiased edges

// The vertices where a line crosses one of its points: left and right of the
// centre, plus the fade vertices beyond them when antialiased.
struct LineRow {
  std::uint32_t left = 0, right = 0, left_fade = 0, right_fade = 0;
};

// Corners go around the outline in order; the quad is split along the diagonal a-c.
void quad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  mesh.add_triangle(a, b, c);
  mesh.add_triangle(a, c, d);
}

// Builds a row of vertices at each point, then joins the rows with one quad per segment. row_in is
// where the arriving segment ends and row_out where the leaving one starts: the same row at a
// mitred corner, two different ones at a bevel.
template <typename ColorAt>
void emit_polyline(Mesh& mesh, std::span<const Vec2> points, float width, ColorAt color_at, bool closed, bool aa) {
  // Distinct consecutive points, by index into `points`.
  std::vector<std::uint32_t> idx;
  idx.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // A repeated point would make a segment of length zero, which has no direction to normalise
    // below.
    if (!idx.empty() && points[idx.back()] == p) continue;
    idx.push_back(static_cast<std::uint32_t>(i));
  }
  // A closed line whose caller repeats the first point at the end would get a zero-length closing
  // segment. One pop is enough, because consecutive points are already distinct.
  if (closed && idx.size() > 1 && points[idx.front()] == points[idx.back()]) idx.pop_back();
  const std::size_t n = idx.size();
  if (n < 2) return;
  if (n == 2) closed = false;  // there and back again is the same segment

  // A width that is zero, negative or not finite draws as 1.
  const float hw = (width > 0.0f && std::isfinite(width) ? width : 1.0f) * 0.5f;
  const std::size_t seg_count = closed ? n : n - 1;
  std::vector<Vec2> dir(seg_count), nrm(seg_count);
  for (std::size_t s = 0; s < seg_count; ++s) {
    dir[s] = (points[idx[(s + 1) % n]] - points[idx[s]]).normalized();
    // For a line running right, (1,0) becomes (0,1). The row's "left" vertex, at p plus this
    // offset, is thus the lower one on a screen with y down.
    nrm[s] = {-dir[s].y, dir[s].x};
  }

  mesh.begin(kWhiteTexture);
  std::vector<LineRow> row_in(n), row_out(n);
  auto make_row = [&](Vec2 p, Color c, Vec2 offset, Vec2 fade_offset) {
    LineRow r;
    r.left = mesh.add_vertex(p + offset, c);
    r.right = mesh.add_vertex(p - offset, c);
    if (aa) {
      r.left_fade = mesh.add_vertex(p + fade_offset, c.with_alpha(0.0f));
      r.right_fade = mesh.add_vertex(p - fade_offset, c.with_alpha(0.0f));
    }
    return r;
  };

  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p = points[idx[i]];
    const Color c = color_at(idx[i]);
    const bool has_in = closed || i > 0;
    const bool has_out = closed || i + 1 < n;
    if (!has_in || !has_out) {  // open end: square cut
      // An open end has a single segment to square off against: the first for the start point, the
      // last for the end point.
      const Vec2 nv = has_out ? nrm[i] : nrm[seg_count - 1];
      row_in[i] = row_out[i] = make_row(p, c, nv * hw, nv * (hw + kFeather));
      continue;
    }
    // Segment i starts at point i, so the one before arrives there. On a closed line of 4 points,
    // point 0 has segment 3 coming in and segment 0 going out.
    const std::size_t s_in = (i + seg_count - 1) % seg_count, s_out = i % seg_count;
    const Vec2 n0 = nrm[s_in], n1 = nrm[s_out];
    const Vec2 sum = n0 + n1;
    const float sum_len = sum.length();
    // At a near-complete reversal the two normals cancel and their sum has no usable direction, so
    // the code goes on to the bevel.
    if (sum_len > 1e-4f) {
      const Vec2 m = sum / sum_len;
      // Lengthens the offset along the bisector so both segments keep their full width. At a right
      // angle m.dot(n0) is about 0.707 and the scale 1.414, so a half width of 2 reaches 2.83.
      // Sharp turns make this grow without bound, hence the limit.
      const float scale = 1.0f / m.dot(n0);
      if (scale <= kMiterLimit) {
        row_in[i] = row_out[i] = make_row(p, c, m * (hw * scale), m * ((hw + kFeather) * scale));
        continue;
      }
    }
    // Bevel: each segment keeps its own square end here, and a triangle fills
    // the notch on the outside of the turn.
    row_in[i] = make_row(p, c, n0 * hw, n0 * (hw + kFeather));
    row_out[i] = make_row(p, c, n1 * hw, n1 * (hw + kFeather));
    const float turn = dir[s_out].dot(n0);
    if (turn == 0.0f) continue;  // a full reversal leaves no notch
    const std::uint32_t centre = mesh.add_vertex(p, c);
    if (turn > 0.0f) {  // turning toward the left side: the notch is on the right
      mesh.add_triangle(centre, row_in[i].right, row_out[i].right);
      if (aa) quad(mesh, row_in[i].right, row_in[i].right_fade, row_out[i].right_fade, row_out[i].right);
    } else {
      mesh.add_triangle(centre, row_out[i].left, row_in[i].left);
      if (aa) quad(mesh, row_out[i].left, row_out[i].left_fade, row_in[i].left_fade, row_in[i].left);
    }
  }

  for (std::size_t s = 0; s < seg_count; ++s) {
    const LineRow& a = row_out[s];
    // The modulo joins the last segment of a closed line back to row 0. Using row_out at the start
    // and row_in at the end keeps each segment square at a bevel.
    const LineRow& b = row_in[(s + 1) % n];
    quad(mesh, a.left, b.left, b.right, a.right);
    if (aa) {
      quad(mesh, a.left_fade, b.left_fade, b.left, a.left);
      quad(mesh, a.right, b.right, b.right_fade, a.right_fade);
    }
  }

  if (aa && !closed) {  // fade past both open ends
    auto cap = [&](const LineRow& r, Vec2 outward) {
      const Vec2 o = outward * kFeather;
      auto faded = [&](std::uint32_t v) {
        // A copy, not a reference: add_vertex grows mesh.vertices, which may move its elements.
        const MeshVertex mv = mesh.vertices[v];
        return mesh.add_vertex(mv.pos + o, mv.color.with_alpha(0.0f));
      };
      const std::uint32_t lf = faded(r.left_fade), l = faded(r.left), rr = faded(r.right), rf = faded(r.right_fade);
      quad(mesh, r.left, l, rr, r.right);
      quad(mesh, r.left_fade, lf, l, r.left);
      quad(mesh, r.right, rr, rf, r.right_fade);
    };
    cap(row_in[0], -dir[0]);
    cap(row_out[n - 1], dir[seg_count - 1]);
  }
}

}  // namespace

void add_polyline(Mesh& mesh, std::span<const Vec2> points, float width, Color color, bool closed, bool antialiased) {
  emit_polyline(mesh, points, width, [&](std::uint32_t) { return color; }, closed, antialiased);
}

void add_polyline(Mesh& mesh, std::span<const Vec2> points, float width, std::span<const Color> colors, bool closed,
                  bool antialiased) {
  if (colors.size() != points.size()) {
    add_polyline(mesh, points, width, colors.empty() ? Color{} : colors[0], closed, antialiased);
    return;
  }
  emit_polyline(mesh, points, width, [&](std::uint32_t i) { return colors[i]; }, closed, antialiased);
}

// --- Simple shapes --------------------------------------------------------------------

void add_rect(Mesh& mesh, const Rect2& rect, Color color) {
  add_texture_rect(mesh, rect, kWhiteTexture, {0.0f, 0.0f, 1.0f, 1.0f}, color);
}

void add_texture_rect(Mesh& mesh, const Rect2& rect, TextureId texture, const Rect2& uv, Color modulate) {
  const std::uint32_t base = mesh.begin(texture);
  const Vec2 a = rect.position, b = rect.end();
  const Vec2 ua = uv.position, ub = uv.end();
  mesh.add_vertex(a, modulate, ua);
  mesh.add_vertex({b.x, a.y}, modulate, {ub.x, ua.y});
  mesh.add_vertex(b, modulate, ub);
  mesh.add_vertex({a.x, b.y}, modulate, {ua.x, ub.y});
  quad(mesh, base, base + 1, base + 2, base + 3);
}

// Picks the angle at which a chord strays 0.25 px from the true arc, from radius * (1 - cos(step /
// 2)) = 0.25. For radius 100, step = 2 * acos(0.9975), about 0.1415, and 2 pi / step = 44.4 rounds
// up to 45.
int auto_circle_segments(float radius) {
  constexpr float kMaxChordError = 0.25f;  // px
  constexpr int kMinSegments = 8;
  constexpr int kMaxSegments = 256;
  // Written as a negation so NaN lands here too. Past this test the acos argument lies between 0
  // and 1.
  if (!(radius > kMaxChordError)) return kMinSegments;
  const float step = 2.0f * std::acos(1.0f - kMaxChordError / radius);
  const int n = static_cast<int>(std::ceil(2.0f * std::numbers::pi_v<float> / step));
  return std::clamp(n, kMinSegments, kMaxSegments);
}

void add_circle(Mesh& mesh, Vec2 center, float radius, Color color, int segments) {
  add_ring(mesh, center, 0.0f, radius, color, segments);
}

void add_arc(Mesh& mesh, Vec2 center, float radius, float start, float end, float width, Color color, int segments,
             bool antialiased) {
  constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
  if (!(radius > 0.0f) || !std::isfinite(start) || !std::isfinite(end)) return;
  const float sweep = end - start;
  const bool full = std::fabs(sweep) >= kTurn;
  if (segments <= 0) {
    // An arc takes its share of the full circle's segments: a quarter turn at radius 100 gives 45
    // * 0.25 = 11.25, so 12.
    const float fraction = full ? 1.0f : std::fabs(sweep) / kTurn;
    segments = std::max(2, static_cast<int>(std::ceil(static_cast<float>(auto_circle_segments(radius)) * fraction)));
  }
  segments = std::min(segments, 4096);
  std::vector<Vec2> pts;
  // A full circle is drawn closed, so its last point must not repeat the first. An open arc needs
  // one more point than it has segments.
  const int count = full ? segments : segments + 1;
  pts.reserve(static_cast<std::size_t>(count));
  const float step = (full ? kTurn : sweep) / static_cast<float>(segments);
  for (int i = 0; i < count; ++i) {
    const float a = start + step * static_cast<float>(i);
    pts.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  add_polyline(mesh, pts, width, color, full, antialiased);
}

void add_ring(Mesh& mesh, Vec2 center, float inner_radius, float outer_radius, Color color, int segments) {
  inner_radius = std::max(0.0f, inner_radius);
  // Rejects an empty ring, and a NaN outer radius as well, since any comparison with NaN is false.
  if (!(outer_radius > inner_radius)) return;
  if (segments <= 0) segments = auto_circle_segments(outer_radius);
  segments = std::clamp(segments, 3, 4096);
  const auto segs = static_cast<std::uint32_t>(segments);
  const std::uint32_t base = mesh.begin(kWhiteTexture);
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
  // A solid disc is a fan around one centre vertex. The ring path would stack all its inner
  // vertices on the centre and give half its triangles no area.
  if (inner_radius == 0.0f) {
    mesh.add_vertex(center, color);
    for (std::uint32_t i = 0; i < segs; ++i) {
      const float a = step * static_cast<float>(i);
      mesh.add_vertex(center + Vec2{std::cos(a), std::sin(a)} * outer_radius, color);
    }
    for (std::uint32_t i = 0; i < segs; ++i) mesh.add_triangle(base, base + 1 + i, base + 1 + (i + 1) % segs);
    return;
  }
  for (std::uint32_t i = 0; i < segs; ++i) {
    const float a = step * static_cast<float>(i);
    const Vec2 u{std::cos(a), std::sin(a)};
    mesh.add_vertex(center + u * outer_radius, color);
    mesh.add_vertex(center + u * inner_radius, color);
  }
  for (std::uint32_t i = 0; i < segs; ++i) {
    // Vertices alternate outer, inner, so step i owns 2i and 2i + 1. With 8 segments, the last
    // quad wraps round to use 14, 0, 1, 15.
    const std::uint32_t j = (i + 1) % segs;
    quad(mesh, base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i + 1);
  }
}

// --- Style boxes ------------------------------------------------------------------------

namespace {

// Corners in drawing order: top-left, top-right, bottom-right, bottom-left
// (clockwise on screen).
struct CornerSet {
  Vec2 radius[4];  // per-axis radii, so inner border corners can be elliptical
  int points[4] = {1, 1, 1, 1};
};

// Clockwise outline of a rounded rectangle; each corner gets exactly
// corners.points[k] points so outlines built alike pair up vertex by vertex.
void rounded_outline(std::vector<Vec2>& out, const Rect2& r, const CornerSet& corners) {
  out.clear();
  const float half_pi = 0.5f * std::numbers::pi_v<float>;
  const Vec2 a = r.position, b = r.end();
  for (int k = 0; k < 4; ++k) {
    const Vec2 rad = corners.radius[k];
    Vec2 centre;
    switch (k) {
      case 0: centre = {a.x + rad.x, a.y + rad.y}; break;
      case 1: centre = {b.x - rad.x, a.y + rad.y}; break;
      case 2: centre = {b.x - rad.x, b.y - rad.y}; break;
      default: centre = {a.x + rad.x, b.y - rad.y}; break;
    }
    // Starting angles (y down): left, up, right, down.
    const float start = half_pi * static_cast<float>(k + 2);
    const int count = corners.points[k];
    for (int j = 0; j < count; ++j) {
      // A corner with one point has no arc to divide. Such corners have radius 0 here, so the
      // angle does not matter and the point is the corner itself.
      const float t = count > 1 ? static_cast<float>(j) / static_cast<float>(count - 1) : 0.5f;
      const float ang = start + half_pi * t;
      out.push_back({centre.x + std::cos(ang) * rad.x, centre.y + std::sin(ang) * rad.y});
    }
  }
}

// Quads between two outlines of the same point count; colours per outline point.
void outline_band(Mesh& mesh, const std::vector<Vec2>& outer, const std::vector<Color>& outer_colors,
                  const std::vector<Vec2>& inner, const std::vector<Color>& inner_colors) {
  const std::uint32_t base = mesh.begin(kWhiteTexture);
  // The outer outline sets the count for all four lists. Each must hold at least that many
  // entries, with matching points at equal indices, or the band twists or reads past an end.
  const auto n = static_cast<std::uint32_t>(outer.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    mesh.add_vertex(outer[i], outer_colors[i]);
    mesh.add_vertex(inner[i], inner_colors[i]);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t j = (i + 1) % n;
    quad(mesh, base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i + 1);
  }
}

// A rounded rectangle is convex: a fan from its middle fills it.
void outline_fill(Mesh& mesh, const std::vector<Vec2>& outline, Vec2 middle, Color color) {
  const std::uint32_t base = mesh.begin(kWhiteTexture);
  mesh.add_vertex(middle, color);
  const auto n = static_cast<std::uint32_t>(outline.size());
  for (const Vec2& p : outline) mesh.add_vertex(p, color);
  for (std::uint32_t i = 0; i < n; ++i) mesh.add_triangle(base, base + 1 + i, base + 1 + (i + 1) % n);
}

// Negative amounts shrink the rectangle. Growing (10, 10, 100, 50) by 2, 3, 4, 5 gives position
// (8, 7) and size (106, 58).
Rect2 grow(const Rect2& r, float left, float top, float right, float bottom) {
  return {r.position.x - left, r.position.y - top, r.size.x + left + right, r.size.y + top + bottom};
}

}  // namespace

Rect2 style_box_content_rect(const Rect2& rect, const StyleBoxFlat& s) {
  Rect2 r = grow(rect, -s.margin_left, -s.margin_top, -s.margin_right, -s.margin_bottom);
  // Margins wider than the box leave a size of zero instead of a negative one; the position still
  // moves in by the left and top margins.
  r.size.x = std::max(0.0f, r.size.x);
  r.size.y = std::max(0.0f, r.size.y);
  return r;
}

Rect2 style_box_draw_rect(const Rect2& rect, const StyleBoxFlat& s) {
  return grow(rect, s.expand_left, s.expand_top, s.expand_right, s.expand_bottom);
}

// Emits back to front: shadow, background, border, then the antialiasing fringe. Later triangles
// are meant to cover earlier ones, so the order must stay.
void add_style_box(Mesh& mesh, const Rect2& rect, const StyleBoxFlat& s) {
  const Rect2 r = style_box_draw_rect(rect, s);
  const float w = r.size.x, h = r.size.y;
  if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h)) return;

  // Radii that do not fit a side shrink together.
  float rad[4] = {std::max(0.0f, s.corner_tl), std::max(0.0f, s.corner_tr), std::max(0.0f, s.corner_br),
                  std::max(0.0f, s.corner_bl)};
  float fit = 1.0f;
  for (int k = 0; k < 4; ++k) {
    const float both = rad[k] + rad[(k + 1) % 4];  // the two corners of side k (top, right, bottom, left)
    const float length = k % 2 == 0 ? w : h;
    // The tightest side sets one factor for all four radii. With a 100 by 40 box and radii of 30,
    // the right side needs 60 of 40, so fit is 0.667 and each radius becomes 20.
    if (both > length) fit = std::min(fit, length / both);
  }
  for (float& v : rad) v *= fit;

  // Borders that overlap shrink too.
  float bl = std::max(0.0f, s.border_left), bt = std::max(0.0f, s.border_top);
  float br = std::max(0.0f, s.border_right), bb = std::max(0.0f, s.border_bottom);
  if (bl + br > w) {
    // The two borders keep their proportion and meet exactly: with w = 10, left 8 and right 12
    // become 4 and 6. The vertical pair below works the same way.
    const float k = w / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bt + bb > h) {
    const float k = h / (bt + bb);
    bt *= k;
    bb *= k;
  }
  // A fully transparent border counts as none, so the background then fills the box out to its
  // outer edge.
  const bool has_border = (bl > 0.0f || bt > 0.0f || br > 0.0f || bb > 0.0f) && s.border_color.a > 0.0f;
  const bool has_center = s.draw_center && s.bg.a > 0.0f;
  const int detail = std::clamp(s.corner_detail, 1, 64);

  CornerSet outer;
  for (int k = 0; k < 4; ++k) {
    outer.radius[k] = {rad[k], rad[k]};
    // A rounded corner of `detail` segments needs one more point than that; a square corner needs
    // just one.
    outer.points[k] = rad[k] > 0.0f ? detail + 1 : 1;
  }
  std::vector<Vec2> outer_pts, other_pts;
  std::vector<Color> colors_a, colors_b;

  // Shadow: the box's shape at full shadow colour, fading out over shadow_size.
  if (s.shadow_size > 0.0f && s.shadow_color.a > 0.0f && std::isfinite(s.shadow_size)) {
    CornerSet grown;
    for (int k = 0; k < 4; ++k) {
      grown.radius[k] = {rad[k] + s.shadow_size, rad[k] + s.shadow_size};
      grown.points[k] = detail + 1;
    }
    CornerSet base = outer;
    // The grown outline rounds even square corners, so the shadow's own outline needs detail + 1
    // points at each corner too. At a square corner they all coincide, and the band fans out from
    // there.
    for (int& p : base.points) p = detail + 1;
    const Rect2 sr{r.position + s.shadow_offset, r.size};
    rounded_outline(other_pts, sr, base);
    outline_fill(mesh, other_pts, sr.center(), s.shadow_color);
    rounded_outline(outer_pts, grow(sr, s.shadow_size, s.shadow_size, s.shadow_size, s.shadow_size), grown);
    colors_a.assign(outer_pts.size(), s.shadow_color.with_alpha(0.0f));
    colors_b.assign(other_pts.size(), s.shadow_color);
    outline_band(mesh, outer_pts, colors_a, other_pts, colors_b);
  }

  // Refills outer_pts, which the shadow may have used for its own outline.
  rounded_outline(outer_pts, r, outer);
  if (has_border) {
    CornerSet inner = outer;
    // Each axis loses the width of the border it meets: radius 12 with a left border of 4 and a
    // top border of 8 leaves an 8 by 4 ellipse. A border wider than the radius gives a square
    // inner corner, but points keeps its count so the band still pairs up.
    inner.radius[0] = {std::max(0.0f, rad[0] - bl), std::max(0.0f, rad[0] - bt)};
    inner.radius[1] = {std::max(0.0f, rad[1] - br), std::max(0.0f, rad[1] - bt)};
    inner.radius[2] = {std::max(0.0f, rad[2] - br), std::max(0.0f, rad[2] - bb)};
    inner.radius[3] = {std::max(0.0f, rad[3] - bl), std::max(0.0f, rad[3] - bb)};
    const Rect2 ir = grow(r, -bl, -bt, -br, -bb);
    rounded_outline(other_pts, ir, inner);
    // Filled only inside the border, so the background does not show through a translucent border
    // colour.
    if (has_center) outline_fill(mesh, other_pts, ir.center(), s.bg);
    colors_a.assign(outer_pts.size(), s.border_color);
    outline_band(mesh, outer_pts, colors_a, other_pts, colors_a);
  } else if (has_center) {
    outline_fill(mesh, outer_pts, r.center(), s.bg);
  }

  if (s.anti_aliased && (has_border || has_center)) {
    // Each outer point fades in the colour of the sides it touches: border
    // where either side has one, background otherwise.
    const float side_width[4] = {bt, br, bb, bl};  // side after corner k
    const Color none = s.bg.with_alpha(0.0f);
    colors_a.clear();
    for (int k = 0; k < 4; ++k) {
      // Corner k lies between side k and the side before it, (k + 3) % 4: the top-left corner, k =
      // 0, touches top (0) and left (3).
      const bool bordered = has_border && (side_width[k] > 0.0f || side_width[(k + 3) % 4] > 0.0f);
      // Without a centre, a corner between two sides that have no border stays transparent, so no
      // fringe appears around an undrawn edge.
      const Color c = bordered ? s.border_color : (has_center ? s.bg : none);
      colors_a.insert(colors_a.end(), static_cast<std::size_t>(outer.points[k]), c);
    }
    CornerSet fade = outer;
    for (int k = 0; k < 4; ++k) {
      // Square corners keep radius 0. They have a single point, and a radius would pull it inward
      // from the corner of the grown box.
      if (rad[k] > 0.0f) fade.radius[k] = {rad[k] + kFeather, rad[k] + kFeather};
    }
    rounded_outline(other_pts, grow(r, kFeather, kFeather, kFeather, kFeather), fade);
    colors_b.resize(colors_a.size());
    // The outer ring takes the same colours at alpha 0, so the edge fades out without shifting
    // hue.
    for (std::size_t i = 0; i < colors_a.size(); ++i) colors_b[i] = colors_a[i].with_alpha(0.0f);
    outline_band(mesh, other_pts, colors_b, outer_pts, colors_a);
  }
}

}  // namespace plat
