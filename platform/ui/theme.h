// The interface's look: style boxes, colours, font sizes and spacing by
// control type and name ("Button" / "hover").
//
// Every control reads its look through Control::theme_*(), which answers, in
// order: the control's own override (add_theme_*_override), then the default
// theme for its type, then for the type it derives from (OptionButton falls
// back to Button, SpinBox to LineEdit, ...), then the generic "Control" entry.
// The default theme is dark, DejaVu Sans 16 px for text and 18 px on buttons,
// with light text on deep blue-grey panels.
//
// Names in use:
//   style boxes  panel, normal, hover, pressed, disabled, focus, background,
//                fill, scroll, grabber, item_hover, box, checked
//   colours      font_color, font_hover_color, font_pressed_color,
//                font_disabled_color, font_focus_color, font_placeholder_color,
//                font_shadow_color, font_outline_color, caret_color,
//                check_color, dim
//   font sizes   font_size, popup_font_size (an option list's items)
//   constants    separation, shadow_offset_x, shadow_offset_y, outline_size,
//                check_size, h_separation, scroll_width, item_padding
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/math.h"

namespace plat {

class Theme {
 public:
  // nullptr when neither the type, its bases nor "Control" define it.
  const StyleBoxFlat* stylebox(std::string_view type, std::string_view name) const;
  const Color* color(std::string_view type, std::string_view name) const;
  const int* font_size(std::string_view type, std::string_view name) const;
  const float* constant(std::string_view type, std::string_view name) const;

  void set_stylebox(std::string_view type, std::string_view name, const StyleBoxFlat& box);
  void set_color(std::string_view type, std::string_view name, Color c);
  void set_font_size(std::string_view type, std::string_view name, int size);
  void set_constant(std::string_view type, std::string_view name, float value);

  // The type a type falls back to ("" for "Control" itself).
  static std::string_view base_type(std::string_view type);

 private:
  template <class T>
  using Table = std::map<std::string, T, std::less<>>;
  template <class T>
  static const T* find(const Table<T>& table, std::string_view type, std::string_view name);

  Table<StyleBoxFlat> boxes_;
  Table<Color> colors_;
  Table<int> font_sizes_;
  Table<float> constants_;
};

// The shared default theme; the game may adjust it at start-up (controls
// drawn before then need queue_redraw).
Theme& default_theme();

}  // namespace plat
