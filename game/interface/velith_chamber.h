// The chamber backdrop: flat faces and soft lines drawn over the world
// background and under everything else in the world. During a run a ceiling
// and a floor frame the arena band; while the main menu shows, a vista of far
// spires, an arch, a podium and a faceted crystal stands right of the menu
// panel. The camera placement configures it every frame; it follows the camera
// every time but records its drawing again only when its palette, its size,
// the band or the mode changes. It affects nothing in play.
#pragma once

#include <string_view>
#include <vector>

#include "game/interface/stage_visual_data.h"
#include "platform/canvas.h"

namespace game {

class VelithChamber : public plat::Node2D {
 public:
  explicit VelithChamber(std::string name = "VelithChamber") : plat::Node2D(std::move(name)) {}
  const char* type_name() const override { return "VelithChamber"; }

  // The stage palette, the view size in world units, the camera centre (no
  // shake), the arena band (top y, bottom y) in world coordinates and whether
  // the menu vista is wanted.
  void configure(const StageVisualData& stage_palette, plat::Vec2 view_size, plat::Vec2 camera_center,
                 plat::Vec2 arena_bounds, bool menu_mode);

  // One element of the drawing, in the chamber's own coordinates ((0, 0) the
  // top-left corner of the view, y down). `part` names what it belongs to.
  struct Shape {
    enum class Kind { Face, Line };
    Kind kind = Kind::Face;
    std::string_view part;
    std::vector<plat::Vec2> points;
    plat::Color color;
    float width = 1.0f;  // lines only
  };
  // The drawing for the current inputs, back to front; empty before the first configure.
  std::vector<Shape> shapes() const;

  bool configured() const { return configured_; }
  bool menu_mode() const { return menu_mode_; }
  plat::Vec2 view_size() const { return size_; }
  plat::Vec2 local_arena() const { return arena_; }  // (top y, bottom y) in the chamber's space
  const StageVisualData& palette() const { return palette_; }
  plat::Color ink() const { return ink_; }
  plat::Color accent() const { return accent_; }
  // How many times a configure asked for a new drawing.
  int redraw_requests() const { return redraw_requests_; }
  // The run chamber's ceiling and floor heights for the current inputs.
  float ceiling_height() const;
  float floor_height() const;

  static constexpr plat::Color INK{0.016f, 0.028f, 0.047f, 1.0f};
  static constexpr plat::Color ACCENT{0.31f, 0.76f, 0.87f, 1.0f};
  static constexpr plat::Color WARM{0.88f, 0.7f, 0.4f, 1.0f};
  static constexpr plat::Color IVORY{0.89f, 0.94f, 0.92f, 1.0f};

 protected:
  void draw(plat::Mesh& mesh) override;

 private:
  plat::Vec2 size_{1280.0f, 720.0f};
  plat::Vec2 arena_{270.0f, 500.0f};
  bool menu_mode_ = true;
  StageVisualData palette_{};
  bool configured_ = false;
  plat::Color ink_ = INK;
  plat::Color accent_ = ACCENT;
  int redraw_requests_ = 0;
};

}  // namespace game
