// The run scene's tuning: every number, colour and text the run core plays by.
//
// Distances are world units (the view shows 1280 x 720 of them at zoom 1),
// times seconds, colours red, green, blue and alpha from 0 to 1. Whole-number
// counts (health, ammo, Run Sparks, fragments, stages) are ints; distances
// and times that feed real arithmetic are doubles, except the scored
// distance, which is a whole number. The spawner keeps its own constants; the
// run scene holds none of the course generator's.
//
// Index: search for [PLACEMENT] [HEALTH] [SPEED] [ABILITIES] [PICKUPS]
// [BURDENS] [BANK] [BOSS] [SHARED] [PALETTE] [KINDS] [BUILD] [RECORDS]
// [META] [SAVE] [PRESENTATION] [DEVELOPER].
//
// A few names live with the registries that were written first and are only
// checked here, so one translation unit may include both headers:
// DEFAULT_STARTER_KIT_ID (game/starter_kits.h), DEFAULT_DIFFICULTY_TIER_ID
// (game/difficulty_tiers.h), the Holvar Board node costs, HOLVAR_CATEGORIES
// and their branches (game/holvar_board_nodes.h).
#pragma once

#include <string_view>

#include "game/meta/difficulty_tiers.h"
#include "game/meta/holvar_board_nodes.h"
#include "game/meta/palette.h"
#include "game/meta/player_levels.h"
#include "game/meta/starter_kits.h"
#include "game/save/save_limits.h"
#include "platform/math.h"

