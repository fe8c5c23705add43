// The leaderboard's rules over the board list (arcade_board.h).
#include "game/rewards/arcade_board.h"

#include <algorithm>

#include "platform/strings.h"

namespace game {

namespace {

constexpr std::string_view DEFAULT_NAME = "YOU";
constexpr std::size_t NAME_CHARS_MAX = 8;

// Lower-case letters fail this test, so it has to run on text already turned to capitals, as
// sanitize_arcade_name does.
bool name_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// A saved row may lack keys: they read as the board has always shown them.
std::string shown_name(const ArcadeEntry& e) { return e.holds("name") ? e.name : std::string(DEFAULT_NAME); }
std::int64_t shown_stage(const ArcadeEntry& e) { return e.holds("stage") ? e.stage : 1; }
std::string shown_tier(const ArcadeEntry& e) { return e.holds("tier") ? e.tier : std::string("Normal"); }
std::string shown_kit(const ArcadeEntry& e) { return e.holds("kit") ? e.kit : std::string("Kit"); }
// boss_clears is only the fallback for rows without boss_wins; build_arcade_entry writes the same
// number into both.
std::int64_t shown_boss_wins(const ArcadeEntry& e) {
  if (e.holds("boss_wins")) return e.boss_wins;
  return e.holds("boss_clears") ? e.boss_clears : 0;
}

}  // namespace

std::string sanitize_arcade_name(std::string_view raw_name) {
  // Trimming leaves spaces inside the name, and the filter below drops those: " ab c!d " becomes
  // "AB C!D", then "ABCD".
  const std::string capitals = plat::to_upper_ascii(plat::trim(raw_name));
  std::string name;
  for (const char c : capitals)
    if (name_character(c)) name.push_back(c);
  if (name.empty()) return std::string(DEFAULT_NAME);
  // The cut comes after the filter, so dropped characters use up none of the eight places. Only
  // ASCII is left by now, so cutting by bytes cannot split a character.
  if (name.size() > NAME_CHARS_MAX) name.resize(NAME_CHARS_MAX);
  return name;
}

ArcadeEntry build_arcade_entry(const ArcadeRunFacts& f, std::string_view name_text) {
  ArcadeEntry e;
  // Run 3, distance 41200 and 95000 ms give "3_41200_95000", the key by which find_arcade_entry
  // and rename_arcade_entry look a row up.
  e.entry_id = plat::format("%d_%d_%d", f.run, f.distance, f.msec_since_start);
  e.name = sanitize_arcade_name(name_text);
  e.run = f.run;
  e.distance = f.distance;
  e.stage = f.stage;
  e.stage_part = f.stage_part;
  e.tier_id = f.tier_id;
  e.tier = f.tier;
  e.kit_id = f.kit_id;
  e.kit = f.kit;
  // A failed run shows 0 whatever the facts carry.
  e.banked_fragments = f.extracted ? f.banked_fragments : 0;
  e.boss_attempts = f.boss_attempts;
  e.boss_wins = f.boss_wins;
  e.boss_clears = f.boss_wins;
  e.reason = f.extracted ? "Extracted" : "Failed";
  e.timestamp = f.local_datetime;
  // The space becomes the "T" that arcade_short_timestamp turns back into a space for display.
  std::replace(e.timestamp.begin(), e.timestamp.end(), ' ', 'T');
  return e;
}

std::vector<ArcadeEntry> arcade_entries_of_tier(const std::vector<ArcadeEntry>& board, const ArcadeEntry& entry) {
  const std::string tier = arcade_tier_key(entry);
  std::vector<ArcadeEntry> out;
  for (const ArcadeEntry& e : board)
    if (arcade_tier_key(e) == tier) out.push_back(e);
  // Stable, so rows of which neither is better keep their board order.
  std::stable_sort(out.begin(), out.end(), arcade_entry_better);
  return out;
}

bool arcade_entry_qualifies(const std::vector<ArcadeEntry>& board, const ArcadeEntry& entry, int per_tier_limit) {
  const std::vector<ArcadeEntry> tier = arcade_entries_of_tier(board, entry);
  // The max keeps a negative limit from turning into a huge unsigned number, which would let every
  // entry in.
  if (tier.size() < static_cast<std::size_t>(std::max(0, per_tier_limit))) return true;
  // back() is the weakest row only because the list comes sorted best first. The list can be empty
  // here when the limit is 0 or less, hence the check before back().
  return !tier.empty() && arcade_entry_better(entry, tier.back());
}

// Distance alone decides here, not arcade_entry_better, and a tie is no new best: 5000 against
// 5000 answers false. Ask before the entry is inserted, since its own row on the board would count
// against it.
bool arcade_entry_is_new_tier_best(const std::vector<ArcadeEntry>& board, const ArcadeEntry& entry) {
  const std::string tier = arcade_tier_key(entry);
  for (const ArcadeEntry& e : board)
    if (arcade_tier_key(e) == tier && e.distance >= entry.distance) return false;
  return true;
}

void insert_arcade_entry(std::vector<ArcadeEntry>& board, const ArcadeEntry& entry, int per_tier_limit,
                         int max_stored) {
  // The first row the entry beats is the right place only while the board is kept best first. On a
  // tie the entry goes behind the rows already there.
  auto at = std::find_if(board.begin(), board.end(), [&](const ArcadeEntry& e) { return arcade_entry_better(entry, e); });
  board.insert(at, entry);
  trim_arcade_leaderboard(board, per_tier_limit, max_stored);
}

// The pointer leads into the board's own storage, so inserting into, trimming or sorting the board
// can leave it dangling or on another row.
const ArcadeEntry* find_arcade_entry(const std::vector<ArcadeEntry>& board, std::string_view entry_id) {
  const auto it = std::find_if(board.begin(), board.end(), [&](const ArcadeEntry& e) { return e.entry_id == entry_id; });
  return it == board.end() ? nullptr : &*it;
}

std::optional<std::string> rename_arcade_entry(std::vector<ArcadeEntry>& board, std::string_view entry_id,
                                               const std::string& name) {
  const auto it = std::find_if(board.begin(), board.end(), [&](const ArcadeEntry& e) { return e.entry_id == entry_id; });
  if (it == board.end()) return std::nullopt;
  // Copied before the overwrite, so the caller can restore it. The new name is stored as handed
  // in, without going through sanitize_arcade_name.
  std::string previous = it->name;
  it->name = name;
  return previous;
}

// Only the row's side of the id is lowered, so filter_id must arrive in lower case; the label is
// lowered on both sides. The label is tried whenever the id does not match, which still finds rows
// that lack a tier_id.
bool arcade_entry_matches_filter(const ArcadeEntry& entry, std::string_view filter_id, std::string_view filter_label) {
  if (filter_id == "all") return true;
  if (entry.holds("tier_id") && plat::to_lower_ascii(entry.tier_id) == filter_id) return true;
  return entry.holds("tier") && plat::to_lower_ascii(entry.tier) == plat::to_lower_ascii(filter_label);
}

std::vector<ArcadeEntry> arcade_entries_for_filter(const std::vector<ArcadeEntry>& board, std::string_view filter_id,
                                                   std::string_view filter_label) {
  std::vector<ArcadeEntry> out;
  for (const ArcadeEntry& e : board)
    if (arcade_entry_matches_filter(e, filter_id, filter_label)) out.push_back(e);
  std::stable_sort(out.begin(), out.end(), arcade_entry_better);
  return out;
}

std::string arcade_short_timestamp(const ArcadeEntry& entry) {
  const std::string& stamp = entry.timestamp;
  if (stamp.empty()) return "local";
  // Anything shorter has no complete "YYYY-MM-DDTHH:MM" to cut from, and substr would throw on a
  // text of fewer than 5 characters.
  if (stamp.size() < 16) return stamp;
  std::string shown = stamp.substr(5, 11);  // "MM-DDTHH:MM"
  std::replace(shown.begin(), shown.end(), 'T', ' ');
  return shown;
}

std::string arcade_leaderboard_summary(const std::vector<ArcadeEntry>& board, int limit) {
  if (board.empty()) return "No arcade scores yet";
  std::vector<std::string> lines;
  const std::size_t count = std::min(board.size(), static_cast<std::size_t>(std::max(0, limit)));
  for (std::size_t i = 0; i < count; ++i) {
    // Rows are taken in board order without sorting, so the ranks are right only while the board
    // is best first.
    const ArcadeEntry& e = board[i];
    lines.push_back(plat::format("#%d %s | D%d | S%d | %s | Boss %d/%d", i + 1, shown_name(e), e.distance,
                                 shown_stage(e), shown_tier(e), shown_boss_wins(e), e.boss_attempts));
  }
  return plat::join(lines, "\n");
}

std::string arcade_leaderboard_summary_filtered(const std::vector<ArcadeEntry>& board, std::string_view filter_id,
                                                std::string_view filter_label, int limit) {
  if (board.empty()) return "No arcade scores yet. Complete a run to create a local entry.";
  // Ranks count within the filter: "#1" is its best row, wherever that row stands on the board.
  const std::vector<ArcadeEntry> rows = arcade_entries_for_filter(board, filter_id, filter_label);
  if (rows.empty()) return plat::format("No local scores for %s yet.", std::string(filter_label));
  std::vector<std::string> lines;
  // A limit of 10 with 3 rows gives 3 lines; a limit of 0 or less gives an empty text.
  const std::size_t count = std::min(rows.size(), static_cast<std::size_t>(std::max(0, limit)));
  for (std::size_t i = 0; i < count; ++i) {
    const ArcadeEntry& e = rows[i];
    lines.push_back(plat::format("#%d %s | D%d | S%d | %s | Kit %s | Boss %d/%d | Bank %dF | %s", i + 1, shown_name(e),
                                 e.distance, shown_stage(e), shown_tier(e), shown_kit(e), shown_boss_wins(e),
                                 e.boss_attempts, e.banked_fragments, arcade_short_timestamp(e)));
  }
  return plat::join(lines, "\n");
}

}  // namespace game
