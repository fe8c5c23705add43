// Things that draw: canvas items, 2D nodes, screen-space layers and the camera.
//
// A CanvasItem records its drawing into a cached Mesh in local coordinates
// (virtual draw(), or a draw callback for custom passes) and records again only
// after queue_redraw(). Tint (modulate) multiplies down the tree; self_modulate
// tints only the item itself. Draw order within a layer: by z (relative to the
// parent's z unless z_as_relative is off), then tree order.
//
// Items outside any CanvasLayer are the world: they are seen through the
// current Camera2D. CanvasLayers draw in screen space by their layer index; the
// world counts as layer 0, so the HUD (layer 1 and up) is on top and a
// background layer (negative index) below.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/node.h"

namespace plat {

class CanvasItem : public Node {
 public:
  explicit CanvasItem(std::string name = "CanvasItem") : Node(std::move(name)) {}
  const char* type_name() const override { return "CanvasItem"; }
  CanvasItem* as_canvas_item() override { return this; }

  // The one way visibility changes; a subclass that must hear of it (a control
  // re-laying out its container) overrides visibility_changed.
  void set_visible(bool v);
  bool is_visible() const { return visible_; }
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  // Visible and every canvas ancestor visible (a hidden CanvasLayer hides its items).
  bool is_visible_in_tree() const;

  void set_modulate(Color c) { modulate_ = c; }
  Color modulate() const { return modulate_; }
  void set_self_modulate(Color c) { self_modulate_ = c; }
  Color self_modulate() const { return self_modulate_; }
  // Product of every ancestor's modulate and this one's (self_modulate excluded).
  Color inherited_modulate() const;

  void set_z_index(int z) { z_index_ = z; }
  int z_index() const { return z_index_; }
  void set_z_as_relative(bool r) { z_as_relative_ = r; }
  bool z_as_relative() const { return z_as_relative_; }
  int effective_z() const;

  // The item's transform relative to its parent canvas item.
  virtual Transform2D local_transform() const { return {}; }
  // Cheap kind tests for the walks that follow transforms and find controls.
  virtual class Node2D* as_node2d() { return nullptr; }
  virtual class Control* as_control() { return nullptr; }
  // Up to the canvas (world or layer) the item belongs to.
  Transform2D global_transform() const;

  void queue_redraw() { dirty_ = true; }
  bool needs_redraw() const { return dirty_; }
  // Custom drawing without subclassing: recorded after draw().
  void set_draw_callback(std::function<void(Mesh&)> fn) {
    draw_callback_ = std::move(fn);
    dirty_ = true;
  }
  // Re-records when needed and answers the cached mesh.
  const Mesh& mesh();

  // Children are clipped to this item's clip rectangle (in its local space).
  virtual bool clips_children() const { return false; }
  virtual Rect2 clip_rect_local() const { return {}; }

 protected:
  virtual void draw(Mesh& /*mesh*/) {}
  // After set_visible changed the item's own visibility.
  virtual void visibility_changed() {}

 private:
  Mesh mesh_;
  std::function<void(Mesh&)> draw_callback_;
  Color modulate_{1, 1, 1, 1};
  Color self_modulate_{1, 1, 1, 1};
  int z_index_ = 0;
  bool z_as_relative_ = true;
  bool visible_ = true;
  bool dirty_ = true;
};

// Global placement watch. The physics keeps each collision object's shapes in
// world space and places them again only after something under them moved. A
// Node2D is "placed" once the physics has read its global transform; any
// transform change marks the node and every Node2D below it unplaced again (down
// to the nodes already unplaced, and not into CanvasLayers), telling each
// through platform_transform_changed. An unplaced node has only unplaced Node2Ds
// below it, so the marking walk stops at the first one it meets. Only a Node2D's
// transform is watched: objects below any other kind of canvas item are placed
// afresh every time.
class Node2D : public CanvasItem {
 public:
  explicit Node2D(std::string name = "Node2D") : CanvasItem(std::move(name)) {}
  const char* type_name() const override { return "Node2D"; }
  Node2D* as_node2d() final { return this; }