namespace game {

// == [PLACEMENT] Placement and camera ==========================================
inline constexpr plat::Vec2 PLAYER_START{120.0f, 360.0f};  // craft start; its x is the zero of the scored distance
inline constexpr plat::Vec2 SHARD_START{430.0f, 300.0f};   // the scene's own Run Spark
inline constexpr plat::Vec2 HAZARD_START{1260.0f, 450.0f}; // the scene's own hazard
inline constexpr double CAMERA_BASE_Y = 360.0;             // camera centre y; also the boss body's y

// == [HEALTH] Health and hits ===================================================
inline constexpr int PLAYER_MAX_HEALTH = 100;                         // full health
inline constexpr int PLAYER_HIT_DAMAGE = 50;                          // ordinary hazard hit
inline constexpr double HIT_RECOVERY_DURATION = 0.85;                 // s of recovery after a hit
inline constexpr double HIT_RECOVERY_CONTROL_MULTIPLIER = 1.0;        // steering factor in recovery (replaces the Burden factors)
inline constexpr double POST_UPGRADE_REENTRY_DAMAGE_MULTIPLIER = 0.35; // damage factor in the re-entry window after an offer
inline constexpr int POST_UPGRADE_REENTRY_MIN_DAMAGE = 10;            // least damage of such a softened hit
inline constexpr double IRON_NERVE_BURST_RECOVERY = 0.8;              // s of burst cooldown removed per Iron Nerve level on an absorbed hit

// == [SPEED] Speed, difficulty, world speed and stages ==========================
inline constexpr double SPEED_CAP_DISTANCE = 180000.0;              // scored distance at which run speed reaches the tier's cap
inline constexpr double DIFFICULTY_DISTANCE_STEP = 120000.0;        // scored distance worth difficulty 1.0 before the other factors
inline constexpr double STAGE_TIME_BAND_SECONDS = 30.0;             // run seconds per stage
inline constexpr double STAGE_PRESSURE_STEP = 0.015;                // difficulty added per stage above the first
inline constexpr int STAGE_PRESSURE_MAX_STEPS = 6;                  // most stage steps counted
inline constexpr double STEERING_DISTANCE_SCALE_EXPONENT = 0.2;     // steering scale = distance speed scale (>= 1) ^ this
inline constexpr double STEERING_DISTANCE_SCALE_CAP = 1.15;         // largest steering scale
inline constexpr double STEERING_CERTIFICATION_SPEED_FACTOR = 0.82; // share of the vertical speed route certification assumes
inline constexpr double HIGH_SPEED_SPACE_START_DISTANCE = 5200.0;   // scored distance where high-speed progress starts easing in
inline constexpr double HIGH_SPEED_SPACE_FULL_DISTANCE = 7800.0;    // ... and where it is full
inline constexpr double HIGH_SPEED_SPACE_START_SCALE = 1.25;        // distance speed scale where it starts easing in
inline constexpr double HIGH_SPEED_SPACE_FULL_SCALE = 1.75;         // ... and where it is full
inline constexpr double HIGH_SPEED_CAMERA_MIN_ZOOM = 0.9;           // zoom at full high-speed progress, always under reduced motion
inline constexpr double SLOW_PULSE_DIFFICULTY_MULTIPLIER = 0.62;    // difficulty factor while a slow pulse acts
inline constexpr double SLOW_PULSE_WORLD_SPEED_MULTIPLIER = 0.52;   // world speed factor while a slow pulse acts
inline constexpr double POST_UPGRADE_SPEED_RAMP_DURATION = 3.0;     // s of the speed ramp after an upgrade offer
inline constexpr double POST_UPGRADE_RAMP_START_MULTIPLIER = 0.18;  // world speed factor at the ramp's start
inline constexpr double POST_UPGRADE_ANTI_SPAWN_DEATH_DURATION = 0.7; // s of the re-entry window after an upgrade offer
inline constexpr double BOSS_EXIT_WORLD_SPEED_MULTIPLIER = 0.62;    // world speed factor in boss-exit recovery

// == [ABILITIES] Abilities and shots ============================================
inline constexpr double DASH_DISTANCE = 92.0;                      // base burst step distance
inline constexpr double DASH_COOLDOWN = 3.0;                       // s, base burst cooldown
inline constexpr double DASH_MIN_COOLDOWN = 1.6;                   // s, floor before the specialisation factor
inline constexpr double DASH_HIGH_SPEED_EXPONENT = 0.65;           // power of the speed scale at full high-speed progress
inline constexpr double DASH_SPEED_SCALE_CAP = 1.5;                // largest speed factor of the burst distance
inline constexpr double BLINKSTEP_BURST_DISTANCE_BONUS = 24.0;     // burst distance added by the "blinkstep" kit
inline constexpr double BURST_CAPACITOR_DISTANCE_BONUS = 12.0;     // burst distance per Burst Capacitor level
inline constexpr double DASH_CAPACITOR_COOLDOWN_REDUCTION = 0.4;   // s of burst cooldown removed per Burst Capacitor level
inline constexpr double BURST_TRAIL_DURATION = 0.16;               // s of the burst trail's fade
inline constexpr double SLOW_PULSE_DURATION = 1.75;                // s, base slow pulse
inline constexpr double SLOW_PULSE_COOLDOWN = 6.0;                 // s, base slow pulse cooldown
inline constexpr double SHOOT_COOLDOWN = 0.55;                     // s, base time between shots
inline constexpr double MIN_SHOOT_COOLDOWN = 0.32;                 // s, floor of the shot cooldown
inline constexpr double QUICK_DRAW_COOLDOWN_REDUCTION = 0.08;      // s of shot cooldown removed per Quick Draw level
inline constexpr double PROJECTILE_BASE_SPEED = 1120.0;            // least shot speed, units/s
inline constexpr double PROJECTILE_MIN_CLOSING_SPEED = 680.0;      // shot speed above the craft's run speed
inline constexpr double PROJECTILE_BASE_TRAVEL = 1600.0;           // least shot travel
inline constexpr double PROJECTILE_TRAVEL_SECONDS = 2.2;           // travel is at least speed x this

// == [PICKUPS] Pickups, ammo and the upgrade cycle ==============================
inline constexpr int DEFAULT_MAX_AMMO = 3;                     // base ammo capacity
inline constexpr int STARTING_AMMO = 0;                        // base ammo at a run's start
inline constexpr std::string_view BLUE_AMMO_NAME = "Blue Ammo"; // the ammo's name in messages
inline constexpr int MAX_TARGET_REWARD_SHARDS = 3;             // Run Sparks destroyed targets may give in a run
inline constexpr int CRACKED_BOUNTY_BONUS_REWARD_SHARDS = 2;   // added to that cap by the "cracked_bounty" node
inline constexpr int FIRST_UPGRADE_SHARDS = 8;                 // base Run Spark requirement of the first offer
inline constexpr int WAYFINDER_FIRST_UPGRADE_SHARDS = 6;       // the same with the wayfinder node

// == [BURDENS] Burdens ==========================================================
inline constexpr double HEAVY_CORE_DURATION = 5.0;                     // s of Heavy Core
inline constexpr double HEAVY_CORE_VERTICAL_CONTROL_MULTIPLIER = 0.62; // steering factor under Heavy Core
inline constexpr double SLOW_STEP_DURATION = 4.0;                      // s of Slow Step
inline constexpr double SLOW_STEP_VERTICAL_CONTROL_MULTIPLIER = 0.58;  // steering factor under Slow Step
inline constexpr double MAGNET_JAM_DURATION = 4.5;                     // s of Magnet Jam
inline constexpr std::string_view BURDEN_HEAVY_CORE_NAME = "Heavy Core";
inline constexpr std::string_view BURDEN_SLOW_STEP_NAME = "Slow Step";
inline constexpr std::string_view BURDEN_MAGNET_JAM_NAME = "Magnet Jam";

// == [BANK] Holvar Gate bank window =============================================
inline constexpr double EXTRACTION_GATE_VISIBLE_SECONDS = 7.0;  // s a bank window stays open

// == [BOSS] Boss stage ==========================================================
inline constexpr int BOSS_STAGE_TRIGGER_STAGE = 5;             // first boss stage (the "beginner" tier uses 6)
inline constexpr double BOSS_FIRST_ELIGIBLE_SECONDS = 70.0;    // run s before the first boss may begin
inline constexpr double BOSS_REPEAT_COOLDOWN_SECONDS = 90.0;   // run s to the next boss after a defeat (escape: 0.6 of it, >= 30)
inline constexpr double BOSS_STAGE_DURATION = 17.0;            // s of a boss stage
inline constexpr double BOSS_STAGE_WARNING_DURATION = 1.6;     // s of warning before the fight
inline constexpr double BOSS_WAVE_INTERVAL = 2.85;             // s between waves
inline constexpr double BOSS_WEAK_POINT_INTERVAL = 2.45;       // s between weak points
inline constexpr double BOSS_AMMO_PICKUP_INTERVAL = 2.9;       // s between ammo capsules
inline constexpr double BOSS_AMMO_PICKUP_START_DELAY = 0.8;    // s to the first capsule
inline constexpr int BOSS_AMMO_PICKUP_AMOUNT = 1;              // rounds in a capsule
inline constexpr int BOSS_REWARD_FRAGMENTS = 1;                // Holvar Fragments for a defeated boss
inline constexpr int BOSS_REWARD_XP = 90;                      // XP part of a defeated boss's reward
inline constexpr double BOSS_ATTACK_BOLT_SPEED = 520.0;        // cannon bolt speed, units/s
inline constexpr double BOSS_ATTACK_BOLT_HIT_RADIUS = 42.0;    // hit distance of a bolt
inline constexpr int BOSS_ATTACK_BOLT_DAMAGE = 35;             // damage of a bolt
inline constexpr int BOSS_SMALL_SHARD_DAMAGE = 25;             // damage of a small red shard
inline constexpr double BOSS_SCREEN_OFFSET_X = 580.0;          // boss body x ahead of the craft
inline constexpr double BOSS_EXIT_RECOVERY_DURATION = 3.0;     // s of route stabilising after a boss stage
inline constexpr double BOSS_EXIT_SPAWN_RESET_AHEAD = 1120.0;  // distance ahead where the course resumes after a boss

// == [SHARED] Shared by several subsystems ======================================
inline constexpr double TUTORIAL_HINT_DEFAULT_DURATION = 6.5;  // s a tutorial hint stays
inline constexpr double TUTORIAL_HINT_LONG_DURATION = 8.5;     // s a long tutorial hint stays
inline constexpr int STAGE_PART_BASE_COUNT = 3;                // start value of current_stage_part_count
// DEFAULT_STARTER_KIT_ID (game/starter_kits.h) and DEFAULT_DIFFICULTY_TIER_ID
// (game/difficulty_tiers.h): the start values of the kit and tier fields.
static_assert(DEFAULT_STARTER_KIT_ID == "balanced_runner");
static_assert(DEFAULT_DIFFICULTY_TIER_ID == "beginner");
inline constexpr std::string_view DEV_SANDBOX_FEATURE = "vuvevuvivod_developer";  // build flag read at construction

// == [PALETTE] Palette: HUD, boss stage entities and feedback ===================
inline constexpr plat::Color PLAYER_BASE_COLOR{0.18f, 0.68f, 0.95f, 1.0f};  // craft body, restored after a flash
// The shared named colours are the palette's (game/meta/palette.h).

// == [KINDS] Kinds of object the run scene creates or calls by name =============
inline constexpr std::string_view VELITH_CHAMBER = "VelithChamber";       // the chamber backdrop
inline constexpr std::string_view PORTAL_STAGE = "VelithPortalStage";     // the portal stage
inline constexpr std::string_view VELITH_ENTITIES = "VelithEntities";     // the facet pass
inline constexpr std::string_view VELITH_INTERFACE = "VelithInterface";   // the interface theme
inline constexpr std::string_view KIT_PROGRESS = "VelithKitProgress";     // record service: kit ownership
inline constexpr std::string_view TIER_MASTERY = "VelithTierMastery";     // record service: tier clears
inline constexpr std::string_view STYLE_CHOICES = "VelithStyleChoices";   // record service: cosmetic styles

// == [BUILD] Build identity =====================================================
inline constexpr std::string_view GAME_VERSION = "v0.4.2-alpha";  // "build_version" of history entries and web scores
inline constexpr std::string_view PLAYER_VERSION_LABEL = "Velith Yvark v0.4.2-alpha";
inline constexpr std::string_view LOCAL_PROTOTYPE_LABEL = "Quendar 20 · Local Candidate";
inline constexpr std::string_view EXPORT_STATUS_LABEL = "QUENDAR • private makeover candidate";  // hidden second line of the menu build label
static_assert(PLAYER_VERSION_LABEL.ends_with(GAME_VERSION), "the player label names the game version");
// The build identity line is PLAYER_VERSION_LABEL + " | " + LOCAL_PROTOTYPE_LABEL.

// == [RECORDS] Rewards, records and leaderboard =================================
inline constexpr double STEERING_UPGRADE_SCALE_CAP = 1.3;       // largest steering factor from upgrades
inline constexpr int ARCADE_LEADERBOARD_LIMIT = 10;             // default length of a filtered list
inline constexpr std::string_view DEFAULT_ARCADE_NAME = "YOU";
// The Holvar Fragment figures' tuning: game/rewards/fragment_rewards.h.
inline constexpr double BASE_SHARD_PICKUP_RADIUS = 20.0;        // Run Spark pickup radius before bonuses
inline constexpr double MAGNET_JAM_RADIUS_MULTIPLIER = 0.45;    // pickup radius factor under Magnet Jam
inline constexpr int LOCAL_STATS_RECENT_WINDOW = 5;             // runs per trend window and recent-runs list
inline constexpr std::string_view LOCAL_CHALLENGE_SEED = "LOCAL-HOLVAR-001";
inline constexpr std::string_view LOCAL_CHALLENGE_TEXT = "Reach Stage 2";

// == [META] Player levels =======================================================
// PLAYER_LEVEL_MAX, PLAYER_LEVEL_BASE_XP, PLAYER_LEVEL_XP_STEP and the level
// rewards: game/meta/player_levels.h.
// EMBER_NODE_COST ... STORM_BARGAIN_NODE_COST, HOLVAR_CATEGORIES and their
// branches: game/holvar_board_nodes.h.

// == [SAVE] Save store ==========================================================
// SAVE_PATH, LEGACY_SAVE_PATH, the record's limits (leaderboard, history, maps,
// player level) and the fault tag: game/save/save_limits.h.

// == [PRESENTATION] Feedback, hints and HUD =====================================
inline constexpr int FEEDBACK_TONE_MIX_RATE = 22050;                   // samples a second
inline constexpr double FEEDBACK_MASTER_VOLUME = 0.72;
inline constexpr double FEEDBACK_REDUCED_FLASH_ALPHA_SCALE = 0.45;     // flash alpha factor in "reduced" mode
inline constexpr double FEEDBACK_REDUCED_FLASH_DURATION_SCALE = 0.7;   // flash duration factor in "reduced" mode
inline constexpr int TUTORIAL_BEGINNER_RUN_LIMIT = 3;                  // hints go to players with fewer finished runs
inline constexpr int LIVE_HINT_MAX_CHARS = 96;                         // status line
inline constexpr int LIVE_FEEDBACK_HINT_MAX_CHARS = 52;                // hint squeezed into the feedback line
inline constexpr int HEALTH_WARNING_THRESHOLD = 50;                    // health mark read by the HUD's HP marker
inline constexpr int BEST_DISTANCE_APPROACH_WINDOW = 360;              // scored distance units
inline constexpr double ENDLESS_BACKGROUND_HALF_WIDTH = 3600.0;
inline constexpr double EXTRACTION_GATE_PROGRESS_WIDTH = 360.0;        // bank window bar width at full time
inline constexpr int STAGE_PART_MAX_COUNT = 8;

// == [DEVELOPER] Developer tools ================================================
inline constexpr bool DEV_SANDBOX_SAVE_GUARD_ENABLED = true;
inline constexpr std::string_view DEV_SANDBOX_OVERLAY_TEXT = "DEV SANDBOX ACTIVE - saves guarded";
// One line, as the panel shows it (longer than a status sentence may be).
// clang-format off
inline constexpr std::string_view DEV_SANDBOX_HELP_TEXT = "F12 toggles the Developer Panel. F10 toggles sandbox active. F1 help, F2 +Run Sparks, F3 +Holvar Fragments, F4 ammo, F5 Holvar Gate, F6 invincible, F7 XP, F8 unlock tree, F9 stage cycle, F11 Heavy Core.";
// clang-format on
inline constexpr int STAGE_DISTANCE_STEP = 2600;  // scored distance per stage, for jumps

}  // namespace game
