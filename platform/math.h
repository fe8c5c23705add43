// Small value types shared by every layer: 2D points and vectors, colours,
// rectangles and affine transforms. Parts are 32-bit floats on purpose: the
// game's positions and colours are single precision, its other reals double.
#pragma once

#include <algorithm>
#include <cmath>

namespace plat {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float length_squared() const { return x * x + y * y; }
  float distance_to(Vec2 o) const { return (*this - o).length(); }
  Vec2 normalized() const {
    const float len = length();
    return len > 0.0f ? Vec2{x / len, y / len} : Vec2{};
  }
  Vec2 rotated(float radians) const {
    const float c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
};

inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;

  // X + (Y - X) * t on all four components.
  constexpr Color lerp(const Color& to, float t) const {
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
  }
  // Moves r, g and b a fraction t toward 1; alpha kept.
  constexpr Color lightened(float t) const {
    return {r + (1.0f - r) * t, g + (1.0f - g) * t, b + (1.0f - b) * t, a};
  }
  // Scales r, g and b by 1 - t; alpha kept.
  constexpr Color darkened(float t) const { return {r * (1.0f - t), g * (1.0f - t), b * (1.0f - t), a}; }
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
};

struct Rect2 {
  Vec2 position;
  Vec2 size;

  constexpr Rect2() = default;
  constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
  constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

  constexpr Vec2 end() const { return position + size; }
  constexpr Vec2 center() const { return position + size * 0.5f; }
  constexpr bool has_point(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  constexpr bool intersects(const Rect2& o) const {
    return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
           position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
  }
  constexpr bool operator==(const Rect2&) const = default;
};

// Affine 2D transform: columns x and y are the basis, origin the translation.
// Applying it: p' = x * p.x + y * p.y + origin.
struct Transform2D {
  Vec2 x{1.0f, 0.0f};
  Vec2 y{0.0f, 1.0f};
  Vec2 origin{};

  static Transform2D make(Vec2 position, float rotation, Vec2 scale) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    Transform2D t;
    t.x = Vec2{c, s} * scale.x;
    t.y = Vec2{-s, c} * scale.y;
    t.origin = position;
    return t;
  }
  static constexpr Transform2D translation(Vec2 offset) {
    Transform2D t;
    t.origin = offset;
    return t;
  }
  static constexpr Transform2D scaling(Vec2 s) {
    Transform2D t;
    t.x = {s.x, 0.0f};
    t.y = {0.0f, s.y};
    return t;
  }

  constexpr Vec2 xform(Vec2 p) const { return {x.x * p.x + y.x * p.y + origin.x, x.y * p.x + y.y * p.y + origin.y}; }
  constexpr Vec2 basis_xform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
  // this * o: applies o first, then this.
  constexpr Transform2D operator*(const Transform2D& o) const {
    Transform2D t;
    t.x = basis_xform(o.x);
    t.y = basis_xform(o.y);
    t.origin = xform(o.origin);
    return t;
  }
  Transform2D affine_inverse() const {
    const float det = x.x * y.y - y.x * x.y;
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    Transform2D t;
    t.x = {y.y * inv, -x.y * inv};
    t.y = {-y.x * inv, x.x * inv};
    t.origin = t.basis_xform(-origin);
    return t;
  }
  constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace plat