  Vec2 position() const { return position_; }
  void set_position(Vec2 p) { position_ = p; transform_changed(); }
  float rotation() const { return rotation_; }  // radians
  void set_rotation(float r) { rotation_ = r; transform_changed(); }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 s) { scale_ = s; transform_changed(); }

  // Cached: the sine and cosine are taken only after a change. Final: the
  // placement watch relies on the setters above being the only inputs.
  Transform2D local_transform() const final {
    if (xf_dirty_) {
      xf_ = Transform2D::make(position_, rotation_, scale_);
      xf_dirty_ = false;
    }
    return xf_;
  }
  Vec2 global_position() const { return global_transform().origin; }
  void set_global_position(Vec2 p);

  // [Placement] see above.
  bool is_placed() const { return placed_; }
  // Marks this node and the Node2Ds above it placed; false when a canvas item
  // that is not a Node2D sits between it and its canvas (its moves go unseen).
  bool mark_placed() const;

 private:
  void transform_changed() {
    xf_dirty_ = true;
    if (placed_) unplace_subtree();
  }
  void unplace_subtree();
  static void unplace_below(Node* node);
  // Told once when the node goes from placed to unplaced.
  virtual void platform_transform_changed() {}

  Vec2 position_;
  float rotation_ = 0.0f;
  Vec2 scale_{1.0f, 1.0f};
  mutable Transform2D xf_;
  mutable bool xf_dirty_ = true;
  mutable bool placed_ = false;
};

// A screen-space layer: its items ignore the camera.
class CanvasLayer : public Node {
 public:
  explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1) : Node(std::move(name)), layer_(layer) {}
  const char* type_name() const override { return "CanvasLayer"; }
  CanvasLayer* as_canvas_layer() override { return this; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }
  bool is_visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }

 private:
  int layer_;
  bool visible_ = true;
  Vec2 offset_;
};

// The world's view: screen = (world - (position + offset)) * zoom + view / 2.
//
// A tree has at most one current camera (SceneTree::current_camera), and the
// world is seen through it; with none, the world is drawn as it is. A camera
// entering a tree that has none becomes current; make_current takes over from
// whichever camera was current. When the current camera leaves the tree or is
// switched off with set_current(false), the first camera in tree order that is
// not switched off takes over. A camera inside a CanvasLayer is not a world
// camera and is never current.
class Camera2D : public Node2D {
 public:
  explicit Camera2D(std::string name = "Camera2D") : Node2D(std::move(name)) {}
  const char* type_name() const override { return "Camera2D"; }
  Vec2 zoom() const { return zoom_; }
  void set_zoom(Vec2 z) { zoom_ = z; }
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }
  // Whether its tree sees the world through it (false outside a tree).
  bool is_current() const;
  // Takes over now, or, outside a tree, when it enters one.
  void make_current();
  // true: make_current. false: stops being current and is passed over until
  // make_current is called again.
  void set_current(bool current);
  // World to screen (reference view) for this camera.
  Transform2D view_transform() const;

 private:
  void platform_enter_tree() final;
  void platform_exit_tree() final;
  bool is_world_camera() const;  // not inside a CanvasLayer
  static Camera2D* first_to_take_over(Node* node, const Camera2D* leaving);
  void hand_over(SceneTree& tree);  // this camera stops being current

  Vec2 zoom_{1.0f, 1.0f};
  Vec2 offset_;
  bool switched_off_ = false;  // set_current(false): never picked to take over
  bool take_over_ = false;     // make_current outside a tree: takes over on entering
};

