/*
 * Resolves anchors and offsets into a rectangle on demand, and routes focus, hover and theme
 * lookups for a control. Setters only store values and then raise a shared epoch counter, a
 * per-control dirty flag, or both. Reading a position, size or transform runs update_layout(),
 * which settles the parent first, then the minimum size, then this rectangle, and finally lets the
 * subclass place its children. Focus is not stored here but asked of GuiService, and looks come
 * from the override lists before the default theme.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/scene_tree.h"
#include "platform/ui/gui_service.h"
#include "platform/ui/theme.h"

namespace plat {

namespace {

// Starts at 1 so a fresh control (epoch 0) always computes on first use.
std::uint64_t g_layout_epoch = 1;

// Makes the cached layout and minimum of every control stale at once, without walking the tree;
// each one pays for its own check when it is next asked.
void bump_epoch() { ++g_layout_epoch; }

struct PresetAnchors { float l, t, r, b; };
// Indexed by the numeric value of LayoutPreset, so rows must stay in the enum's order. The
// assertion below catches a missing row but not two swapped ones.
constexpr PresetAnchors kPresetAnchors[] = {
    {0.0f, 0.0f, 0.0f, 0.0f},  // TopLeft
    {1.0f, 0.0f, 1.0f, 0.0f},  // TopRight
    {0.0f, 1.0f, 0.0f, 1.0f},  // BottomLeft
    {1.0f, 1.0f, 1.0f, 1.0f},  // BottomRight
    {0.0f, 0.5f, 0.0f, 0.5f},  // CenterLeft
    {0.5f, 0.0f, 0.5f, 0.0f},  // CenterTop
    {1.0f, 0.5f, 1.0f, 0.5f},  // CenterRight
    {0.5f, 1.0f, 0.5f, 1.0f},  // CenterBottom
    {0.5f, 0.5f, 0.5f, 0.5f},  // Center
    {0.0f, 0.0f, 0.0f, 1.0f},  // LeftWide
    {0.0f, 0.0f, 1.0f, 0.0f},  // TopWide
    {1.0f, 0.0f, 1.0f, 1.0f},  // RightWide
    {0.0f, 1.0f, 1.0f, 1.0f},  // BottomWide
    {0.5f, 0.0f, 0.5f, 1.0f},  // VCenterWide
    {0.0f, 0.5f, 1.0f, 0.5f},  // HCenterWide
    {0.0f, 0.0f, 1.0f, 1.0f},  // FullRect
};
static_assert(sizeof(kPresetAnchors) / sizeof(kPresetAnchors[0]) == static_cast<int>(LayoutPreset::FullRect) + 1);

// Widens [lo, hi] to at least `min` in the grow direction.
void apply_min(float& lo, float& hi, float min, GrowDirection grow) {
  if (hi - lo >= min) return;
  // With lo = 100, hi = 120 and min = 50: End gives 100..150, Begin gives 70..120, Both gives
  // 85..135.
  switch (grow) {
    case GrowDirection::End: hi = lo + min; break;
    case GrowDirection::Begin: lo = hi - min; break;
    case GrowDirection::Both: {
      const float c = (lo + hi) * 0.5f;
      lo = c - min * 0.5f;
      hi = c + min * 0.5f;
      break;
    }
  }
}

// Offsets for one axis of a preset, keeping `extent`.
void preset_axis(float a0, float a1, float extent, float margin, float& o0, float& o1, GrowDirection& grow) {
  // The size follows the parent here, so `extent` is unused: margin 10 in a parent 300 wide gives
  // 10..290.
  if (a0 != a1) {  // stretched
    o0 = margin;
    o1 = -margin;
    grow = GrowDirection::End;
  } else if (a0 == 0.0f) {
    o0 = margin;
    o1 = margin + extent;
    grow = GrowDirection::End;
  } else if (a0 == 1.0f) {
    // Offsets count back from the far edge: margin 10 and extent 80 give -90 and -10, which is
    // 210..290 in a parent 300 wide.
    o0 = -margin - extent;
    o1 = -margin;
    grow = GrowDirection::Begin;
  } else {
    // A centred axis ignores the margin; extent 80 gives -40 and 40 around the anchor.
    o0 = -extent * 0.5f;
    o1 = extent * 0.5f;
    grow = GrowDirection::Both;
  }
}

// The pointer leads into the vector, so it holds only until that list is next changed.
template <class T>
const T* find_override(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (const auto& [k, v] : list)
    if (k == name) return &v;
  return nullptr;
}

// False when the override already held that value: nothing to lay out or draw again.
template <class T>
bool set_override(std::vector<std::pair<std::string, T>>& list, std::string_view name, const T& value) {
  for (auto& [k, v] : list)
    if (k == name) {
      if (v == value) return false;
      v = value;
      return true;
    }
  // A name not yet in the list counts as a change even if the value equals the theme's, because
  // the theme is not consulted here.
  list.emplace_back(std::string(name), value);
  return true;
}

}  // namespace

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

// Both marks are needed: the new epoch makes dependants check again, and the flag forces this
// control to recompute even when its parent size and minimum, the only inputs update_layout()
// compares, are the same.
void Control::mark_dirty() {
  layout_dirty_ = true;
  bump_epoch();
}
Control::~Control() = default;

void Control::invalidate_all_layouts() { bump_epoch(); }

// --- Layout ---------------------------------------------------------------------

void Control::set_anchor(Side side, float value) {
  // The arrays run left, top, right, bottom as Side does; code here relies on 0 and 2 being the
  // horizontal pair, 1 and 3 the vertical one.
  anchor_[static_cast<int>(side)] = value;
  mark_dirty();
}

void Control::set_offset(Side side, float value) {
  offset_[static_cast<int>(side)] = value;
  mark_dirty();
}

void Control::set_anchors(float left, float top, float right, float bottom) {
  anchor_[0] = left;
  anchor_[1] = top;
  anchor_[2] = right;
  anchor_[3] = bottom;
  mark_dirty();
}

void Control::set_offsets(float left, float top, float right, float bottom) {
  offset_[0] = left;
  offset_[1] = top;
  offset_[2] = right;
  offset_[3] = bottom;
  mark_dirty();
}

void Control::set_anchors_preset(LayoutPreset preset, float margin) {
  // Read before the anchors change, while they and the offsets still describe the old rectangle.
  const Vec2 current = size();
  const PresetAnchors& a = kPresetAnchors[static_cast<int>(preset)];
  anchor_[0] = a.l;
  anchor_[1] = a.t;
  anchor_[2] = a.r;
  anchor_[3] = a.b;
  // Also overwrites the grow directions, so a custom set_grow_direction() has to come after the
  // preset.
  preset_axis(a.l, a.r, current.x, margin, offset_[0], offset_[2], grow_h_);
  preset_axis(a.t, a.b, current.y, margin, offset_[1], offset_[3], grow_v_);
  mark_dirty();
}

void Control::set_grow_direction(GrowDirection horizontal, GrowDirection vertical) {
  grow_h_ = horizontal;
  grow_v_ = vertical;
  mark_dirty();
}

Vec2 Control::position() const {
  ensure_layout();
  return position_;
}

Vec2 Control::size() const {
  ensure_layout();
  return size_;
}

void Control::set_position(Vec2 p) {
  // The laid-out size, minimum included, is needed because the right and bottom offsets move too.
  // With both horizontal anchors at 1, a parent 300 wide, x = 200 and width 80, the offsets become
  // -100 and -20.
  const Vec2 s = size();
  const Vec2 ps = parent_size();
  offset_[0] = p.x - anchor_[0] * ps.x;
  offset_[1] = p.y - anchor_[1] * ps.y;
  offset_[2] = p.x + s.x - anchor_[2] * ps.x;
  offset_[3] = p.y + s.y - anchor_[3] * ps.y;
  mark_dirty();
}

void Control::set_size(Vec2 s) {
  const Vec2 ps = parent_size();
  auto axis = [](float a0, float a1, float parent, float extent, GrowDirection grow, float& o0, float& o1) {
    // Starts from the anchored edges before any growth to the minimum. For edges 100..200 and
    // extent 40, End gives 100..140, Begin 160..200, Both 130..170. An extent below the minimum is
    // stored as given and widened at the next layout.
    const float lo = a0 * parent + o0, hi = a1 * parent + o1;
    float nlo = lo, nhi = hi;
    switch (grow) {
      case GrowDirection::End: nhi = lo + extent; break;
      case GrowDirection::Begin: nlo = hi - extent; break;
      case GrowDirection::Both: {
        const float c = (lo + hi) * 0.5f;
        nlo = c - extent * 0.5f;
        nhi = c + extent * 0.5f;
        break;
      }
    }
    o0 = nlo - a0 * parent;
    o1 = nhi - a1 * parent;
  };
  axis(anchor_[0], anchor_[2], ps.x, s.x, grow_h_, offset_[0], offset_[2]);
  axis(anchor_[1], anchor_[3], ps.y, s.y, grow_v_, offset_[1], offset_[3]);
  mark_dirty();
}

void Control::set_rect(const Rect2& r) {
  // Unlike set_size(), this ignores the grow direction, since both edges are given; the minimum
  // size still applies at layout.
  const Vec2 ps = parent_size();
  offset_[0] = r.position.x - anchor_[0] * ps.x;
  offset_[1] = r.position.y - anchor_[1] * ps.y;
  offset_[2] = r.position.x + r.size.x - anchor_[2] * ps.x;
  offset_[3] = r.position.y + r.size.y - anchor_[3] * ps.y;
  mark_dirty();
}

Rect2 Control::global_rect() const {
  const Transform2D xf = screen_transform();
  const Vec2 s = size();
  const Vec2 a = xf.xform({0.0f, 0.0f}), b = xf.xform(s);
  // A negative scale swaps the corners, so the smaller coordinate and the absolute difference keep
  // the size from going negative.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

void Control::set_global_position(Vec2 view_position) {
  // The parent's screen transform maps parent-local to view coordinates.
  Transform2D parent_xf = screen_transform() * local_transform().affine_inverse();
  set_position(parent_xf.affine_inverse().xform(view_position));
}

void Control::set_custom_minimum_size(Vec2 s) {
  custom_min_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
  // No dirty flag is needed: update_layout() notices that the minimum differs from the one it last
  // saw.
  bump_epoch();
}

Vec2 Control::minimum_size() const {
  // Worked out once per epoch, so repeated questions from a parent and from update_layout() share
  // one call to the content hook. Setting min_epoch_ to 0 forces a fresh answer, as the epoch
  // starts at 1.
  if (min_epoch_ != g_layout_epoch) {
    const Vec2 content = content_minimum_size();
    min_cache_ = {std::max({custom_min_.x, content.x, 0.0f}), std::max({custom_min_.y, content.y, 0.0f})};
    min_epoch_ = g_layout_epoch;
  }
  return min_cache_;
}

void Control::set_size_flags_horizontal(std::uint8_t flags) {
  size_flags_h_ = flags;
  bump_epoch();
}
void Control::set_size_flags_vertical(std::uint8_t flags) {
  size_flags_v_ = flags;
  bump_epoch();
}
void Control::set_stretch_ratio(float ratio) {
  // A negative ratio becomes 0, so it can't turn into a negative share of spare room.
  stretch_ratio_ = std::max(0.0f, ratio);
  bump_epoch();
}
// Needs no new epoch: local_transform() reads the scale on each call and the rectangle doesn't
// depend on it.
void Control::set_scale(Vec2 s) { scale_ = s; }
void Control::set_pivot_offset(Vec2 pivot) { pivot_ = pivot; }

void Control::visibility_changed() { bump_epoch(); }

void Control::update_minimum_size() {
  bump_epoch();
  queue_redraw();
}

Control* Control::parent_control() const {
  CanvasItem* item = parent() ? parent()->as_canvas_item() : nullptr;
  return item ? item->as_control() : nullptr;
}

// Without a parent, or with one that is not a Control, the anchors refer to the whole view.
Vec2 Control::parent_size() const {
  if (Control* pc = parent_control()) return pc->size();
  return display().view_size;
}

void Control::update_layout() {
  if (layout_epoch_ == g_layout_epoch && !layout_dirty_) return;
  // Stamped before the parent is asked, because the parent's layout may come back to this control;
  // unless it is dirty, that inner call then returns at once.
  layout_epoch_ = g_layout_epoch;
  // Must come before layout_dirty_ is tested: a container parent may place this control during the
  // call, rewriting its offsets and setting that flag.
  const Vec2 ps = parent_size();  // lays out the parent first
  Vec2 mn = minimum_size();
  bool changed = false;
  if (layout_dirty_ || ps != seen_parent_size_ || mn != seen_min_) {
    layout_dirty_ = false;
    seen_parent_size_ = ps;
    // Twice at most: content whose minimum depends on the width (wrapped
    // text) gets a second look once the width is known.
    for (int pass = 0; pass < 2; ++pass) {
      // Example: a text 200 wide first reports a minimum height of 20. Pass one stores 200 x 20,
      // the content then wraps at that width and asks for 60, and pass two makes it 200 x 60. If
      // the minimum still differs after that, seen_min_ keeps the older value, so the next epoch's
      // comparison triggers another try.
      seen_min_ = mn;
      float l = anchor_[0] * ps.x + offset_[0], r = anchor_[2] * ps.x + offset_[2];
      float t = anchor_[1] * ps.y + offset_[1], b = anchor_[3] * ps.y + offset_[3];
      apply_min(l, r, mn.x, grow_h_);
      apply_min(t, b, mn.y, grow_v_);
      const Vec2 new_size{r - l, b - t};
      position_ = {l, t};
      // The position is already stored, so a pure move ends here with no redraw request and no
      // resized signal.
      if (new_size == size_) break;
      size_ = new_size;
      changed = true;
      queue_redraw();
      // Drops the cached minimum within the same epoch; otherwise the next line would return the
      // answer for the old width.
      min_epoch_ = 0;
      mn = minimum_size();
      if (mn == seen_min_) break;
    }
  }
  // Runs even when this rectangle stayed the same, since a child's needs may have changed. The
  // signal follows last and once, so its handlers see the final size after the children hook has
  // run.
  layout_children(changed);
  if (changed) resized.emit();
}

void Control::fit_child_in_rect(Control* child, const Rect2& r) {
  if (!child || child->parent() != this) return;
  // With the anchors at 0 the offsets are plain parent coordinates: a rectangle at (10, 20) of 100
  // x 30 gives 10, 20, 110, 50. The child's own minimum can still widen it.
  child->anchor_[0] = child->anchor_[1] = child->anchor_[2] = child->anchor_[3] = 0.0f;
  child->offset_[0] = r.position.x;
  child->offset_[1] = r.position.y;
  child->offset_[2] = r.position.x + r.size.x;
  child->offset_[3] = r.position.y + r.size.y;
  // Only the flag is set. Raising the epoch from inside a layout pass would make the controls just
  // laid out stale again.
  child->layout_dirty_ = true;
}

Transform2D Control::local_transform() const {
  ensure_layout();
  if (scale_ == Vec2{1.0f, 1.0f}) return Transform2D::translation(position_);
  // Keeps the pivot point in place: with scale 2 and pivot (50, 50), the local origin lands 50 px
  // up and left of position_, while local (50, 50) stays at position_ + (50, 50).
  return Transform2D::translation(position_ + pivot_) * Transform2D::scaling(scale_) *
         Transform2D::translation(-pivot_);
}

Transform2D Control::screen_transform() const {
  Transform2D xf = global_transform();
  // The nearest CanvasLayer wins and the camera is then skipped, so an interface on a layer
  // doesn't move with the world. Outside a tree, and under no layer, the global transform is all
  // there is.
  for (const Node* n = parent(); n; n = n->parent())
    if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) return Transform2D::translation(layer->offset()) * xf;
  if (SceneTree* t = tree())
    if (Camera2D* cam = t->current_camera()) return cam->view_transform() * xf;
  return xf;
}

bool Control::has_view_point(Vec2 p) const {
  // Testing in local coordinates lets a scaled control be hit where it is drawn.
  const Vec2 local = screen_transform().affine_inverse().xform(p);
  if (!Rect2({0.0f, 0.0f}, size()).has_point(local)) return false;
  for (const Node* n = parent(); n; n = n->parent()) {
    if (dynamic_cast<const CanvasLayer*>(n)) break;
    auto* ci = dynamic_cast<const CanvasItem*>(n);
    if (!ci || !ci->clips_children()) continue;
    Transform2D xf = ci->global_transform();
    if (auto* c = dynamic_cast<const Control*>(ci)) xf = c->screen_transform();
    // Each clip is tested in its owner's coordinates. A child at y = 250 inside a clipping parent
    // 200 tall is thus not hit, although the point lies in the child's own rectangle.
    if (!ci->clip_rect_local().has_point(xf.affine_inverse().xform(p))) return false;
  }
  return true;
}

void Control::platform_enter_tree() {
  bump_epoch();
  tree()->service<GuiService>().attach(tree());
}

void Control::platform_exit_tree() {
  bump_epoch();
  // Cleared directly, so leaving the tree calls no hover hook and emits no mouse_exited.
  hovered_ = false;
}

void Control::on_children_changed() { bump_epoch(); }

// --- Input ------------------------------------------------------------------------

GuiService* Control::gui() const {
  SceneTree* t = tree();
  return t ? &t->service<GuiService>() : nullptr;
}

void Control::set_focus_mode(FocusMode mode) {
  focus_mode_ = mode;
  // Keeps a control that has just become unfocusable from holding on to the focus.
  if (mode == FocusMode::None && has_focus()) release_focus();
}

void Control::grab_focus() {
  if (focus_mode_ == FocusMode::None || !is_visible_in_tree()) return;
  if (GuiService* g = gui()) g->set_focus(this);
}

bool Control::has_focus() const {
  GuiService* g = gui();
  return g && g->focused() == this;
}

void Control::release_focus() {
  // Checked first so that this call can't clear the focus of another control.
  if (has_focus()) gui()->clear_focus();
}

void Control::set_focus_neighbor(FocusDir dir, const Control* neighbor) {
  // Reference and path exclude each other: setting one clears the other, so the last call decides.
  // Passing a path instead defers the lookup to focus_neighbor(), which resolves it afresh on each
  // call.
  focus_refs_[static_cast<int>(dir)] = NodeRef<Control>(neighbor);
  focus_paths_[static_cast<int>(dir)].clear();
}

void Control::set_focus_neighbor(FocusDir dir, std::string path) {
  focus_refs_[static_cast<int>(dir)].reset();
  focus_paths_[static_cast<int>(dir)] = std::move(path);
}

Control* Control::focus_neighbor(FocusDir dir) const {
  const int i = static_cast<int>(dir);
  if (Control* c = focus_refs_[i].get()) return c;
  if (!focus_paths_[i].empty()) return get_node_as<Control>(focus_paths_[i]);
  return nullptr;
}

void Control::set_hovered(bool hovered) {
  if (hovered == hovered_) return;
  // Stored before the hook and the signals, so handlers that ask is_hovered() get the new state.
  hovered_ = hovered;
  on_hover_changed(hovered);
  if (hovered)
    mouse_entered.emit();
  else
    mouse_exited.emit();
}

// --- Theme ------------------------------------------------------------------------

void Control::add_theme_stylebox_override(std::string_view name, const StyleBoxFlat& box) {
  if (set_override(box_overrides_, name, box)) update_minimum_size();
}
void Control::add_theme_color_override(std::string_view name, Color color) {
  // A colour can't change the minimum size, so a redraw is enough; the box, font size and constant
  // overrides also lay out again.
  if (set_override(color_overrides_, name, color)) queue_redraw();
}
void Control::add_theme_font_size_override(std::string_view name, int size) {
  if (set_override(size_overrides_, name, size)) update_minimum_size();
}
void Control::add_theme_constant_override(std::string_view name, float value) {
  if (set_override(constant_overrides_, name, value)) update_minimum_size();
}
void Control::remove_theme_overrides() {
  box_overrides_.clear();
  color_overrides_.clear();
  size_overrides_.clear();
  constant_overrides_.clear();
  update_minimum_size();
}

// The reference may point into the override list, so don't keep it across a call that adds or
// removes overrides.
const StyleBoxFlat& Control::theme_stylebox(std::string_view name) const {
  if (const StyleBoxFlat* b = find_override(box_overrides_, name)) return *b;
  if (const StyleBoxFlat* b = default_theme().stylebox(theme_type(), name)) return *b;
  // One shared box for names that nothing defines, with its centre not drawn.
  static const StyleBoxFlat kEmpty = [] {
    StyleBoxFlat b;
    b.draw_center = false;
    return b;
  }();
  return kEmpty;
}

bool Control::has_theme_stylebox(std::string_view name) const {
  return find_override(box_overrides_, name) || default_theme().stylebox(theme_type(), name);
}

// False means theme_font_size() would answer with its fallback of 16, which lets a caller tell a
// defined size from the default.
bool Control::has_theme_font_size(std::string_view name) const {
  return find_override(size_overrides_, name) || default_theme().font_size(theme_type(), name);
}

Color Control::theme_color(std::string_view name) const {
  if (const Color* c = find_override(color_overrides_, name)) return *c;
  if (const Color* c = default_theme().color(theme_type(), name)) return *c;
  return Color{1.0f, 1.0f, 1.0f, 1.0f};
}

int Control::theme_font_size(std::string_view name) const {
  if (const int* s = find_override(size_overrides_, name)) return *s;
  if (const int* s = default_theme().font_size(theme_type(), name)) return *s;
  return 16;
}

float Control::theme_constant(std::string_view name) const {
  if (const float* v = find_override(constant_overrides_, name)) return *v;
  if (const float* v = default_theme().constant(theme_type(), name)) return *v;
  return 0.0f;
}

void Control::set_bold(bool bold) {
  bold_ = bold;
  // The weight selects another font in theme_font(), so text may need a different amount of room.
  update_minimum_size();
}

}  // namespace plat
