// velith-harness: the offline certification harness on the command line.
//
//   velith-harness [FILE]
//
// Reads one request, or a list of requests, as JSON from FILE (standard input
// without one) and runs each in order on one spawner of its own, printing each
// report as one JSON object on one line. A request names its check and its
// arguments; absent arguments take the defaults below:
//
//   {"check": "pattern_window", "pattern", "stage", "tier_id", "seed", "lanes",
//    "forward_speed", "vertical_speed"}
//   {"check": "severe_sequence", "sequence", "tier_profile", "player_state", "seed",
//    "lanes", "matrix_schema", "source_base_commit", "player_version_label"}
//   {"check": "timing_rotor" | "phase_rotor" | "lock_on_sweeper", "stage", "tier_id",
//    "seed", "lanes", "forward_speed", "vertical_speed"}
//   {"check": "plan_sequence", "stage", "distance", "tier_id", "seed", "count"}
//
// Checks share the spawner, as a harness in the game would: a window or a
// sequence leaves its patterns, profile and pattern counter for the next.
// A check that refuses is an ordinary answer (status 0); input that is not a
// request (not JSON, an unknown check, an argument of the wrong type, past one
// of the bounds below) or a bad command line is an error on standard error
// (status 2), and nothing runs.
//
// Bounds, so that no input runs for minutes or allocates without end:
//   kMaxRequests requests in one list; "count" of plan_sequence at most
//   kMaxPlanCount; "sequence" at most kMaxSequenceNames names (laying costs
//   grow with the square of the names, and a longer window already exceeds the
//   certifier's 12,000-frame budget); "lanes" at most kMaxLanes heights; JSON
//   nested at most plat::kMaxJsonDepth deep.
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "game/course/certification_harness.h"
#include "game/course/offline_harness.h"
#include "game/course/procedural_spawner.h"
#include "game/craft/craft_motion.h"
#include "platform/json.h"
#include "tools/tool_input.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;
const std::string kUsage = "usage: velith-harness [FILE]";


// Bounds of one input.
constexpr std::size_t kMaxRequests = 1000;
constexpr std::int64_t kMaxPlanCount = 100'000;   // patterns one plan_sequence selects
constexpr std::size_t kMaxSequenceNames = 64;     // patterns one severe_sequence lays
constexpr std::size_t kMaxLanes = 1000;           // lane heights of one request

std::string help() {
  return kUsage +
         "\nRuns the certification checks of one JSON request, or a list of them (FILE, or standard\n"
         "input), and prints one report a line. Refused with exit status 2, before anything runs:\n"
         "more than " + std::to_string(kMaxRequests) + " requests; a plan_sequence \"count\" over " +
         std::to_string(kMaxPlanCount) + "; a \"sequence\" of more than " + std::to_string(kMaxSequenceNames) +
         " names;\nmore than " + std::to_string(kMaxLanes) + " \"lanes\"; JSON nested deeper than " +
         std::to_string(plat::kMaxJsonDepth) + " levels, or a number too large for a double.";
}

// Defaults of absent arguments.
constexpr std::int64_t kDefaultStage = 1;
constexpr double kDefaultForwardSpeed = game::CRAFT_RUN_SPEED;        // units/s
constexpr double kDefaultVerticalSpeed = game::CRAFT_VERTICAL_SPEED;  // units/s

int refuse(const std::string& message) {
  std::cerr << "velith-harness: " << message << "\n";
  return kExitBadInput;
}

// One request's arguments, read with their types checked; the first wrong
// one is kept in `error`.
class Arguments {
 public:
  explicit Arguments(const plat::Json& request) : request_(request) {}
  const std::string& error() const { return error_; }