// A filled polygon; concave and self-intersecting outlines fill correctly.
class Polygon2D : public Node2D {
 public:
  explicit Polygon2D(std::string name = "Polygon2D") : Node2D(std::move(name)) {}
  const char* type_name() const override { return "Polygon2D"; }
  const std::vector<Vec2>& polygon() const { return polygon_; }
  void set_polygon(std::vector<Vec2> points) { polygon_ = std::move(points); queue_redraw(); }
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; queue_redraw(); }
  void set_vertex_colors(std::vector<Color> colors) { vertex_colors_ = std::move(colors); queue_redraw(); }
  const Material& material() const { return material_; }
  void set_material(const Material& m) { material_ = m; queue_redraw(); }
  // Only the parameter: cheap to change every frame.
  void set_material_param(float a, float b, float c, float d) {
    material_.param[0] = a; material_.param[1] = b; material_.param[2] = c; material_.param[3] = d;
    queue_redraw();
  }
  void set_texture(TextureId t) { texture_ = t; queue_redraw(); }
  TextureId texture() const { return texture_; }

 protected:
  // An untextured polygon with a shading program of its own hands the program
  // its points in its own coordinates as the texture coordinate (v_uv).
  void draw(Mesh& mesh) override;

 private:
  std::vector<Vec2> polygon_;
  std::vector<Color> vertex_colors_;
  Color color_{1, 1, 1, 1};
  Material material_;
  TextureId texture_ = kWhiteTexture;
};

// A polyline with width, optional closing, antialiasing and a colour gradient.
class Line2D : public Node2D {
 public:
  explicit Line2D(std::string name = "Line2D") : Node2D(std::move(name)) {}
  const char* type_name() const override { return "Line2D"; }
  const std::vector<Vec2>& points() const { return points_; }
  void set_points(std::vector<Vec2> p) { points_ = std::move(p); queue_redraw(); }
  void add_point(Vec2 p) { points_.push_back(p); queue_redraw(); }
  void clear_points() { points_.clear(); queue_redraw(); }
  float width() const { return width_; }
  void set_width(float w) { width_ = w; queue_redraw(); }
  Color default_color() const { return color_; }
  void set_default_color(Color c) { color_ = c; queue_redraw(); }
  // One colour per point (a gradient along the line); empty = default colour.
  void set_gradient(std::vector<Color> colors) { gradient_ = std::move(colors); queue_redraw(); }
  const std::vector<Color>& gradient() const { return gradient_; }
  void set_closed(bool c) { closed_ = c; queue_redraw(); }
  bool closed() const { return closed_; }
  void set_antialiased(bool a) { antialiased_ = a; queue_redraw(); }

 protected:
  void draw(Mesh& mesh) override;

 private:
  std::vector<Vec2> points_;
  std::vector<Color> gradient_;
  Color color_{1, 1, 1, 1};
  float width_ = 2.0f;
  bool closed_ = false;
  bool antialiased_ = false;
};

// A world-space text label; `position` is its top-left (or centre when centred).
class Label2D : public Node2D {
 public:
  explicit Label2D(std::string name = "Label2D", std::string text = {})
      : Node2D(std::move(name)), text_(std::move(text)) {}
  const char* type_name() const override { return "Label2D"; }
  const std::string& text() const { return text_; }
  void set_text(std::string t) {
    if (t != text_) { text_ = std::move(t); queue_redraw(); }
  }
  int font_size() const { return font_size_; }
  void set_font_size(int s) { font_size_ = s; queue_redraw(); }
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; queue_redraw(); }
  void set_centered(bool c) { centered_ = c; queue_redraw(); }
  bool centered() const { return centered_; }
  bool bold() const { return bold_; }
  void set_bold(bool b) { bold_ = b; queue_redraw(); }
  void set_outline(Color c, float size) { outline_color_ = c; outline_size_ = size; queue_redraw(); }

 protected:
  void draw(Mesh& mesh) override;

 private:
  std::string text_;
  Color color_{1, 1, 1, 1};
  Color outline_color_{0, 0, 0, 0};
  float outline_size_ = 0.0f;
  int font_size_ = 16;
  bool centered_ = false;
  bool bold_ = false;
};

}  // namespace plat
