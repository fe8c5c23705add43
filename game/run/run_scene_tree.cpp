// The run scene's own nodes: what a scene file would hold. The craft, the
// starting Run Spark and hazard, the spawner, the camera, the background and
// lane guides, and the HUD layer with the older screens (main menu, starter
// kit panel, controls, tutorial, upgrade offer, results, Holvar Board). Every
// later surface is built in code by the surface builders at start-up.
//
// Placement follows the reference view's bands: run lines on top (y 14 to
// 138), controls at the bottom (y 578 to 710), the play band free between.
#include <cmath>
#include <numbers>

#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/run_scene_wiring.h"
#include "game/course/shard.h"
#include "platform/display.h"
#include "platform/ui/ui.h"

namespace game {

using namespace plat;

namespace {

// The alpha of 1 matters: build_hud paints the full-view cover with this colour, and a lower alpha
// would let the world show through the menus.
constexpr Color MENU_WORLD_COVER_COLOUR{0.035f, 0.078f, 0.118f, 1.0f};  // the interface's ink

// Anchored at the parent's top-left; the rectangle is left, top, right, bottom.
template <class T>
T* place(Node* parent, const char* name, float l, float t, float r, float b) {
  // The name does two jobs: it finds a child that is already there, and it is the path segment
  // bind_scene_nodes looks up later. The rectangle is set again on a node that was found, so a
  // second build puts it back in place. Edges become a position and a size: 24, 14, 350, 40 gives
  // position (24, 14) and size 326 by 26.
  T* c = find_or_make_child<T>(parent, name);
  if (c) c->set_rect({{l, t}, {r - l, b - t}});
  return c;
}

// Text and font size are treated differently on a label that already exists: the size is always
// written, 16 unless the caller gives one, while the text is a default that never replaces words
// already there.
Label* label(Node* parent, const char* name, float l, float t, float r, float b, std::string text = {},
             int font_size = 16) {
  auto* lab = place<Label>(parent, name, l, t, r, b);
  // An empty text argument leaves the label as it is, which suits the many labels whose words come
  // later.
  if (lab && !text.empty() && lab->text().empty()) lab->set_text(std::move(text));
  if (lab) lab->set_font_size(font_size);
  return lab;
}

// The caption is only a default, as in label(). There is no font size argument, so callers that
// need smaller text chain a theme override onto the returned pointer.
Button* button(Node* parent, const char* name, float l, float t, float r, float b, std::string text) {
  auto* btn = place<Button>(parent, name, l, t, r, b);
  if (btn && btn->text().empty()) btn->set_text(std::move(text));
  return btn;
}

// Visibility is written on every call, so building again returns a panel to its starting state.
// Children are placed relative to the panel: StarterKitOption at (24, 50) inside the panel at
// (656, 110) lands at (680, 160) on the HUD.
Panel* panel(Node* parent, const char* name, float l, float t, float r, float b, bool visible) {
  auto* p = place<Panel>(parent, name, l, t, r, b);
  if (p) p->set_visible(visible);
  return p;
}

// Steps around a circle about the origin in equal angles, starting at phase, in radians. The first
// point is not repeated at the end. With no sides the loop never runs, so the division by sides is
// not reached and the result is empty.
std::vector<Vec2> regular_polygon(int sides, float radius, float phase = 0.0f) {
  std::vector<Vec2> pts;
  for (int i = 0; i < sides; ++i) {
    // For 12 sides the step is 30 degrees, so point 3 sits at 90 degrees, which is (0, radius)
    // apart from rounding.
    const float a = phase + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
    pts.push_back({std::cos(a) * radius, std::sin(a) * radius});
  }
  return pts;
}

// The polygons are added from back to front: outline, body, accent, glow, mark. Their points are
// local to the player node, so they move with the craft. Adding a new layer between two others
// means creating it between them here.
void build_player(Node* scene) {
  auto* player = find_or_make_child<PlayerController>(scene, "Player");
  player->set_position(PLAYER_START);
  // The check stops a second build from stacking another shape on the craft. The shape has to be
  // given to the constructor, so it is made directly, and the player takes ownership of it. It is
  // 32 by 32, shorter than the drawn hull, which runs 48 from tail to nose.
  if (!player->find_child("Shape")) player->add(std::make_unique<CollisionShape2D>("Shape", RectangleShape{{32, 32}}));
  // The craft faces right: an arrowhead hull with a core.
  auto* outline = find_or_make_child<Polygon2D>(player, "HolvarOutline");
  // Reaches 3 to 4 units past the body at the nose, tail and wings, which leaves a dark rim once
  // the body is drawn over it.
  outline->set_polygon({{-22, -15}, {26, 0}, {-22, 15}, {-14, 0}});
  outline->set_color(VISUAL_DARK_OUTLINE_COLOR);
  auto* body = find_or_make_child<Polygon2D>(player, "Body");
  body->set_polygon({{-19, -12}, {22, 0}, {-19, 12}, {-12, 0}});
  body->set_color(PLAYER_BASE_COLOR);
  auto* accent = find_or_make_child<Polygon2D>(player, "KitAccent");
  accent->set_polygon({{-18, -10}, {-8, -4}, {-8, 4}, {-18, 10}, {-13, 0}});
  accent->set_color(VISUAL_BALANCED_COLOR);
  auto* glow = find_or_make_child<Polygon2D>(player, "CoreGlow");
  // Twelve sides at radius 7 are enough to pass for a circle at this size.
  glow->set_polygon(regular_polygon(12, 7.0f));
  glow->set_color(VISUAL_HOLVAR_CORE_COLOR.with_alpha(0.45f));
  glow->set_position({2, 0});
  auto* mark = find_or_make_child<Polygon2D>(player, "CoreMark");
  // The quarter-turn phase puts the corners at 45 degrees, about 2.5 units out on each axis, so
  // the mark is an upright square. Without it the four points would form a diamond.
  mark->set_polygon(regular_polygon(4, 3.5f, std::numbers::pi_v<float> / 4.0f));
  mark->set_color(VISUAL_HOLVAR_CORE_COLOR);
  mark->set_position({2, 0});
  auto* trail = find_or_make_child<Line2D>(player, "BurstTrail");
  // Starts 2 units behind the tail at x -22 and runs 86 units further back. Changing the hull
  // length means moving this start as well.
  trail->set_points({{-24, 0}, {-110, 0}});
  trail->set_width(10.0f);
  trail->set_default_color(VISUAL_HOLVAR_COLOR.with_alpha(0.62f));
  trail->set_antialiased(true);
  // The trail exists from the start but stays out of sight until code holding player_burst_trail
  // shows it.
  trail->hide();
}

// Makes the one shard and the one hazard that belong to the scene itself. Each gets a collision
// shape once and a polygon for its look; the two are set apart from each other, so resizing the
// drawing does not change what it touches.
void build_pickup_and_hazard(Node* scene) {
  auto* shard = find_or_make_child<Shard>(scene, "Shard");
  shard->set_position(SHARD_START);
  // The radius of 20 is wider than the drawn diamond, which reaches only 9 sideways and 13 up and
  // down, so contact begins before the picture is touched.
  if (!shard->find_child("Shape")) shard->add(std::make_unique<CollisionShape2D>("Shape", CircleShape{20}));
  auto* shard_face = find_or_make_child<Polygon2D>(shard, "ShardShape");
  shard_face->set_polygon({{0, -13}, {9, 0}, {0, 13}, {-9, 0}});
  shard_face->set_color(VISUAL_REWARD_COLOR);

  auto* hazard = find_or_make_child<Hazard>(scene, "Hazard");
  hazard->set_position(HAZARD_START);
  // A square of 44 stands for a triangle 48 wide and 48 high. The upper corners of the square
  // therefore cover space beside the spike's tip where nothing is drawn.
  if (!hazard->find_child("Shape")) hazard->add(std::make_unique<CollisionShape2D>("Shape", RectangleShape{{44, 44}}));
  auto* spike = find_or_make_child<Polygon2D>(hazard, "HazardShape");
  spike->set_polygon({{0, -26}, {24, 22}, {-24, 22}});
  spike->set_color(VISUAL_HARD_DANGER_COLOR);
}

void build_world(Node* scene) {
  // The stage background stretches over the visible span; the camera update
  // keeps it centred on the view.
  auto* background = find_or_make_child<ColorRect>(scene, "Background");
  // Covers x from -3600 to 3600 and y from -400 to 1120 in world units.
  background->set_rect({{-3600, -400}, {7200, 1520}});
  background->set_color({0.03f, 0.04f, 0.07f, 1.0f});
  background->set_mouse_filter(MouseFilter::Ignore);
  // Keeps the background behind siblings at the default depth, whatever order they are added in.
  background->set_z_index(-10);

  auto* lanes = find_or_make_child<Node2D>(scene, "LaneGuide");
  // Only width and colour are set for these lines, not their points, so a newly made line has no
  // shape yet. The names are the keys by which other code can find each line.
  for (const char* name : {"HighLane", "TopLane", "MiddleLane", "BottomLane", "LowLane", "GroundLine"}) {
    auto* line = find_or_make_child<Line2D>(lanes, name);
    // The string_view makes this compare the characters; comparing the bare pointer with the
    // literal would compare addresses.
    line->set_width(std::string_view(name) == "GroundLine" ? 3.0f : 1.5f);
    line->set_default_color({0.45f, 0.62f, 0.78f, 0.22f});
  }

  find_or_make_child<ProceduralSpawner>(scene, "ProceduralSpawner");
  auto* camera = find_or_make_child<Camera2D>(scene, "Camera2D");
  camera->set_position({640, CAMERA_BASE_Y});
}

// Order of creation is order of stacking inside this layer: the cover first, then the two bands,
// the flash, and the panels from main menu to Holvar Board. Moving a block changes what covers
// what. All numbers are view coordinates, except inside a panel, where they count from its
// top-left corner.
void build_hud(Node* scene) {
  auto* hud = find_or_make_child<CanvasLayer>(scene, "HUD");
  hud->set_layer(1);

  // Under every surface of the HUD: while no run is live it hides the world,
  // so the menus never show the craft or a hazard through them.
  auto* cover = place<ColorRect>(hud, "MenuWorldCover", 0, 0, kViewWidth, kViewHeight);
  cover->set_color(MENU_WORLD_COVER_COLOUR);
  // Lets the pointer pass; the cover fills the whole view and must not take input itself.
  cover->set_mouse_filter(MouseFilter::Ignore);

  // Top band: three columns of run lines and the pause button.
  label(hud, "DistanceLabel", 24, 14, 350, 40);
  // Rows in this column start 24 apart and are 26 tall, so neighbouring rectangles share 2 units;
  // keep the step when adding a line.
  label(hud, "ShardLabel", 24, 38, 350, 64);
  label(hud, "StageLabel", 24, 62, 350, 88);
  label(hud, "DifficultyLabel", 24, 86, 350, 112);
  // The Artifact progress is longer than its column: it ends in "…" at the column's edge.
  label(hud, "UpgradeProgressLabel", 24, 110, 350, 138)->set_clip_text(true);
  // The middle column runs from x 380 to 748 in rows 28 tall with gaps of 4. The right column
  // starts at 760, which leaves 12 units between them, so a wide line here has little room to
  // spare.
  label(hud, "ObjectiveLabel", 380, 16, 748, 44);
  label(hud, "FeedbackLabel", 380, 48, 748, 76);
  label(hud, "UpgradeLabel", 380, 80, 748, 108);
  label(hud, "EncounterLabel", 380, 112, 748, 138);
  label(hud, "KitMarkerLabel", 760, 16, 1018, 44);
  label(hud, "AmmoLabel", 760, 44, 1018, 72);
  label(hud, "DashLabel", 760, 72, 1018, 100);
  label(hud, "RunStateLabel", 760, 100, 1018, 128);
  button(hud, "PauseButton", 1038, 16, 1220, 58, "Pause (P)");

  // Bottom band.
  auto* hint = label(hud, "ExtractHintLabel", 760, 578, 1220, 606, {}, 13);
  // The text ends at x 1220, the same right edge as the pause and restart buttons, however long it
  // is.
  hint->set_horizontal_alignment(HAlign::Right);
  button(hud, "SoundToggleButton", 24, 610, 140, 642, "Sound On (M)")->add_theme_font_size_override("font_size", 12);
  button(hud, "VisualFeedbackButton", 148, 610, 286, 642, "Flash Reduced (V)")->add_theme_font_size_override("font_size", 12);
  auto* status = label(hud, "StatusLabel", 572, 614, 1028, 642, {}, 13);
  status->set_horizontal_alignment(HAlign::Center);
  // The label stops 10 units short of the buttons that start at x 1038, so a long message has to
  // be cut rather than run under them.
  status->set_clip_text(true);
  button(hud, "RestartButton", 1038, 610, 1220, 652, "Restart (R)");
  button(hud, "ExtractButton", 1038, 628, 1220, 684, "Bank (E)");
  label(hud, "ControlHint", 24, 652, 1220, 690, "W/S MOVE  •  D BURST  •  A SLOW  •  F FIRE  •  E BANK  •  P PAUSE", 14);
  button(hud, "StartButton", 1038, 560, 1220, 602, "Start Run");

  // Made after the bands and before the panels, so a flash tints the run lines and buttons but not
  // an open panel.
  auto* flash = place<ColorRect>(hud, "FeedbackFlash", 0, 0, kViewWidth, kViewHeight);
  // White at alpha 0, and hidden as well: whoever uses the flash has to raise the alpha and also
  // show the node.
  flash->set_color({1, 1, 1, 0});
  // The rectangle lies over the band buttons, so while it is shown it must let their clicks
  // through.
  flash->set_mouse_filter(MouseFilter::Ignore);
  flash->hide();

  // Main menu and the starter kit panel beside it.
  auto* menu = panel(hud, "MainMenuPanel", 64, 110, 624, 606, true);
  place<TextureRect>(menu, "MenuBrandMark", 24, 20, 88, 84);
  label(menu, "MenuTitle", 100, 22, 536, 60, "VELITH YVARK", 30);
  label(menu, "MenuTagline", 100, 60, 536, 88, "Quendar 20 · bank at Holvar Gates", 15);
  auto* objective = label(menu, "MenuObjectiveLabel", 24, 96, 536, 150, {}, 15);
  // The text is one string of unknown length, so it wraps inside the 512 units of width.
  objective->set_autowrap(true);
  button(menu, "MenuStartButton", 24, 160, 536, 212, "Start Run");
  button(menu, "MenuControlsButton", 24, 222, 536, 262, "Controls / Help");
  button(menu, "MenuResetProgressButton", 24, 272, 536, 312, "Reset Local Progress");

  auto* kits = panel(hud, "StarterKitPanel", 656, 110, 1216, 560, true);
  label(kits, "StarterKitTitle", 24, 18, 536, 44, "Starter Kit", 18);
  // Placed without any entries; the list has to be filled before there is something to choose.
  place<OptionButton>(kits, "StarterKitOption", 24, 50, 536, 90);
  auto* kit_summary = label(kits, "StarterKitSummaryLabel", 24, 96, 536, 196, {}, 14);
  kit_summary->set_autowrap(true);
  label(kits, "DifficultyTierTitle", 24, 210, 536, 236, "Difficulty", 18);
  place<OptionButton>(kits, "DifficultyTierOption", 24, 242, 536, 282);
  auto* tier_summary = label(kits, "DifficultyTierSummaryLabel", 24, 288, 536, 430, {}, 14);
  tier_summary->set_autowrap(true);

  // Help and pause.
  auto* controls = panel(hud, "ControlsPanel", 320, 72, 960, 612, false);
  label(controls, "ControlsTitle", 24, 16, 616, 48, "Tutorial / Controls", 22);
  auto* controls_text = label(controls, "ControlsText", 24, 56, 616, 346, {}, 14);
  controls_text->set_autowrap(true);
  button(controls, "CloseControlsButton", 458, 430, 590, 486, "Close")->add_theme_font_size_override("font_size", 13);

  // Sits in the left column just below the top band, which ends at y 138. The title stops at x 180
  // to leave room for the dismiss button at 186.
  auto* tutorial = panel(hud, "TutorialPanel", 24, 148, 248, 332, false);
  label(tutorial, "TutorialTitleLabel", 12, 8, 180, 34, {}, 15);
  auto* tutorial_body = label(tutorial, "TutorialBodyLabel", 12, 40, 212, 176, {}, 13);
  tutorial_body->set_autowrap(true);
  button(tutorial, "TutorialDismissButton", 186, 8, 214, 34, "×");

  // Three equal buttons, 90 tall and 112 apart, hold the offer. They are made with empty captions,
  // so the text must be written before the panel is shown.
  auto* upgrade = panel(hud, "UpgradePanel", 340, 136, 940, 584, false);
  label(upgrade, "UpgradeTitle", 40, 24, 560, 64, "Choose one Artifact", 22);
  button(upgrade, "SwiftStepButton", 40, 82, 560, 172, {});
  button(upgrade, "MagnetShardButton", 40, 194, 560, 284, {});
  button(upgrade, "StoneSkinButton", 40, 306, 560, 396, {});

  // The panel is 908 by 656, and the backdrop below repeats that size by hand. Resize both
  // together.
  auto* results = panel(hud, "ResultsPanel", 186, 32, 1094, 688, false);
  place<ColorRect>(results, "ResultsBackdrop", 0, 0, 908, 656)->set_color({0.02f, 0.03f, 0.05f, 0.0f});
  place<TextureRect>(results, "ResultsBrandMark", 24, 18, 72, 66);
  label(results, "ResultsTitle", 84, 18, 824, 44, "VELITH YVARK // RUN RESULTS", 20);
  auto* accent = find_or_make_child<Line2D>(results, "ResultsAccentLine");
  // Points are relative to the results panel. The line runs 2 units below the title and shares its
  // left and right edges, 84 and 824.
  accent->set_points({{84, 46}, {824, 46}});
  accent->set_width(2.0f);
  accent->set_default_color(VISUAL_HOLVAR_COLOR.with_alpha(0.82f));
  // The colour is applied as a modulate on the label, so it stays when the headline text changes.
  label(results, "ResultsHeadlineLabel", 24, 64, 884, 100, {}, 22)->set_modulate(VISUAL_HOLVAR_COLOR);
  label(results, "ResultsNextActionLabel", 24, 104, 884, 132, {}, 15)->set_modulate({0.62f, 1.0f, 0.68f, 1.0f});
  // The large text area ends at y 560, 14 units above the button row.
  auto* summary = label(results, "ResultsSummaryLabel", 24, 140, 884, 560, {}, 14);
  summary->set_modulate({0.88f, 0.92f, 0.92f, 1.0f});
  summary->set_autowrap(true);
  // The row has gaps of 10. Three buttons are 206 wide and the last is 212, so that it ends at 884
  // in line with the labels above.
  button(results, "ResultsRestartButton", 24, 574, 230, 626, "Restart Run (R)");
  button(results, "OpenHolvarBoardButton", 240, 574, 446, 626, "Open Holvar Board");
  button(results, "ResultsDetailsButton", 456, 574, 662, 626, "Details");
  button(results, "ResultsMenuButton", 672, 574, 884, 626, "Main Menu");

  // Created last, so it covers the results panel, which holds the button for opening it. Its
  // backdrop also copies the panel's size, 1208 by 680.
  auto* board = panel(hud, "HolvarBoardPanel", 36, 20, 1244, 700, false);
  place<ColorRect>(board, "HolvarBoardBackdrop", 0, 0, 1208, 680)->set_color({0.02f, 0.03f, 0.05f, 0.0f});
  label(board, "HolvarBoardTitle", 24, 16, 700, 48, "Holvar Board", 24);
  label(board, "HolvarFragmentsLabel", 24, 52, 700, 80, {}, 16);
  label(board, "EmberStatusLabel", 24, 96, 600, 122, {}, 14);
  label(board, "AnchorStatusLabel", 24, 126, 600, 152, {}, 14);
  label(board, "WayfinderStatusLabel", 24, 156, 600, 182, {}, 14);
  // Taller than the three status lines above it, 74 against 26, because this one may wrap.
  auto* echo = label(board, "EchoStatusLabel", 24, 186, 600, 260, {}, 14);
  echo->set_autowrap(true);
  auto* board_accent = find_or_make_child<Line2D>(board, "HolvarBoardAccentLine");
  // Fits the gap between the fragments line, which ends at y 80, and the first status line at 96.
  board_accent->set_points({{24, 88}, {1184, 88}});
  board_accent->set_width(2.0f);
  board_accent->set_default_color(VISUAL_HOLVAR_COLOR.with_alpha(0.82f));
  auto* rail = find_or_make_child<Line2D>(board, "HolvarNodeRail");
  rail->set_points({{640, 120}, {640, 600}});
  rail->set_width(2.0f);
  rail->set_default_color({0.45f, 0.62f, 0.78f, 0.5f});
  button(board, "UnlockEmberButton", 24, 280, 300, 320, "Unlock Ember Node");
  button(board, "UnlockAnchorButton", 24, 330, 300, 370, "Unlock Anchor Node");
  button(board, "UnlockWayfinderButton", 24, 380, 300, 420, "Unlock Wayfinder Node");
  button(board, "CloseHolvarBoardButton", 1000, 620, 1184, 664, "Close");
  // A separate node from MenuResetProgressButton, though the captions match; each has its own
  // field in bind_scene_nodes and needs its own hook.
  button(board, "ResetProgressButton", 24, 620, 260, 664, "Reset Local Progress");
}

}  // namespace

// The steps depend on their order: the player is added after the shard and hazard so that it draws
// over them, and binding comes last because its paths lead to nodes the builders have just made.
void RunScene::build_scene_tree() {
  build_world(this);
  build_pickup_and_hazard(this);
  build_player(this);
  // "Background" draws first, then the chamber (placed right after it at
  // start-up), then everything else.
  if (Node* bg = find_child("Background")) move_child(bg, 0);
  build_hud(this);
  bind_scene_nodes();
}

// Copies each node the scene works with into a field, so later code need not search by path. The
// paths repeat the names used by the builders as plain strings, and the compiler cannot check that
// they agree: rename a node in both places, and reparent it in both too.
void RunScene::bind_scene_nodes() {
  player = get_node_as<PlayerController>("Player");
  player_outline = get_node_as<Polygon2D>("Player/HolvarOutline");
  player_body = get_node_as<Polygon2D>("Player/Body");
  player_kit_accent = get_node_as<Polygon2D>("Player/KitAccent");
  player_core_glow = get_node_as<Polygon2D>("Player/CoreGlow");
  player_core_mark = get_node_as<Polygon2D>("Player/CoreMark");
  player_burst_trail = get_node_as<Line2D>("Player/BurstTrail");
  // Made as Shard and Hazard but kept here as Area2D, so code using these two fields sees only the
  // base interface.
  shard = get_node_as<plat::Area2D>("Shard");
  hazard = get_node_as<plat::Area2D>("Hazard");
  hazard_shape = get_node_as<Polygon2D>("Hazard/HazardShape");
  spawner = get_node_as<ProceduralSpawner>("ProceduralSpawner");
  camera = get_node_as<Camera2D>("Camera2D");
  background = get_node_as<ColorRect>("Background");

  shard_label = get_node_as<Label>("HUD/ShardLabel");
  distance_label = get_node_as<Label>("HUD/DistanceLabel");
  upgrade_label = get_node_as<Label>("HUD/UpgradeLabel");
  difficulty_label = get_node_as<Label>("HUD/DifficultyLabel");
  stage_label = get_node_as<Label>("HUD/StageLabel");
  encounter_label = get_node_as<Label>("HUD/EncounterLabel");
  dash_label = get_node_as<Label>("HUD/DashLabel");
  ammo_label = get_node_as<Label>("HUD/AmmoLabel");
  kit_marker_label = get_node_as<Label>("HUD/KitMarkerLabel");
  objective_label = get_node_as<Label>("HUD/ObjectiveLabel");
  upgrade_progress_label = get_node_as<Label>("HUD/UpgradeProgressLabel");
  run_state_label = get_node_as<Label>("HUD/RunStateLabel");
  feedback_label = get_node_as<Label>("HUD/FeedbackLabel");
  extract_hint_label = get_node_as<Label>("HUD/ExtractHintLabel");
  status_label = get_node_as<Label>("HUD/StatusLabel");
  control_hint_label = get_node_as<Label>("HUD/ControlHint");
  feedback_flash = get_node_as<ColorRect>("HUD/FeedbackFlash");
  start_button = get_node_as<Button>("HUD/StartButton");
  extract_button = get_node_as<Button>("HUD/ExtractButton");
  pause_button = get_node_as<Button>("HUD/PauseButton");
  restart_button = get_node_as<Button>("HUD/RestartButton");
  sound_toggle_button = get_node_as<Button>("HUD/SoundToggleButton");
  visual_feedback_button = get_node_as<Button>("HUD/VisualFeedbackButton");

  // Nodes inside a panel need the panel's name in the path, since they are its children and not
  // the HUD's.
  main_menu_panel = get_node_as<Panel>("HUD/MainMenuPanel");
  menu_brand_mark = get_node_as<TextureRect>("HUD/MainMenuPanel/MenuBrandMark");
  menu_title_label = get_node_as<Label>("HUD/MainMenuPanel/MenuTitle");
  menu_tagline_label = get_node_as<Label>("HUD/MainMenuPanel/MenuTagline");
  menu_objective_label = get_node_as<Label>("HUD/MainMenuPanel/MenuObjectiveLabel");
  menu_start_button = get_node_as<Button>("HUD/MainMenuPanel/MenuStartButton");
  menu_controls_button = get_node_as<Button>("HUD/MainMenuPanel/MenuControlsButton");
  menu_reset_progress_button = get_node_as<Button>("HUD/MainMenuPanel/MenuResetProgressButton");

  starter_kit_panel = get_node_as<Panel>("HUD/StarterKitPanel");
  starter_kit_option = get_node_as<OptionButton>("HUD/StarterKitPanel/StarterKitOption");
  difficulty_tier_option = get_node_as<OptionButton>("HUD/StarterKitPanel/DifficultyTierOption");
  starter_kit_summary_label = get_node_as<Label>("HUD/StarterKitPanel/StarterKitSummaryLabel");
  difficulty_tier_summary_label = get_node_as<Label>("HUD/StarterKitPanel/DifficultyTierSummaryLabel");

  controls_panel = get_node_as<Panel>("HUD/ControlsPanel");
  controls_title_label = get_node_as<Label>("HUD/ControlsPanel/ControlsTitle");
  controls_text_label = get_node_as<Label>("HUD/ControlsPanel/ControlsText");
  close_controls_button = get_node_as<Button>("HUD/ControlsPanel/CloseControlsButton");

  tutorial_panel = get_node_as<Panel>("HUD/TutorialPanel");
  tutorial_title_label = get_node_as<Label>("HUD/TutorialPanel/TutorialTitleLabel");
  tutorial_body_label = get_node_as<Label>("HUD/TutorialPanel/TutorialBodyLabel");
  tutorial_dismiss_button = get_node_as<Button>("HUD/TutorialPanel/TutorialDismissButton");

  upgrade_panel = get_node_as<Panel>("HUD/UpgradePanel");
  swift_step_button = get_node_as<Button>("HUD/UpgradePanel/SwiftStepButton");
  magnet_shard_button = get_node_as<Button>("HUD/UpgradePanel/MagnetShardButton");
  stone_skin_button = get_node_as<Button>("HUD/UpgradePanel/StoneSkinButton");

  results_panel = get_node_as<Panel>("HUD/ResultsPanel");
  results_brand_mark = get_node_as<TextureRect>("HUD/ResultsPanel/ResultsBrandMark");
  results_headline_label = get_node_as<Label>("HUD/ResultsPanel/ResultsHeadlineLabel");
  results_next_action_label = get_node_as<Label>("HUD/ResultsPanel/ResultsNextActionLabel");
  results_summary_label = get_node_as<Label>("HUD/ResultsPanel/ResultsSummaryLabel");
  results_accent_line = get_node_as<Line2D>("HUD/ResultsPanel/ResultsAccentLine");
  results_details_button = get_node_as<Button>("HUD/ResultsPanel/ResultsDetailsButton");
  open_holvar_board_button = get_node_as<Button>("HUD/ResultsPanel/OpenHolvarBoardButton");
  results_restart_button = get_node_as<Button>("HUD/ResultsPanel/ResultsRestartButton");
  results_menu_button = get_node_as<Button>("HUD/ResultsPanel/ResultsMenuButton");

  holvar_board_panel = get_node_as<Panel>("HUD/HolvarBoardPanel");
  holvar_board_title_label = get_node_as<Label>("HUD/HolvarBoardPanel/HolvarBoardTitle");
  holvar_fragments_label = get_node_as<Label>("HUD/HolvarBoardPanel/HolvarFragmentsLabel");
  ember_status_label = get_node_as<Label>("HUD/HolvarBoardPanel/EmberStatusLabel");
  anchor_status_label = get_node_as<Label>("HUD/HolvarBoardPanel/AnchorStatusLabel");
  wayfinder_status_label = get_node_as<Label>("HUD/HolvarBoardPanel/WayfinderStatusLabel");
  echo_status_label = get_node_as<Label>("HUD/HolvarBoardPanel/EchoStatusLabel");
  holvar_board_accent_line = get_node_as<Line2D>("HUD/HolvarBoardPanel/HolvarBoardAccentLine");
  holvar_node_rail = get_node_as<Line2D>("HUD/HolvarBoardPanel/HolvarNodeRail");
  unlock_ember_button = get_node_as<Button>("HUD/HolvarBoardPanel/UnlockEmberButton");
  unlock_anchor_button = get_node_as<Button>("HUD/HolvarBoardPanel/UnlockAnchorButton");
  unlock_wayfinder_button = get_node_as<Button>("HUD/HolvarBoardPanel/UnlockWayfinderButton");
  close_holvar_board_button = get_node_as<Button>("HUD/HolvarBoardPanel/CloseHolvarBoardButton");
  reset_progress_button = get_node_as<Button>("HUD/HolvarBoardPanel/ResetProgressButton");
}

}  // namespace game
