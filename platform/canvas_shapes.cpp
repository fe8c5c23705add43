// The drawing of the stock canvas nodes: polygons, polylines, labels.
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/text.h"

namespace plat {

void Polygon2D::draw(Mesh& mesh) {
  if (polygon_.size() < 3) return;
  std::span<const Vec2> uvs;
  if (material_.shader != kDefaultShader && texture_ == kWhiteTexture) uvs = polygon_;
  if (vertex_colors_.size() == polygon_.size()) {
    // Tints a copy, so the stored colours are not multiplied again at the next recording. When the
    // counts differ, as when no vertex colours are set, the plain colour is used.
    std::vector<Color> tinted(vertex_colors_);
    for (Color& c : tinted) c = c * color_;
    add_polygon(mesh, polygon_, std::span<const Color>(tinted), uvs, texture_, material_);
  } else {
    add_polygon(mesh, polygon_, color_, uvs, texture_, material_);
  }
}

void Line2D::draw(Mesh& mesh) {
  if (points_.size() < 2) return;
  // Three points with two gradient colours fall back to color_.
  if (gradient_.size() == points_.size())
    add_polyline(mesh, points_, width_, std::span<const Color>(gradient_), closed_, antialiased_);
  else
    add_polyline(mesh, points_, width_, color_, closed_, antialiased_);
}

void Label2D::draw(Mesh& mesh) {
  if (text_.empty()) return;
  const Font& font = Font::get(font_size_, bold_);
  Vec2 origin;
  // A text measuring 80 with line height 20 starts at (-40, -10), which puts its middle on the
  // node.
  if (centered_) origin = {-font.measure(text_) * 0.5f, -font.line_height() * 0.5f};
  if (outline_size_ > 0.0f && outline_color_.a > 0.0f) {
    const float o = outline_size_;
    const Vec2 offsets[8] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-o, -o}, {o, -o}, {-o, o}, {o, o}};
    // The copies go in before the text so that the text covers their inner part.
    for (const Vec2& d : offsets) font.draw(mesh, origin + d, text_, outline_color_);
  }
  font.draw(mesh, origin, text_, color_);
}

}  // namespace plat
