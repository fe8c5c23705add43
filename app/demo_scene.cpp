// The engine's example scene. It proves the layer end to end: world polygons
// that move (a concave star and a self-crossing bow-tie among them), a world
// label, a HUD of focusable buttons and an option list, an overlap area that
// reports the box you steer with the arrow keys, and a tone on a key press.
#include "app/demo_scene.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/physics.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace demo {

using namespace plat;

namespace {

// The steering handler multiplies this by the step's delta, so the box covers the same distance
// per second at any step length.
constexpr float kSteerSpeed = 320.0f;  // px per second
constexpr double kToneSeconds = 0.18;
constexpr double kToneHz = 660.0;

// Builds a mono run of 16-bit samples by evaluating the sine at each sample's own time. The peak
// is 9000 of a possible 32767, so the cast cannot overflow. The count is cut down to a whole
// number, which keeps t below the full length and the fade from going negative.
std::vector<std::int16_t> make_tone(double hz, double seconds) {
  const int count = static_cast<int>(seconds * kAudioSampleRate);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kAudioSampleRate;
    // The distance to the nearer end, times 80, reaches 1 after 1/80 s. At t = 0.00625 the factor
    // is 0.5, from 0.0125 it is held at 1, and it falls the same way at the end.
    const double fade = std::min(1.0, std::min(t, seconds - t) * 80.0);  // no clicks at the ends
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::sin(2.0 * std::numbers::pi * hz * t) * fade * 9000.0);
  }
  return samples;
}

// Walks once round the centre, switching between the two radii, so a star with n tips has 2n
// points. With 5 tips the step is 36 degrees: point 0 is (58, 0) on the outer radius, point 1 lies
// 24 out at 36 degrees. Zero tips give an empty list.
std::vector<Vec2> star_points(float outer, float inner, int tips) {
  std::vector<Vec2> pts;
  for (int i = 0; i < tips * 2; ++i) {
    const float a = static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(tips);
    const float r = (i % 2 == 0) ? outer : inner;
    pts.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return pts;
}

// A polygon that spins and bobs.
class Spinner : public Polygon2D {
 public:
  Spinner(std::string name, Vec2 home, float spin) : Polygon2D(std::move(name)), home_(home), spin_(spin) {
    set_position(home);
    set_process(true);
  }
  void process(double delta) override {
    // Both rotation and position are worked out from the total time, not added up frame by frame,
    // so rounding errors do not make the shape drift from its home.
    t_ += delta;
    set_rotation(static_cast<float>(t_) * spin_);
    // The offset swings 40 px either side of home_, one full bob taking 2π / 1.3, about 4.8
    // seconds.
    set_position(home_ + Vec2{0.0f, static_cast<float>(std::sin(t_ * 1.3)) * 40.0f});
  }

 private:
  // Kept apart from the node's position, which is overwritten every frame and so cannot serve as
  // the centre of the bob.
  Vec2 home_;
  float spin_;
  double t_ = 0.0;
};

// The box you steer; it slides along the walls.
class SteeredBox : public CharacterBody2D {
 public:
  explicit SteeredBox(std::string name) : CharacterBody2D(std::move(name)) { set_physics_process(true); }
  // Opposite keys cancel to zero because each adds or subtracts its own 1. The vector passed on is
  // the movement for this step, not a speed: one key held for a 1/60 s step gives 320 / 60, about
  // 5.3 px.
  void physics_process(double delta) override {
    SceneTree* t = tree();
    Vec2 dir;
    if (t->is_key_pressed(Key::Left)) dir.x -= 1.0f;
    if (t->is_key_pressed(Key::Right)) dir.x += 1.0f;
    if (t->is_key_pressed(Key::Up)) dir.y -= 1.0f;
    if (t->is_key_pressed(Key::Down)) dir.y += 1.0f;
    move_and_slide(dir * (kSteerSpeed * static_cast<float>(delta)));
  }
};

// Key presses the controls did not take: T plays a tone.
class DemoKeys : public Node {
 public:
  explicit DemoKeys(Label* status) : Node("DemoKeys"), status_(status) { set_process_unhandled_input(true); }
  void unhandled_input(InputEvent& e) override {
    // Releases and the repeats of a held key are dropped, so holding T starts the tone once.
    if (!e.is_key() || !e.pressed || e.echo) return;
    if (e.key == Key::T) {
      audio().set_stream(make_tone(kToneHz, kToneSeconds));
      audio().play();
      if (auto* s = status_.get()) s->set_text(audio().has_device() ? "Tone played." : "Tone played (no sound device).");
      // Marks the press as used, and only for T; other keys leave the event as it came.
      e.handled = true;
    }
  }

 private:
  NodeRef<Label> status_;
};

// The rectangle is centred on `pos`, as its corners lie half the size to each side: 48 by 48 gives
// corners at plus and minus 24. Callers pass {} to centre it on the parent.
Polygon2D* add_rect_polygon(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
  auto* p = parent->make_child<Polygon2D>(name);
  p->set_position(pos);
  const Vec2 h = size * 0.5f;
  p->set_polygon({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}});
  p->set_color(color);
  return p;
}

}  // namespace

