// Control: the base of every interface element.
//
// A control is a rectangle laid out in the reference view (1280 x 720). Each
// edge is an anchor (0..1 of the parent control's size, or of the view for a
// top-level control or one under a CanvasLayer) plus an offset in pixels:
//   left = anchor_left * parent_width + offset_left, and so on.
// If that rectangle is smaller than minimum_size() (the larger of the custom
// minimum and what the content needs), it grows in its grow direction.
//
// Layout is computed on demand: every change that can move a control (an
// anchor, an offset, a text, a child added or hidden) bumps one shared layout
// epoch, and a control asked for its rect re-checks its parent's size and its
// own minimum once per epoch, recomputing only when one of them changed.
// The interface service bumps the epoch every frame as well, so a change made
// behind a control's back (the view's size) is picked up by the next frame.
//
// Input reaches controls through GuiService (gui_service.h): the focused
// control hears keys first, the control under the mouse hears mouse events.
//
// Index
//   [Layout]   anchors, offsets, presets, position/size, minimum size
//   [Input]    mouse filter, focus, focus neighbours, tooltip
//   [Theme]    per-control overrides over the default theme
//   [Hooks]    what subclasses implement (drawing, input, layout of children)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/text.h"

namespace plat {

class GuiService;

enum class Side : std::uint8_t { Left, Top, Right, Bottom };

enum class LayoutPreset : std::uint8_t {
  TopLeft, TopRight, BottomLeft, BottomRight,
  CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
  LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide, FullRect,
};

// Which way a control grows when its minimum size exceeds its rect.
enum class GrowDirection : std::uint8_t { Begin, End, Both };

enum class MouseFilter : std::uint8_t {
  Stop,    // takes the event; nothing below or above it hears it
  Pass,    // hears it, then its parent may, then the event goes on unconsumed
  Ignore,  // never hit; its children still can be
};

enum class FocusMode : std::uint8_t {
  None,   // never focused
  Click,  // focused by a click only
  All,    // by a click and by keyboard navigation
};

enum class FocusDir : std::uint8_t { Left, Top, Right, Bottom, Next, Previous };

// How a container sizes a child along one axis (bit flags).
enum SizeFlags : std::uint8_t {
  kSizeShrinkBegin = 0,
  kSizeFill = 1,          // take the whole cell
  kSizeExpand = 2,        // share the container's spare room
  kSizeExpandFill = 3,
  kSizeShrinkCenter = 4,  // minimum size, centred in the cell
  kSizeShrinkEnd = 8,     // minimum size, at the cell's end
};

class Control : public CanvasItem {
 public:
  Control* as_control() final { return this; }
  explicit Control(std::string name = "Control");
  ~Control() override;
  const char* type_name() const override { return "Control"; }
  // The theme type the look is read from (see theme.h).
  virtual const char* theme_type() const { return type_name(); }

  // [Layout] ---------------------------------------------------------------
  void set_anchor(Side side, float value);
  float anchor(Side side) const { return anchor_[static_cast<int>(side)]; }
  void set_offset(Side side, float value);
  float offset(Side side) const { return offset_[static_cast<int>(side)]; }
  void set_anchors(float left, float top, float right, float bottom);
  void set_offsets(float left, float top, float right, float bottom);
  // Anchors for the preset, and offsets that keep the current size and put the
  // control `margin` px inside the anchored edges (a stretched axis keeps
  // `margin` on both sides). Grow direction follows the anchor: towards the
  // inside of the parent, or both ways for a centred axis.
  void set_anchors_preset(LayoutPreset preset, float margin = 0.0f);
  void set_grow_direction(GrowDirection horizontal, GrowDirection vertical);

  // Top-left relative to the parent control (or the view), and size.
  Vec2 position() const;
  Vec2 size() const;
  Rect2 rect() const { return {position(), size()}; }
  // Moves keeping the size; resizes keeping the anchored point (the top-left
  // when growing to the end, the centre when growing both ways).
  void set_position(Vec2 position);
  void set_size(Vec2 size);
  void set_rect(const Rect2& rect);
  // In view coordinates: where the control is on screen.
  Rect2 global_rect() const;
  void set_global_position(Vec2 view_position);

