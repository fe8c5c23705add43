// Containers: controls that place their children themselves.
//
// A container lays out its visible Control children again whenever its size
// changes or a child's minimum size, size flags or visibility changes. Along
// a box's main axis every child gets its minimum size; children that Expand
// share the spare room by stretch ratio (each keeping at least its minimum).
// Across it, and inside a cell, Fill takes the whole cell and the Shrink
// flags keep the minimum size at the begin, centre or end.
#pragma once

#include <vector>

#include "platform/ui/control.h"

namespace plat {

class Container : public Control {
 public:
  explicit Container(std::string name = "Container");
  const char* type_name() const override { return "Container"; }
  // Lay out the children again on next use.
  void queue_sort();

 protected:
  void layout_children(bool resized) override;
  virtual void sort_children() = 0;
  // The visible Control children, in tree order.
  std::vector<Control*> sorted_children() const;
  // Places a child inside a cell according to its size flags.
  void fit_child_in_cell(Control* child, const Rect2& cell);

 private:
  struct ChildKey {
    NodeId id;
    Vec2 min;
    std::uint8_t flags_h, flags_v;
    float ratio;
    bool operator==(const ChildKey&) const = default;
  };
  std::vector<ChildKey> last_children_;
  bool sort_pending_ = true;
};

// Children in a row (HBox) or column (VBox), `separation` px apart.
class BoxContainer : public Container {
 public:
  enum class Alignment : std::uint8_t { Begin, Center, End };  // when nothing expands
  BoxContainer(std::string name, bool vertical);
  const char* type_name() const override { return vertical_ ? "VBoxContainer" : "HBoxContainer"; }
  void set_separation(float px) { add_theme_constant_override("separation", px); }
  float separation() const { return theme_constant("separation"); }
  void set_alignment(Alignment a);
  bool is_vertical() const { return vertical_; }

 protected:
  Vec2 content_minimum_size() const override;
  void sort_children() override;

 private:
  bool vertical_;
  Alignment alignment_ = Alignment::Begin;
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(std::move(name), true) {}
};

class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(std::move(name), false) {}
};

// A style box ("panel") with the children inside its content margins.
class PanelContainer : public Container {
 public:
  explicit PanelContainer(std::string name = "PanelContainer") : Container(std::move(name)) {}
  const char* type_name() const override { return "PanelContainer"; }

 protected:
  Vec2 content_minimum_size() const override;
  void sort_children() override;
  void draw(Mesh& mesh) override;
};

// Children inset by fixed margins.
class MarginContainer : public Container {
 public:
  explicit MarginContainer(std::string name = "MarginContainer");
  const char* type_name() const override { return "MarginContainer"; }
  void set_margins(float left, float top, float right, float bottom);

 protected:
  Vec2 content_minimum_size() const override;
  void sort_children() override;

 private:
  float margin_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Children at their minimum size, centred.
class CenterContainer : public Container {
 public:
  explicit CenterContainer(std::string name = "CenterContainer") : Container(std::move(name)) {}
  const char* type_name() const override { return "CenterContainer"; }

 protected:
  Vec2 content_minimum_size() const override;
  void sort_children() override;
};

// A vertically scrolling view of its content (its Control children, laid out
// as wide as the view and at least as tall). Scrolls with the mouse wheel, by
// dragging the content or the bar, and follows keyboard focus. Clips children.
class ScrollContainer : public Container {
 public:
  static constexpr float kWheelStep = 48.0f;  // px per wheel notch

  explicit ScrollContainer(std::string name = "ScrollContainer");
  const char* type_name() const override { return "ScrollContainer"; }

  float scroll() const { return scroll_; }
  void set_scroll(float px);  // clamped to [0, max_scroll()]
  void scroll_to_top() { set_scroll(0.0f); }
  void scroll_to_bottom() { set_scroll(max_scroll()); }
  float max_scroll() const;
  // Scrolls the least needed to show a descendant.
  void ensure_control_visible(const Control* control);
  // A drag of the content from this local point (the interface service hands
  // over a press that moved along the list).
  void begin_drag(Vec2 local);

 protected:
  Vec2 content_minimum_size() const override;
  void sort_children() override;
  void draw(Mesh& mesh) override;
  bool gui_input(InputEvent& event, Vec2 local) override;
  void gui_cancel_press() override { drag_ = Drag::None; }

 private:
  enum class Drag : std::uint8_t { None, Content, Bar };
  float content_height() const;
  float bar_width() const;
  Rect2 grabber_rect() const;

  float scroll_ = 0.0f;
  Drag drag_ = Drag::None;
  float drag_from_y_ = 0.0f;
  float drag_from_scroll_ = 0.0f;
};

}  // namespace plat