// The order matters in places: the status label and the zone's face must exist before the handlers
// that hold references to them are connected.
bool build_demo_scene(SceneTree& tree) {
  Node* root = tree.root();
  tree.clear_color = {0.04f, 0.05f, 0.08f, 1.0f};

  // --- World -----------------------------------------------------------------
  auto* world = root->make_child<Node2D>("World");
  auto* star = world->add(std::make_unique<Spinner>("Star", Vec2{398, 250}, 0.6f));
  star->set_polygon(star_points(58, 24, 5));
  star->set_color({1.0f, 0.78f, 0.2f, 1.0f});
  auto* bowtie = world->add(std::make_unique<Spinner>("BowTie", Vec2{398, 470}, -0.9f));
  // The point order makes the crossing: the first and third edges are the two diagonals, which
  // meet at (0, 0), and the other two are the upright sides.
  bowtie->set_polygon({{-55, -36}, {55, 36}, {55, -36}, {-55, 36}});
  bowtie->set_vertex_colors({{0.68f, 0.3f, 1.0f, 1}, {0.18f, 0.72f, 0.86f, 1}, {0.68f, 0.3f, 1.0f, 1}, {0.18f, 0.72f, 0.86f, 1}});

  auto* lane = world->make_child<Line2D>("Lane");
  lane->set_points({{420, 640}, {700, 600}, {980, 650}, {1220, 610}});
  lane->set_width(4.0f);
  lane->set_antialiased(true);
  lane->set_gradient({{0.2f, 0.6f, 1, 1}, {0.4f, 1, 0.8f, 1}, {1, 0.8f, 0.3f, 1}, {1, 0.3f, 0.3f, 1}});

  auto* caption = world->make_child<Label2D>("Caption", "Velith Yvark — engine demo · arrows steer · T tone");
  caption->set_position({420, 80});
  caption->set_font_size(22);
  caption->set_color({0.85f, 0.92f, 1.0f, 1.0f});

  // Walls the box slides along.
  for (auto [name, pos, size] : {std::tuple{"WallTop", Vec2{820, 150}, Vec2{700, 20}},
                                 std::tuple{"WallBottom", Vec2{820, 560}, Vec2{700, 20}},
                                 std::tuple{"WallLeft", Vec2{480, 355}, Vec2{20, 430}},
                                 std::tuple{"WallRight", Vec2{1160, 355}, Vec2{20, 430}}}) {
    auto* wall = world->make_child<StaticBody2D>(name);
    wall->set_position(pos);
    // Shape and face take the same size, so the box stops where the wall is drawn. The inner faces
    // bound a room from x 490 to 1150 and y 160 to 550, which leaves the 48 px box's centre x 514
    // to 1126 and y 184 to 526.
    wall->add(std::make_unique<CollisionShape2D>("Shape", RectangleShape{size}));
    add_rect_polygon(wall, "Face", {}, size, {0.25f, 0.3f, 0.4f, 1.0f});
  }

  // The overlap area: it lights up while the box is inside.
  auto* zone = world->make_child<Area2D>("Zone");
  zone->set_position({960, 355});
  zone->add(std::make_unique<CollisionShape2D>("Shape", CircleShape{70}));
  auto* zone_face = zone->make_child<Polygon2D>("Face");
  {
    std::vector<Vec2> circle;
    for (int i = 0; i < 40; ++i) {
      // Steps of 9 degrees, from 0 to 351; the first point is not repeated at the end. The radius
      // of 70 must match the zone's CircleShape, or the drawn edge and the reported overlap would
      // part.
      const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 40.0f;
      circle.push_back({std::cos(a) * 70.0f, std::sin(a) * 70.0f});
    }
    zone_face->set_polygon(circle);
  }
  const Color zone_idle{0.18f, 0.72f, 0.86f, 0.35f}, zone_hot{1.0f, 0.55f, 0.18f, 0.8f};
  zone_face->set_color(zone_idle);

  auto* box = world->add(std::make_unique<SteeredBox>("Box"));
  // Starts inside the walls and clear of the zone, whose left edge is at x = 890, so the first
  // entry comes from steering.
  box->set_position({640, 355});
  box->add(std::make_unique<CollisionShape2D>("Shape", RectangleShape{{48, 48}}));
  add_rect_polygon(box, "Face", {}, {48, 48}, {0.18f, 0.68f, 0.95f, 1.0f});

  // --- HUD -----------------------------------------------------------------------
  auto* hud = root->make_child<CanvasLayer>("HUD", 1);
  auto* panel = hud->make_child<Panel>("Menu");
  panel->set_anchors_preset(LayoutPreset::TopLeft);
  panel->set_rect({{24, 130}, {300, 330}});
  auto* column = panel->make_child<VBoxContainer>("Column");
  column->set_anchors_preset(LayoutPreset::FullRect, 16.0f);
  column->add_theme_constant_override("separation", 10.0f);

  auto* title = column->make_child<Label>("Title", "Menu");
  title->set_font_size(20);
  auto* status = hud->make_child<Label>("Status", "Tab moves focus; Space or Enter presses.");
  status->set_anchors_preset(LayoutPreset::BottomWide);
  status->set_offsets(24, -48, -24, -16);

  for (const char* text : {"Start", "Options", "Quit"}) {
    auto* b = column->make_child<Button>(std::string(text) + "Button", text);
    b->set_custom_minimum_size({0, 40});
    NodeRef<Label> status_ref(status);
    // The handler outlives this function, so it holds a NodeRef and checks it before use. `text`
    // is a plain pointer, which stays valid because it points to a string literal.
    b->pressed.connect(b, "report", [status_ref, text] {
      if (auto* s = status_ref.get()) s->set_text(format("%s pressed.", text));
    });
    if (std::string_view(text) == "Start") b->grab_focus();
  }
  auto* options = column->make_child<OptionButton>("Difficulty");
  options->set_custom_minimum_size({0, 40});
  options->add_item("Beginner", 0);
  options->add_item("Easy", 1);
  options->add_item("Impossible (locked)", 6);
  // Takes the item's position in the list, not its id: the locked item is at index 2 but has id 6.
  options->set_item_disabled(2, true);
  options->set_item_tooltip(2, "Bank further to unlock.");
  // Selected before the handler below is connected, so this first choice cannot replace the status
  // hint.
  options->select(0);
  {
    NodeRef<Label> status_ref(status);
    NodeRef<OptionButton> opt_ref(options);
    options->item_selected.connect(options, "report", [status_ref, opt_ref](int index) {
      if (auto* s = status_ref.get(); s && opt_ref) s->set_text(format("Selected %s.", opt_ref->item_text(index)));
    });
  }

  {
    NodeRef<Label> status_ref(status);
    NodeRef<Polygon2D> face_ref(zone_face);
    // The colours are captured by value, since the locals are gone by the time a body enters.
    zone->body_entered.connect(zone, "entered", [status_ref, face_ref, zone_hot](Node* body) {
      if (auto* f = face_ref.get()) f->set_color(zone_hot);
      if (auto* s = status_ref.get()) s->set_text(format("%s entered the zone.", body->name()));
    });
    zone->body_exited.connect(zone, "exited", [status_ref, face_ref, zone_idle](Node* body) {
      if (auto* f = face_ref.get()) f->set_color(zone_idle);
      if (auto* s = status_ref.get()) s->set_text(format("%s left the zone.", body->name()));
    });
  }

  root->add(std::make_unique<DemoKeys>(status));
  return true;
}

}  // namespace demo
