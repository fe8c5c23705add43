// The portal stage: switches the game between the side view and the portal
// view during boss stages. Start-up creates it last and hands it the run
// scene; it lives as long as the scene.
//
// While the portal is active it shows the projected view (VelithPortalView)
// over the side view, remaps the controls to a behind-the-craft frame
// (lateral steering on A/D, Left/Right or horizontal drags, burst on
// W/Up/Shift, slow pulse on S/Down) and announces each switch with a notice
// and an expanding ring. At boss entry it lays the certified wall corridor
// (VelithCorridor), which the boss stage waits behind. Only drawing and the
// control mapping change: movement, collisions, pickups and hits stay in the
// same 2D world, with the corridor's walls added while they stand.
//
// After every switch the nine direction keys do nothing until all of them
// have been released (the release guard), so a key held across the switch
// never steers the new way.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/interface/velith_corridor.h"
#include "game/interface/velith_portal_view.h"
#include "platform/canvas.h"
#include "platform/input.h"

namespace plat {
class Label;
}

namespace game {

class RunScene;

class VelithPortalStage : public plat::Node {
 public:
  static constexpr double TRANSITION_SECONDS = 0.6;  // the switch ring
  static constexpr double NOTICE_SECONDS = 3.0;      // the switch notice
  static constexpr double MIN_BOSS_WARNING_SECONDS = 3.0;
  static constexpr double TOUCH_STEER_GAIN = 2.4;    // lateral world units per converted screen unit
  static constexpr std::int64_t BEND_SEED_FACTOR = 7919;
  static constexpr std::array<plat::Key, 9> DIRECTION_KEYS = {
      plat::Key::A, plat::Key::D, plat::Key::W, plat::Key::S, plat::Key::Left,
      plat::Key::Right, plat::Key::Up, plat::Key::Down, plat::Key::Shift};
  static constexpr plat::Color RING_COLOR{0.31f, 0.82f, 0.92f, 1.0f};
  static constexpr plat::Color NOTICE_COLOR{0.8f, 0.97f, 1.0f, 1.0f};
  static constexpr plat::Color NOTICE_SHADOW{0.01f, 0.02f, 0.03f, 1.0f};

  explicit VelithPortalStage(std::string name = "PortalStage") : plat::Node(std::move(name)) {}
  const char* type_name() const override { return "VelithPortalStage"; }

  // -- Operations (callers in brackets) -------------------------------------------
  void configure(RunScene* run_scene);            // start-up, once
  void reset_run();                               // the run reset, first thing
  void on_boss_enter();                           // boss start, after the boss body exists
  void on_boss_exit();                            // boss end, after its entities are cleared
  void clear_corridor();                          // also the run's end and the return to the menu
  bool corridor_active() const;                   // run step, boss panel
  bool advance_corridor();                        // boss step
  void set_active(bool value, bool announce = true);
  double movement_axis() const;                   // -1, 0 or +1, while active
  bool consume_key(const plat::InputEvent& event);  // the input handler
  double touch_world_y(plat::Vec2 position, bool begin);  // a drag's lateral target, while active
  std::string help_text() const;                  // the controls panel's portal paragraph

  void process(double delta) override;

  // The bend of the corridor for a boss stage: 0 for the first of a run,
  // then alternating sides from the run seed.
  static int bend_direction(std::int64_t run_boss_attempts, std::int64_t run_seed);
  // The notice's text for a switch, or the steady one.
  enum class NoticeText { SwitchOn, Steady, SwitchOff };
  static std::string notice_text(NoticeText which, bool touch_controls);

  // -- Fields ---------------------------------------------------------------------
  plat::NodeRef<RunScene> run;
  plat::NodeRef<VelithPortalView> view;
  plat::NodeRef<VelithCorridor> corridor;
  CorridorAdmission last_corridor_admission;  // for inspection only
  bool enabled = false;                       // portal mode may start (set for a run, cleared at the menu)
  bool active = false;                        // portal mode is on
  bool release_guard = false;                 // direction keys held back until all are released
  std::int64_t entries = 0;                   // switches on since the last run reset
  std::int64_t exits = 0;                     // switches off since the last run reset
  double transition_seconds = 0.0;            // s left of the switch ring
  double notice_seconds = 0.0;                // s left of the switch notice
  double touch_anchor_x = 0.0;                // screen x where the current drag began
  double touch_anchor_y = 0.0;                // craft's world y when it began
  bool touch_anchor_valid = false;
  plat::NodeRef<plat::CanvasLayer> canvas;    // "PortalWorldLayer"
  plat::NodeRef<plat::Line2D> ring;           // "PortalRing"
  plat::NodeRef<plat::Label> notice;          // "PortalControlNotice", in the HUD

 private:
  bool any_direction_key_held() const;
  bool touch_controls() const;
};

}  // namespace game