  std::string text(const char* key, std::string fallback = "") {
    const plat::Json* v = find(key);
    if (!v) return fallback;
    if (!v->is_string()) return fail(key, "a text"), fallback;
    return v->get<std::string>();
  }
  double number(const char* key, double fallback) {
    const plat::Json* v = find(key);
    if (!v) return fallback;
    if (!v->is_number()) return fail(key, "a number"), fallback;
    return v->get<double>();
  }
  // A whole number from 0 to `most`.
  std::int64_t count(const char* key, std::int64_t most) {
    const std::int64_t n = whole(key, 0);
    if (error_.empty() && (n < 0 || n > most))
      fail(key, "from 0 to " + std::to_string(most) + " (it is " + std::to_string(n) + ")");
    return n;
  }
  std::int64_t whole(const char* key, std::int64_t fallback) {
    const plat::Json* v = find(key);
    if (!v) return fallback;
    if (!v->is_number_integer() ||
        (v->is_number_unsigned() && v->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()))
      return fail(key, "a whole number"), fallback;
    return v->get<std::int64_t>();
  }
  std::vector<double> numbers(const char* key, std::size_t most) {
    std::vector<double> out;
    const plat::Json* v = find(key);
    if (!v) return out;
    if (!v->is_array()) return fail(key, "a list of numbers"), out;
    if (v->size() > most) return too_many(key, v->size(), most), out;
    for (const plat::Json& item : *v) {
      if (!item.is_number()) return fail(key, "a list of numbers"), std::vector<double>{};
      out.push_back(item.get<double>());
    }
    return out;
  }
  // Each entry taken as text: a name, or the JSON text of anything else
  // (which then names no pattern).
  std::vector<std::string> names(const char* key, std::size_t most) {
    std::vector<std::string> out;
    const plat::Json* v = find(key);
    if (!v) return out;
    if (!v->is_array()) return fail(key, "a list"), out;
    if (v->size() > most) return too_many(key, v->size(), most), out;
    for (const plat::Json& item : *v) out.push_back(item.is_string() ? item.get<std::string>() : plat::dump_json(item));
    return out;
  }
  game::HarnessTierProfile tier_profile(const char* key) {
    const plat::Json* v = find(key);
    if (!v) return {};
    const game::HarnessTierProfileRead read = game::harness_tier_profile_from_json(*v);
    if (!read.ok) fail(key, read.error);
    return read.profile;
  }
  game::HarnessPlayerState player_state(const char* key) {
    const plat::Json* v = find(key);
    if (!v) return {};
    const game::HarnessPlayerStateRead read = game::harness_player_state_from_json(*v);
    if (!read.ok) fail(key, read.error);
    return read.state;
  }

 private:
  const plat::Json* find(const char* key) const {
    if (!error_.empty()) return nullptr;
    const auto it = request_.find(key);
    return it == request_.end() ? nullptr : &*it;
  }
  void too_many(const char* key, std::size_t have, std::size_t most) {
    fail(key, "at most " + std::to_string(most) + " long (it holds " + std::to_string(have) + ")");
  }
  void fail(const char* key, const std::string& what) {
    if (error_.empty()) error_ = std::string("\"") + key + "\" must be " + what;
  }

  const plat::Json& request_;
  std::string error_;
};

// A request checked and ready to run.
struct Request {
  std::string check;
  std::string pattern, tier_id, matrix_schema, source_base_commit, player_version_label;
  std::int64_t stage = kDefaultStage, seed = 0, distance = 0, count = 0;
  std::vector<double> lanes;
  double forward_speed = kDefaultForwardSpeed, vertical_speed = kDefaultVerticalSpeed;
  std::vector<std::string> sequence;
  game::HarnessTierProfile tier_profile;
  game::HarnessPlayerState player_state;
};

