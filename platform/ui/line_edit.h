// Text entry and number entry.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace plat {

// A one-line text field. While focused it takes typed text, Backspace,
// Delete, Left, Right, Home, End and Enter (text_submitted), and swallows the
// key presses that type characters, so game shortcuts on letters do not fire
// while the player types. Escape, Tab, Up, Down and F1..F12 pass on.
// Lengths count code points: with a max length of 3, "éé" still has room.
class LineEdit : public Control {
 public:
  explicit LineEdit(std::string name = "LineEdit");
  const char* type_name() const override { return "LineEdit"; }

  const std::string& text() const { return text_; }
  // Replaces the text without text_changed, cut to the max length; the caret
  // goes to the end.
  void set_text(std::string_view text);
  void clear() { set_text({}); }
  // 0 means no limit. Text already longer is cut.
  void set_max_length(std::size_t code_points);
  std::size_t max_length() const { return max_length_; }
  std::size_t length() const { return chars_.size(); }  // code points
  void set_placeholder(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void set_editable(bool on);
  bool is_editable() const { return editable_; }
  std::size_t caret_column() const { return caret_; }
  void set_caret_column(std::size_t column);

  bool accepts_keyboard_focus() const override { return Control::accepts_keyboard_focus() && editable_; }

  Signal<std::string> text_changed;
  Signal<std::string> text_submitted;

 protected:
  Vec2 content_minimum_size() const override;
  void draw(Mesh& mesh) override;
  bool gui_input(InputEvent& event, Vec2 local) override;
  bool gui_key(InputEvent& event) override;

 private:
  void sync_text();
  void changed();

  std::vector<char32_t> chars_;
  std::string text_;
  std::string placeholder_;
  std::size_t max_length_ = 0;
  std::size_t caret_ = 0;
  float scroll_x_ = 0.0f;  // px of text hidden at the left
  bool editable_ = true;
};

// A number with up/down arrows: min, max, step (values snap to min + k * step),
// an optional prefix and suffix. Up/Down (and Page Up/Down, ten steps) change
// it while focused; so do clicks on the arrows and the mouse wheel.
class SpinBox : public Control {
 public:
  explicit SpinBox(std::string name = "SpinBox");
  const char* type_name() const override { return "SpinBox"; }

  void set_min(double v);
  void set_max(double v);
  void set_step(double v);  // <= 0: no snapping
  void set_value(double v);  // clamped and snapped; value_changed when it changes
  void set_value_no_signal(double v);
  double min() const { return min_; }
  double max() const { return max_; }
  double step() const { return step_; }
  double value() const { return value_; }
  void set_prefix(std::string text);
  void set_suffix(std::string text);
  void set_editable(bool on);
  // What the field shows: prefix, the value with the step's decimals, suffix.
  std::string display_text() const;

  bool accepts_keyboard_focus() const override { return Control::accepts_keyboard_focus() && editable_; }

  Signal<double> value_changed;

 protected:
  Vec2 content_minimum_size() const override;
  void draw(Mesh& mesh) override;
  bool gui_input(InputEvent& event, Vec2 local) override;
  bool gui_key(InputEvent& event) override;

 private:
  double adjusted(double v) const;
  void nudge(double steps);

  double min_ = 0.0;
  double max_ = 100.0;
  double step_ = 1.0;
  double value_ = 0.0;
  std::string prefix_;
  std::string suffix_;
  bool editable_ = true;
};

}  // namespace plat