  void set_custom_minimum_size(Vec2 size);
  Vec2 custom_minimum_size() const { return custom_min_; }
  // The larger of the custom minimum and the content's minimum.
  Vec2 minimum_size() const;

  void set_size_flags_horizontal(std::uint8_t flags);
  void set_size_flags_vertical(std::uint8_t flags);
  std::uint8_t size_flags_horizontal() const { return size_flags_h_; }
  std::uint8_t size_flags_vertical() const { return size_flags_v_; }
  void set_stretch_ratio(float ratio);
  float stretch_ratio() const { return stretch_ratio_; }

  // Drawn scale around the pivot (relative to the top-left); layout ignores it.
  void set_scale(Vec2 scale);
  Vec2 scale() const { return scale_; }
  void set_pivot_offset(Vec2 pivot);
  void set_clip_contents(bool clip) { clip_contents_ = clip; }

  Control* parent_control() const;
  Transform2D local_transform() const override;
  // Local coordinates to view coordinates (through a CanvasLayer's offset, or
  // the world camera for a control that lives in the world).
  Transform2D screen_transform() const;
  bool clips_children() const override { return clip_contents_; }
  Rect2 clip_rect_local() const override { return {{0.0f, 0.0f}, size()}; }
  // Whether a view point is inside the rect and inside every clipping ancestor.
  bool has_view_point(Vec2 view_point) const;

  // Content changed its needs (text, font, items): lay out again.
  void update_minimum_size();
  // Every control checks its layout again on next use.
  static void invalidate_all_layouts();

  // [Input] ----------------------------------------------------------------
  void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
  MouseFilter mouse_filter() const { return mouse_filter_; }
  void set_focus_mode(FocusMode mode);
  FocusMode focus_mode() const { return focus_mode_; }
  // Only while in the tree, visible and with a focus mode other than None.
  void grab_focus();
  bool has_focus() const;
  void release_focus();
  // Where arrows, Tab and Shift+Tab go from here; unset sides fall back to the
  // nearest control in that direction (arrows) or tree order (Tab).
  void set_focus_neighbor(FocusDir dir, const Control* neighbor);
  void set_focus_neighbor(FocusDir dir, std::string path);  // relative to this control
  Control* focus_neighbor(FocusDir dir) const;  // the explicit one, or nullptr
  // Focusable by keyboard navigation right now (focus mode All, enabled).
  virtual bool accepts_keyboard_focus() const { return focus_mode_ == FocusMode::All; }

  void set_tooltip_text(std::string text) { tooltip_ = std::move(text); }
  const std::string& tooltip_text() const { return tooltip_; }
  bool is_hovered() const { return hovered_; }

  GuiService* gui() const;  // nullptr outside a tree

  // Keys and text while this control has focus, asked before the control's
  // own handling; answer true to consume (a panel that takes number keys).
  std::function<bool(InputEvent&)> key_handler;

  Signal<> focus_entered;
  Signal<> focus_exited;
  Signal<> mouse_entered;
  Signal<> mouse_exited;
  Signal<> resized;

  // [Theme] ----------------------------------------------------------------
  // Setting an override to the value it already holds changes nothing (no
  // new layout, no redraw), so a theme pass may set every look afresh.
  void add_theme_stylebox_override(std::string_view name, const StyleBoxFlat& box);
  void add_theme_color_override(std::string_view name, Color color);
  void add_theme_font_size_override(std::string_view name, int size);
  void add_theme_constant_override(std::string_view name, float value);
  void remove_theme_overrides();

