/*
 * Stores looks in four maps, one per kind of value, keyed by "type/name", and builds the default
 * theme that fills them. A lookup tries the asked type first, then climbs base_type() until an
 * entry turns up or the chain ends after "Control". make_default_theme() relies on this: shared
 * values sit under "Control", and a more specific type gets an entry only where it differs or
 * where its base has none.
 */
#include "platform/ui/theme.h"

namespace plat {

namespace {

// Setters and find() must build keys the same way, so both go through here. The slash keeps type
// and name apart: "Ab" with "c" and "A" with "bc" give different keys.
std::string key_of(std::string_view type, std::string_view name) {
  std::string k(type);
  k += '/';
  k += name;
  return k;
}

// Palette of the default theme.
constexpr Color kTextColor{0.92f, 0.93f, 0.96f, 1.0f};
constexpr Color kTextBright{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kTextDim{0.50f, 0.52f, 0.58f, 1.0f};
constexpr Color kAccent{0.45f, 0.75f, 1.0f, 1.0f};
constexpr Color kPanelBg{0.11f, 0.12f, 0.16f, 0.96f};
constexpr Color kPanelBorder{0.25f, 0.28f, 0.36f, 1.0f};
constexpr Color kButtonBg{0.20f, 0.22f, 0.29f, 1.0f};
constexpr Color kButtonBorder{0.32f, 0.35f, 0.45f, 1.0f};
constexpr Color kFieldBg{0.07f, 0.08f, 0.11f, 1.0f};

// Borders, corners and margins are in px; margin_h goes left and right, margin_v top and bottom.
StyleBoxFlat box(Color bg, float border, Color border_color, float corner, float margin_h, float margin_v) {
  StyleBoxFlat b;
  b.bg = bg;
  b.set_border_width_all(border);
  b.border_color = border_color;
  b.set_corner_radius_all(corner);
  b.margin_left = b.margin_right = margin_h;
  b.margin_top = b.margin_bottom = margin_v;
  return b;
}

StyleBoxFlat focus_ring() {
  StyleBoxFlat b = box(kAccent.with_alpha(0.0f), 2.0f, kAccent, 7.0f, 0.0f, 0.0f);
  // Only the border is drawn, so the ring does not cover the control it surrounds.
  b.draw_center = false;
  // Grows the ring by 3 px on each side: around a 100 x 30 control it measures 106 x 36.
  b.set_expand_all(3.0f);
  return b;
}

// Order matters in one place: the OptionButton entries copy a PopupMenu box that must already be
// set.
Theme make_default_theme() {
  Theme t;
  // Generic
  t.set_color("Control", "font_color", kTextColor);
  t.set_color("Control", "font_hover_color", kTextBright);
  t.set_color("Control", "font_pressed_color", Color{0.85f, 0.88f, 0.95f, 1.0f});
  t.set_color("Control", "font_disabled_color", kTextDim);
  t.set_color("Control", "font_focus_color", kTextBright);
  t.set_color("Control", "font_placeholder_color", kTextDim);
  // Alpha 0 hides the shadow although its offsets are set below; a control that overrides the
  // colour gets a shadow at (1, 1). The outline colour is opaque, and it is outline_size 0 that
  // turns the outline off.
  t.set_color("Control", "font_shadow_color", Color{0.0f, 0.0f, 0.0f, 0.0f});
  t.set_color("Control", "font_outline_color", Color{0.0f, 0.0f, 0.0f, 1.0f});
  t.set_font_size("Control", "font_size", 16);
  t.set_constant("Control", "separation", 4.0f);
  t.set_constant("Control", "shadow_offset_x", 1.0f);
  t.set_constant("Control", "shadow_offset_y", 1.0f);
  t.set_constant("Control", "outline_size", 0.0f);
  t.set_stylebox("Control", "focus", focus_ring());

  // Panels
  t.set_stylebox("Panel", "panel", box(kPanelBg, 1.0f, kPanelBorder, 6.0f, 12.0f, 12.0f));

  // Buttons
  t.set_font_size("Button", "font_size", 18);
  t.set_stylebox("Button", "normal", box(kButtonBg, 1.0f, kButtonBorder, 5.0f, 14.0f, 8.0f));
  t.set_stylebox("Button", "hover", box({0.26f, 0.29f, 0.38f, 1.0f}, 1.0f, {0.45f, 0.50f, 0.62f, 1.0f}, 5.0f, 14.0f, 8.0f));
  t.set_stylebox("Button", "pressed", box({0.14f, 0.15f, 0.20f, 1.0f}, 1.0f, {0.45f, 0.50f, 0.62f, 1.0f}, 5.0f, 14.0f, 8.0f));
  t.set_stylebox("Button", "disabled", box({0.15f, 0.16f, 0.20f, 0.8f}, 1.0f, {0.22f, 0.23f, 0.28f, 1.0f}, 5.0f, 14.0f, 8.0f));

  // Check boxes: a flat button look with a small box before the text.
  StyleBoxFlat flat = box({0, 0, 0, 0}, 0.0f, {0, 0, 0, 0}, 4.0f, 4.0f, 4.0f);
  // With no border either, this box paints nothing, but its margins still count. The hover box
  // keeps the same margins, so the text does not shift under the pointer.
  flat.draw_center = false;
  // All four states need an entry here, since a missing one would fall back to Button's filled
  // box.
  t.set_stylebox("CheckBox", "normal", flat);
  StyleBoxFlat flat_hover = flat;
  flat_hover.draw_center = true;
  flat_hover.bg = Color{1.0f, 1.0f, 1.0f, 0.06f};
  t.set_stylebox("CheckBox", "hover", flat_hover);
  t.set_stylebox("CheckBox", "pressed", flat_hover);
  t.set_stylebox("CheckBox", "disabled", flat);
  t.set_stylebox("CheckBox", "box", box(kFieldBg, 1.0f, kButtonBorder, 3.0f, 0.0f, 0.0f));
  t.set_color("CheckBox", "check_color", kAccent);
  t.set_constant("CheckBox", "check_size", 18.0f);
  t.set_constant("CheckBox", "h_separation", 8.0f);
  t.set_font_size("CheckBox", "font_size", 16);

  // Text fields
  t.set_stylebox("LineEdit", "normal", box(kFieldBg, 1.0f, {0.30f, 0.33f, 0.42f, 1.0f}, 4.0f, 8.0f, 6.0f));
  t.set_stylebox("LineEdit", "disabled", box({0.10f, 0.10f, 0.12f, 1.0f}, 1.0f, {0.22f, 0.23f, 0.28f, 1.0f}, 4.0f, 8.0f, 6.0f));
  t.set_color("LineEdit", "caret_color", Color{0.90f, 0.90f, 1.0f, 1.0f});
  t.set_constant("SpinBox", "h_separation", 22.0f);  // width of the up/down arrows

  // Bars and lists
  t.set_stylebox("ProgressBar", "background", box({0.08f, 0.09f, 0.12f, 1.0f}, 1.0f, kPanelBorder, 3.0f, 0.0f, 0.0f));
  t.set_stylebox("ProgressBar", "fill", box({0.35f, 0.65f, 0.95f, 1.0f}, 0.0f, {0, 0, 0, 0}, 3.0f, 0.0f, 0.0f));
  t.set_stylebox("ScrollContainer", "scroll", box({0.10f, 0.10f, 0.14f, 0.6f}, 0.0f, {0, 0, 0, 0}, 3.0f, 0.0f, 0.0f));
  t.set_stylebox("ScrollContainer", "grabber", box({0.40f, 0.44f, 0.55f, 1.0f}, 0.0f, {0, 0, 0, 0}, 3.0f, 0.0f, 0.0f));
  t.set_constant("ScrollContainer", "scroll_width", 8.0f);

  // Popups: the option list and tooltips
  StyleBoxFlat popup = box({0.13f, 0.14f, 0.19f, 1.0f}, 1.0f, {0.40f, 0.44f, 0.55f, 1.0f}, 4.0f, 4.0f, 4.0f);
  popup.shadow_size = 6.0f;
  popup.shadow_offset = {0.0f, 2.0f};
  t.set_stylebox("PopupMenu", "panel", popup);
  t.set_stylebox("PopupMenu", "item_hover", box({0.28f, 0.38f, 0.55f, 1.0f}, 0.0f, {0, 0, 0, 0}, 3.0f, 0.0f, 0.0f));
  t.set_constant("PopupMenu", "item_padding", 6.0f);
  t.set_font_size("PopupMenu", "font_size", 16);
  // An option button's own list reads the same entries.
  t.set_stylebox("OptionButton", "panel", popup);
  // Neither Panel nor Control defines "item_hover", so without the PopupMenu entry above this
  // would dereference nullptr. Inserting into a std::map leaves references to its other elements
  // valid, so reading from the table while adding to it works.
  t.set_stylebox("OptionButton", "item_hover", *t.stylebox("PopupMenu", "item_hover"));
  t.set_constant("OptionButton", "item_padding", 6.0f);
  t.set_stylebox("Tooltip", "panel", box({0.06f, 0.06f, 0.08f, 0.95f}, 1.0f, {0.40f, 0.42f, 0.50f, 1.0f}, 3.0f, 6.0f, 4.0f));
  t.set_font_size("Tooltip", "font_size", 14);

  // Dialogs
  t.set_color("ConfirmationDialog", "dim", Color{0.0f, 0.0f, 0.0f, 0.55f});
  t.set_constant("ConfirmationDialog", "separation", 12.0f);
  return t;
}

}  // namespace

// One step up the chain: ConfirmationDialog gives Panel, Panel gives Control, Control gives "". A
// type not in the table goes straight to Control, so a new control needs a row only if it has a
// nearer base. Rows must not form a cycle, or find() would never end on a name that is missing.
// The views returned point at string literals and stay valid.
std::string_view Theme::base_type(std::string_view type) {
  struct Base { std::string_view type, base; };
  static constexpr Base kBases[] = {
      {"OptionButton", "Button"}, {"CheckBox", "Button"},     {"SpinBox", "LineEdit"},
      {"PanelContainer", "Panel"}, {"ConfirmationDialog", "Panel"}, {"PopupMenu", "Panel"},
  };
  if (type == "Control" || type.empty()) return {};
  for (const Base& b : kBases)
    if (b.type == type) return b.base;
  return "Control";
}

template <class T>
const T* Theme::find(const Table<T>& table, std::string_view type, std::string_view name) {
  // For OptionButton and "hover", "OptionButton/hover" misses and "Button/hover" is returned. For
  // OptionButton and "separation", both miss and "Control/separation" answers.
  for (std::string_view t = type; !t.empty(); t = base_type(t)) {
    auto it = table.find(key_of(t, name));
    // The pointer leads into the map itself. Adding other entries does not move it, and setting
    // the same entry again changes the value it points to.
    if (it != table.end()) return &it->second;
  }
  return nullptr;
}

const StyleBoxFlat* Theme::stylebox(std::string_view type, std::string_view name) const {
  return find(boxes_, type, name);
}
const Color* Theme::color(std::string_view type, std::string_view name) const { return find(colors_, type, name); }
const int* Theme::font_size(std::string_view type, std::string_view name) const {
  return find(font_sizes_, type, name);
}
const float* Theme::constant(std::string_view type, std::string_view name) const {
  return find(constants_, type, name);
}

void Theme::set_stylebox(std::string_view type, std::string_view name, const StyleBoxFlat& b) {
  // Adds the entry or overwrites it, for exactly this type. Types that fall back to it see the
  // change too, unless they have an entry of their own: a new "Button/normal" also alters
  // OptionButton but not CheckBox.
  boxes_[key_of(type, name)] = b;
}
void Theme::set_color(std::string_view type, std::string_view name, Color c) { colors_[key_of(type, name)] = c; }
void Theme::set_font_size(std::string_view type, std::string_view name, int size) {
  font_sizes_[key_of(type, name)] = size;
}
void Theme::set_constant(std::string_view type, std::string_view name, float value) {
  constants_[key_of(type, name)] = value;
}

Theme& default_theme() {
  // Built on the first call and only once, so callers that run during static initialisation also
  // get a filled theme.
  static Theme theme = make_default_theme();
  return theme;
}

}  // namespace plat
