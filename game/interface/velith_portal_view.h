// The portal view: the running 2D world drawn as a pseudo-3D chase view from
// behind and above the craft. World x is depth ahead of the craft, world y is
// the lateral position across the screen. The view redraws the very nodes the
// side view shows (filled polygons, polylines, collision shapes and text
// labels), re-projected, over an environment of its own; it changes nothing
// in the world and reads only positions, shapes, colours and visibility.
//
// It never walks the whole tree per frame: drawable nodes are registered once
// and followed through child-added notifications, keyed by node identities
// that are never reused (so a node made at a freed node's address is a new
// node), freed ones drop out, and nodes outside a widened depth window are
// culled before the painter's sort. Its picture is one mesh recorded in
// screen space, which the frame's one draw list takes like any other item.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/canvas.h"
#include "platform/json.h"

namespace plat {
class Font;
}

namespace game {

class RunScene;

class VelithPortalView : public plat::Node2D {
 public:
  // -- Constants ------------------------------------------------------------------
  static constexpr double NEAR_DEPTH = -170.0;         // near clip, depth relative to the craft
  static constexpr double FAR_DEPTH = 2200.0;          // far clip
  static constexpr double FOCAL_DEPTH = 520.0;         // reference depth of line widths and label sizes
  static constexpr double CAMERA_HEIGHT = 370.0;       // above the floor, world units
  static constexpr double CAMERA_SETBACK = 440.0;      // behind the craft, world units
  static constexpr double CAMERA_PITCH = 0.593411946;  // rad (34°), downward tilt of the view axis
  static constexpr double CULL_MARGIN = 450.0;         // origins this far beyond a clip are not listed
  static constexpr double DEPTH_TIE = 0.00001;         // depths about equal within this share (absolute near 0)
  static constexpr double MIN_ARENA_WIDTH = 120.0;     // narrower arenas scale as if this wide
  static constexpr double ARENA_SCREEN_SHARE = 0.66;   // of the screen width, at the craft's depth
  static constexpr double LABEL_ELEVATION = 16.0;
  static constexpr int DEFAULT_FONT_SIZE = 16;
  static constexpr plat::Color INK{0.013f, 0.024f, 0.04f, 1.0f};
  static constexpr plat::Color CYAN{0.32f, 0.72f, 0.79f, 1.0f};
  static constexpr plat::Color GOLD{0.77f, 0.61f, 0.36f, 1.0f};

  explicit VelithPortalView(std::string name = "PortalWorldView");
  const char* type_name() const override { return "VelithPortalView"; }

  // -- Projection ------------------------------------------------------------------
  struct Projection {
    plat::Vec2 size{1280.0f, 720.0f};
    double origin_x = 120.0;  // the craft's world x: depth 0
    double center_y = 360.0;  // middle of the arena: lateral 0
    double arena_min = 225.0;
    double arena_max = 500.0;
    double lateral_scale = 2.0;  // screen units per lateral world unit at the craft's depth
    // The same values for another view size and arena.
    static Projection make(plat::Vec2 size, double origin_x, double arena_min, double arena_max);
  };
  static plat::Vec2 project(const Projection& p, plat::Vec2 world, double elevation = 0.0);

  // -- The painter's order -------------------------------------------------------------
  struct DrawRecord {
    plat::CanvasItem* node = nullptr;
    std::uint8_t kind = 0;  // what the source draws (see the implementation)
    double depth = 0.0;     // node origin x minus the craft's x
    std::size_t order = 0;  // position among this pass's records, in registration order
    int z = 0;              // z index
    bool solid = false;     // a polygon drawn as a raised solid
    float elevation = 0.0f; // world units above the floor
  };
  // Farthest first; depths about equal keep the side view's stacking: z, then
  // registration order. Exact depths give the sort a strict weak order; runs
  // within the tie tolerance of a run's first depth are then ordered apart.
  static void painter_sort(std::vector<DrawRecord>& records);