  // Override, then default theme by type; a plain fallback if nothing defines it.
  const StyleBoxFlat& theme_stylebox(std::string_view name) const;
  Color theme_color(std::string_view name) const;
  int theme_font_size(std::string_view name = "font_size") const;
  float theme_constant(std::string_view name) const;
  bool has_theme_stylebox(std::string_view name) const;
  bool has_theme_font_size(std::string_view name) const;
  Font& theme_font() const { return Font::get(theme_font_size(), bold_); }
  void set_bold(bool bold);

 protected:
  friend class GuiService;

  // [Hooks] ----------------------------------------------------------------
  // What the content needs at least (text, children).
  virtual Vec2 content_minimum_size() const { return {}; }
  // Called on every layout check; `resized` says the rect changed size.
  // Containers place their children here.
  virtual void layout_children(bool /*resized*/) {}
  // A mouse event inside (or captured by) this control; `local` is the
  // pointer in the control's own coordinates. Return true to consume.
  virtual bool gui_input(InputEvent& /*event*/, Vec2 /*local*/) { return false; }
  // A key or text event while focused. Return true to consume.
  virtual bool gui_key(InputEvent& /*event*/) { return false; }
  // The press this control captured is taken away (a scroll drag began).
  virtual void gui_cancel_press() {}
  virtual void on_focus_changed(bool /*focused*/) { queue_redraw(); }
  virtual void on_hover_changed(bool /*hovered*/) { queue_redraw(); }
  // A popup this control opened through GuiService::open_popup.
  virtual bool popup_input(InputEvent& /*event*/) { return false; }
  virtual void draw_popup(Mesh& /*mesh*/) {}
  virtual void popup_closed() {}
  virtual std::string popup_tooltip(Vec2 /*view_point*/) const { return {}; }
  // Escape while this control is the open modal.
  virtual void modal_cancel() {}

  // Visibility, however it was set, re-lays out the parent container.
  void visibility_changed() override;
  void on_children_changed() override;

  // Places a child exactly at `rect` (in this control's coordinates).
  void fit_child_in_rect(Control* child, const Rect2& rect);
  // Brings the cached rect up to date (cheap when nothing changed).
  void ensure_layout() const { const_cast<Control*>(this)->update_layout(); }
  // The size from the last layout, without laying out (for content whose
  // minimum depends on its width, such as wrapped text).
  Vec2 cached_size() const { return size_; }

 private:
  void platform_enter_tree() final;
  void platform_exit_tree() final;
  void update_layout();
  void mark_dirty();  // own anchors or offsets changed
  Vec2 parent_size() const;
  void set_hovered(bool hovered);

  float anchor_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float offset_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GrowDirection grow_h_ = GrowDirection::End;
  GrowDirection grow_v_ = GrowDirection::End;
  Vec2 custom_min_;
  Vec2 scale_{1.0f, 1.0f};
  Vec2 pivot_;
  float stretch_ratio_ = 1.0f;
  std::uint8_t size_flags_h_ = kSizeFill;
  std::uint8_t size_flags_v_ = kSizeFill;
  bool clip_contents_ = false;
  bool bold_ = false;

  // Layout cache (see the top of this header).
  Vec2 position_;
  Vec2 size_;
  Vec2 seen_parent_size_{-1.0f, -1.0f};
  Vec2 seen_min_{-1.0f, -1.0f};
  std::uint64_t layout_epoch_ = 0;
  bool layout_dirty_ = true;
  mutable Vec2 min_cache_;
  mutable std::uint64_t min_epoch_ = 0;

  MouseFilter mouse_filter_ = MouseFilter::Stop;
  FocusMode focus_mode_ = FocusMode::None;
  NodeRef<Control> focus_refs_[6];
  std::string focus_paths_[6];
  std::string tooltip_;
  bool hovered_ = false;

  std::vector<std::pair<std::string, StyleBoxFlat>> box_overrides_;
  std::vector<std::pair<std::string, Color>> color_overrides_;
  std::vector<std::pair<std::string, int>> size_overrides_;
  std::vector<std::pair<std::string, float>> constant_overrides_;
};

}  // namespace plat