bool read_request(const plat::Json& value, Request& out, std::string& error) {
  if (!value.is_object()) {
    error = "a request must be a JSON object";
    return false;
  }
  Arguments a(value);
  out.check = a.text("check");
  out.pattern = a.text("pattern");
  out.stage = a.whole("stage", kDefaultStage);
  out.tier_id = a.text("tier_id");
  out.seed = a.whole("seed", 0);
  out.lanes = a.numbers("lanes", kMaxLanes);
  out.forward_speed = a.number("forward_speed", kDefaultForwardSpeed);
  out.vertical_speed = a.number("vertical_speed", kDefaultVerticalSpeed);
  out.sequence = a.names("sequence", kMaxSequenceNames);
  out.tier_profile = a.tier_profile("tier_profile");
  out.player_state = a.player_state("player_state");
  out.matrix_schema = a.text("matrix_schema");
  out.source_base_commit = a.text("source_base_commit");
  out.player_version_label = a.text("player_version_label");
  out.distance = a.whole("distance", 0);
  out.count = a.count("count", kMaxPlanCount);
  error = a.error();
  if (!error.empty()) return false;
  static const char* const kChecks[] = {"pattern_window", "severe_sequence", "timing_rotor",
                                        "phase_rotor",    "lock_on_sweeper", "plan_sequence"};
  for (const char* check : kChecks)
    if (out.check == check) return true;
  error = "unknown check \"" + out.check + "\"";
  return false;
}

plat::Json run(game::ProceduralSpawner& spawner, const Request& r) {
  using game::OfflineHarness;
  OfflineHarness harness(spawner);
  if (r.check == "pattern_window")
    return harness
        .debug_certify_pattern_window(r.pattern, r.stage, r.tier_id, r.seed, r.lanes, r.forward_speed,
                                      r.vertical_speed)
        .to_json();
  if (r.check == "severe_sequence")
    return harness
        .debug_certify_severe_sequence(r.sequence, r.tier_profile, r.player_state, r.seed, r.lanes, r.matrix_schema,
                                       r.source_base_commit, r.player_version_label)
        .to_json();
  if (r.check == "timing_rotor")
    return OfflineHarness::debug_certify_timing_rotor(r.stage, r.tier_id, r.seed, r.lanes, r.forward_speed,
                                                      r.vertical_speed)
        .to_json();
  if (r.check == "phase_rotor")
    return OfflineHarness::debug_certify_phase_rotor(r.stage, r.tier_id, r.seed, r.lanes, r.forward_speed,
                                                     r.vertical_speed)
        .to_json();
  if (r.check == "lock_on_sweeper")
    return OfflineHarness::debug_certify_lock_on_sweeper(r.stage, r.tier_id, r.seed, r.lanes, r.forward_speed,
                                                         r.vertical_speed)
        .to_json();
  plat::Json names = plat::Json::array();
  for (std::string_view name : harness.debug_plan_sequence(r.stage, r.distance, r.tier_id, r.seed, r.count))
    names.push_back(std::string(name));
  plat::Json answer = plat::Json::object();
  answer["sequence"] = std::move(names);
  return answer;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << help() << "\n";
      return kExitOk;
    }
    if (arg.size() > 1 && arg[0] == '-') return refuse("unknown option '" + arg + "'\n" + kUsage);
    if (!path.empty()) return refuse("one request file at most\n" + kUsage);
    path = arg;
  }

  std::string text, input_error;
  if (!tools::read_tool_input(path, text, input_error)) return refuse(input_error);

  const plat::JsonParseResult parsed = plat::parse_json(text);
  if (!parsed.ok) return refuse("the input is not JSON: " + parsed.error);
  const plat::Json list = parsed.value.is_array() ? parsed.value : plat::Json::array({parsed.value});
  if (list.size() > kMaxRequests)
    return refuse("at most " + std::to_string(kMaxRequests) + " requests in one input (it holds " +
                  std::to_string(list.size()) + ")");
  std::vector<Request> requests(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string error;
    if (!read_request(list[i], requests[i], error))
      return refuse("request " + std::to_string(i + 1) + ": " + error);
  }

  game::ProceduralSpawner spawner;
  spawner.configure(nullptr);
  for (const Request& r : requests) std::cout << plat::dump_json(run(spawner, r)) << "\n";
  return kExitOk;
}