  // -- Operations ------------------------------------------------------------------------
  void configure(RunScene* run_scene);
  void set_active(bool active);
  bool is_active() const { return _active; }
  plat::Vec2 project_world(plat::Vec2 world, double elevation = 0.0) const { return project(projection(), world, elevation); }
  double screen_x_to_world_y(double screen_x);

  struct RenderStats {
    std::int64_t polygons = 0;
    std::int64_t line_segments = 0;  // the environment's included
    std::int64_t footprints = 0;
    std::int64_t labels = 0;
    std::int64_t unsupported_shapes = 0;
    std::int64_t registered_sources = 0;
    std::int64_t draw_cpu_usec = 0;
    std::int64_t visible_records = 0;
    plat::Vec2 viewport;
    Projection projection;
    plat::Json to_json() const;
  };
  RenderStats get_render_stats() const { return _stats; }
  const std::vector<DrawRecord>& records() const { return _records; }
  std::size_t registered_count() const { return _sources.size(); }
  Projection projection() const;

  // One pass of the picture into `mesh`, screen coordinates (what draw records).
  void render(plat::Mesh& mesh);
  void _sync_projection();

  void process(double delta) override;

 protected:
  void draw(plat::Mesh& mesh) override { render(mesh); }
  void on_enter_tree() override;
  void on_exit_tree() override;

 private:
  // What drawing needs of a source that does not change while it lives: its
  // kind, whether its name makes it a solid, its elevation (groups are set
  // when an entity is made, before the view follows it).
  struct Source {
    plat::NodeId id = 0;
    std::uint8_t kind = 0;
    bool solid = false;
    float elevation = 0.0f;
  };

  void _drop_watches();
  void _prune();
  void _watch_branch(plat::Node* node);
  void _follow_pending();
  void _collect_records();
  plat::Color _source_color(const plat::CanvasItem* item, plat::Color base) const;
  double _source_elevation(const plat::Node* node) const;
  void _draw_environment(plat::Mesh& mesh);
  void _draw_world_line(plat::Mesh& mesh, plat::Vec2 a, plat::Vec2 b, plat::Color color, double width, double elevation);
  void _draw_polygon_source(plat::Mesh& mesh, const DrawRecord& record);
  void _draw_line_source(plat::Mesh& mesh, const DrawRecord& record);
  void _draw_collision_footprint(plat::Mesh& mesh, const DrawRecord& record);
  void _draw_label_source(plat::Mesh& mesh, const DrawRecord& record);
  // Clipped to the near and far lines, then projected; empty below 3 points.
  void _project_polygon(const std::vector<plat::Vec2>& world, double elevation, std::vector<plat::Vec2>& out) const;

  plat::NodeRef<RunScene> _run;
  bool _active = false;
  std::vector<Source> _sources;                                    // registration order
  struct Watch {
    plat::NodeRef<plat::Node> node;
    plat::ConnectionId connection = 0;  // its child_added, to this view
  };
  std::unordered_map<plat::NodeId, Watch> _watched;                 // branches followed
  std::unordered_set<plat::NodeId> _registered;                    // already in _sources
  std::vector<plat::NodeId> _pending;                              // children added, followed at the frame's end
  // Projection state, synchronised each frame while active and before every inverse query.
  plat::Vec2 _size{1280.0f, 720.0f};  // view size, screen units
  double _origin_x = 120.0;           // the craft's world x: depth 0
  double _center_y = 360.0;           // middle of the arena: lateral 0
  struct ArenaBounds {
    double min = 225.0;
    double max = 500.0;
  } _arena;
  double _lateral_scale = 2.0;        // screen units per lateral world unit at the craft's depth
  const plat::Font* _font = nullptr;  // the interface's default font; labels need one
  std::vector<DrawRecord> _records;
  RenderStats _stats;
  // Scratch reused every pass.
  std::vector<plat::Vec2> _world_scratch, _top_scratch, _foot_scratch;
  mutable std::vector<plat::Vec2> _clip_scratch;
};

}  // namespace game
