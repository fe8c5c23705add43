// velith-certify: the route certifier on the command line.
//
//   velith-certify [--stateful] [FILE]
//
// Reads one EncounterPlan as JSON from FILE, or from standard input without
// one, certifies it with the grid model (or the stateful model with
// --stateful) and prints the CertificationResult as one JSON object on one
// line. A plan the certifier refuses is an ordinary answer (status 0); input
// that is not a plan (not JSON, not an object, a key of the wrong type, a
// number too large for a double, nesting deeper than plat::kMaxJsonDepth) or
// a bad command line is an error on standard error (status 2).
#include <cstdio>
#include <iostream>
#include <string>

#include "game/course/route_certifier.h"
#include "platform/json.h"
#include "tools/tool_input.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;
const std::string kUsage = "usage: velith-certify [--stateful] [FILE]";

std::string help() {
  return kUsage +
         "\nReads one encounter plan as a JSON object (FILE, or standard input) and prints the route\n"
         "certifier's answer. JSON nested deeper than " + std::to_string(plat::kMaxJsonDepth) +
         " levels, or a number too large for a double, is refused\nwith its place (exit status 2).\n"
         "The grid model holds at most " + std::to_string(game::CindralRouteCertifier::MAX_GRID_ROWS) +
         " rows (the arena's height over \"y_step\", and the bottom when it falls off that grid);\n"
         "a plan that needs more is refused as \"invalid_plan\".";
}

int refuse(const std::string& message) {
  std::cerr << "velith-certify: " << message << "\n";
  return kExitBadInput;
}

}  // namespace

int main(int argc, char** argv) {
  bool stateful = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << help() << "\n";
      return kExitOk;
    }
    if (arg == "--stateful") {
      stateful = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return refuse("unknown option '" + arg + "'\n" + kUsage);
    } else if (path.empty()) {
      path = arg;
    } else {
      return refuse("one plan file at most\n" + kUsage);
    }
  }

  std::string text, input_error;
  if (!tools::read_tool_input(path, text, input_error)) return refuse(input_error);

  const plat::JsonParseResult parsed = plat::parse_json_object(text);
  if (!parsed.ok)
    return refuse(std::string(parsed.error_kind == plat::JsonError::NotObject ? "the plan is not a JSON object: "
                                                                               : "the plan is not valid JSON: ") +
                  parsed.error);
  const game::EncounterPlanRead read = game::encounter_plan_from_json(parsed.value);
  if (!read.ok) return refuse("bad plan: " + read.error);

  const game::CindralRouteCertifier certifier;
  const game::CertificationResult result =
      stateful ? certifier.certify_stateful(read.plan) : certifier.certify(read.plan);
  std::cout << plat::dump_json(result.to_json()) << "\n";
  return kExitOk;
}
