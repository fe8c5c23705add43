// A button that picks one of a list of items from a popup list.
//
// Pressing it (click, Space/Enter while focused, a shortcut) opens the list
// below it (above when there is no room), drawn over everything. In the list
// Up/Down move over the enabled items, Enter/Space picks, Escape closes; a
// click picks an enabled item, a click outside closes. Picking another item
// than the selected one emits item_selected(index); select() never emits.
// The list reads its look from the button's theme: "panel", "item_hover",
// the font colours, and "popup_font_size" (the button's own size without it).
// With clip_text the button is no wider than its rect: the selected item's
// text ends in "…" before the mark; the list itself shows every item whole.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace plat {

class OptionButton : public Button {
 public:
  explicit OptionButton(std::string name = "OptionButton");
  const char* type_name() const override { return "OptionButton"; }

  // id < 0 takes the item's index as its id. The first item added is selected.
  void add_item(std::string text, int id = -1);
  void clear_items();
  int item_count() const { return static_cast<int>(items_.size()); }
  const std::string& item_text(int index) const;
  int item_id(int index) const;  // -1 out of range
  int item_index(int id) const;  // -1 when no item has it
  void set_item_text(int index, std::string text);
  void set_item_disabled(int index, bool disabled);
  bool is_item_disabled(int index) const;
  void set_item_tooltip(int index, std::string tooltip);
  const std::string& item_tooltip(int index) const;

  int selected() const { return selected_; }  // -1 when nothing is
  int selected_id() const { return item_id(selected_); }
  // Selects without item_selected; -1 clears, other out-of-range indices are ignored.
  void select(int index);

  void show_popup();
  void hide_popup();
  bool is_popup_open() const { return popup_open_; }
  int highlighted() const { return highlight_; }
  // Where the list is drawn, in view coordinates.
  Rect2 popup_rect() const;

  Signal<int> item_selected;

 protected:
  Vec2 content_minimum_size() const override;
  void draw(Mesh& mesh) override;
  float text_reserve_right() const override;
  bool popup_input(InputEvent& event) override;
  void draw_popup(Mesh& mesh) override;
  void popup_closed() override;
  std::string popup_tooltip(Vec2 view_point) const override;

 private:
  struct Item {
    std::string text;
    int id = 0;
    bool disabled = false;
    std::string tooltip;
  };
  const Font& popup_font() const;
  float item_height() const;
  int item_at(Vec2 view_point) const;  // -1 outside the list
  int next_enabled(int from, int dir) const;
  void choose(int index);
  bool valid(int index) const { return index >= 0 && index < item_count(); }

  std::vector<Item> items_;
  int selected_ = -1;
  int highlight_ = -1;
  bool popup_open_ = false;
};

}  // namespace plat
