/*
 * Finds cue rows, flash modes and message cooldowns by text, and turns cue times and the last hint
 * into JSON. Each lookup scans one of the header's constant tables or compares a few words;
 * feedback_cue, the flash mode reader and the message lookup answer unknown text with a default.
 * The index that feedback_cue_index returns also addresses the cooldown arrays, so the order of
 * the cue table ties the two together.
 */
#include "game/interface/feedback.h"

#include "platform/scene_tree.h"

namespace game {

std::optional<std::size_t> feedback_cue_index(std::string_view cue) {
  for (std::size_t i = 0; i < FEEDBACK_CUES.size(); ++i)
    if (FEEDBACK_CUES[i].name == cue) return i;
  return std::nullopt;
}

FeedbackCueRow feedback_cue(std::string_view cue) {
  if (const std::optional<std::size_t> row = feedback_cue_index(cue)) return FEEDBACK_CUES[*row];
  FeedbackCueRow other = FEEDBACK_DEFAULT_CUE;
  // The name is a view of the caller's text, not a copy, so this row must not outlive that text.
  other.name = cue;
  if (cue == "boss" || cue == "boss_clear" || cue == "boss_escape") other.priority = FEEDBACK_BOSS_CUE_PRIORITY;
  return other;
}

plat::Json FeedbackCueCooldowns::to_json() const {
  plat::Json out = plat::Json::object();
  // Tests started, not the time, so a cue whose ready time is 0 is still printed once it has one.
  for (std::size_t i = 0; i < FEEDBACK_CUE_COUNT; ++i)
    if (started[i]) out[std::string(FEEDBACK_CUES[i].name)] = ready_at[i];
  return out;
}

std::string_view feedback_flash_mode_text(FeedbackFlashMode mode) {
  switch (mode) {
    case FeedbackFlashMode::Full: return "full";
    case FeedbackFlashMode::Reduced: return "reduced";
    case FeedbackFlashMode::Off: return "off";
  }
  return "reduced";
}

FeedbackFlashMode feedback_flash_mode_from_text(std::string_view text) {
  if (text == "full") return FeedbackFlashMode::Full;
  if (text == "off") return FeedbackFlashMode::Off;
  return FeedbackFlashMode::Reduced;
}

std::string_view feedback_flash_mode_caption(FeedbackFlashMode mode) {
  switch (mode) {
    case FeedbackFlashMode::Full: return "Full";
    case FeedbackFlashMode::Reduced: return "Reduced";
    case FeedbackFlashMode::Off: return "Off";
  }
  return "Reduced";
}

FeedbackFlashMode next_feedback_flash_mode(FeedbackFlashMode mode) {
  switch (mode) {
    case FeedbackFlashMode::Full: return FeedbackFlashMode::Reduced;
    case FeedbackFlashMode::Reduced: return FeedbackFlashMode::Off;
    case FeedbackFlashMode::Off: return FeedbackFlashMode::Full;
  }
  return FeedbackFlashMode::Full;
}

// "+1 shard x3" begins with the first row's text and gets 0.28 s; "Ammo full" must match whole, so
// "Ammo full now" gets the default 0.04 s.
double feedback_message_cooldown(std::string_view message) {
  for (const FeedbackMessageCooldown& row : FEEDBACK_MESSAGE_COOLDOWNS)
    if (row.whole ? message == row.text : message.substr(0, row.text.size()) == row.text) return row.cooldown;
  return FEEDBACK_MESSAGE_DEFAULT_COOLDOWN;
}

plat::Json TutorialHintMoment::to_json() const {
  // Indexed by the enum's value, so the order must follow TutorialHintSurface.
  constexpr std::string_view surfaces[] = {"none", "panel", "line"};
  plat::Json out = plat::Json::object();
  out["steps"] = steps;
  out["frames"] = frames;
  out["surface"] = std::string(surfaces[static_cast<std::size_t>(surface)]);
  out["added_topic"] = added_topic;
  out["shown_at"] = shown_at;
  out["line_text"] = line_text;
  return out;
}

std::int64_t feedback_clock_msec(const plat::Node& node) {
  const plat::SceneTree* tree = node.tree();
  return tree ? tree->clock_msec() : 0;
}

}  // namespace game
