// Inputs the reader's fuzzer found interesting (fuzz/fuzz_progress_reader.cpp,
// a million runs), kept as a table: what the strict and the legacy form make
// of each, and that a record either form accepts is fitted into one the strict
// form accepts once the scene has loaded it.
#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::Json;

// One input and the verdict expected at each of two stages. strict and legacy are compared only
// when parses is true, so for text that is no JSON object they are just filled in as false. The
// two forms are judged apart: a record may fail the strict one and pass the legacy one.
struct CorpusCase {
  const char* what;
  std::string text;
  bool parses;  // a JSON object at all
  bool strict;
  bool legacy;
};

// The table is built on the first call and shared afterwards. Its NUL row needs the
// count-and-character constructor, because a plain "\0" literal would convert to an empty string.
// Rows such as -0 and 6E6 are valid JSON numbers, yet parses is false for them because the parser
// is asked for an object.
const std::vector<CorpusCase>& corpus() {
  static const std::vector<CorpusCase> cases = {
      {"a NUL byte", std::string(1, '\0'), false, false, false},
      {"a lone UTF-8 lead byte", "\xef", false, false, false},
      {"an open string with a control character", "\"\x0c", false, false, false},
      {"negative zero", "-0", false, false, false},
      {"a number with an exponent", "6E6", false, false, false},
      {"an empty record", "{}", true, false, false},
      {"an unknown key only", R"({"l,s": false})", true, false, false},
      {"a migration id that is not text", R"({"save_migration_id": false, "sls": false})", true, false, false},
      {"a legacy level that is not a number", R"({"total_holvar_fragments": 12, "player_level": false})", true, false,
       false},
      {"a legacy level of 0", R"({"total_holvar_fragments": 12, "player_level": 0, "best": false})", true, false, false},
      {"a legacy level above the cap", R"({"total_holvar_fragments": 12, "player_level": 55, "bess": false})", true,
       false, true},
      {"a misspelt legacy level beside a duplicated balance",
       R"({"total_holvar_fragment%": 12, "player_levem": 5,"total_holvar_fragments": 12, "playvisua~ls": false})", true,
       false, false},
      {"a duplicated key: the last one counts",
       R"({"total_holvar_fragments": 12, "player_level": 0, "player_level": 5})", true, false, true},
      {"a reduced-visuals flag of the wrong kind",
       R"({"total_holvar_fragments": 12, "player_level": 5, "feedback_reduced_visuals": "no"})", true, false, false},
      {"a kit record of version 0",
       R"({"kit_progress":{"version":0,"owned":{"balanced_runner":true}},"total_holvar_fragments":1,"player_level":1})",
       true, false, false},
      {"a legacy record with a kit record",
       R"({"kit_progress":{"version":1,"owned":{"balanced_runner":true,"gunner":true}},"total_holvar_fragments":1,"player_level":1})",
       true, false, true},
      {"a tier record of version 2",
       R"({"tier_mastery":{"version":2,"legacy_rank":0,"next_run":1,"settled_run":0,"clears":{},"last_result":{}},"total_holvar_fragments":1,"player_level":1})",
       true, false, false},
      {"a leaderboard entry whose tier id was mangled",
       R"({"total_holvar_fragments": 12, "player_level": 5, "arcade_leaderboard": [{"name": "ACE", "distance": 4163, "stage": 3, "t>ier_id": "easy"}]})",
       true, false, true},
      {"an exponent in a count", R"({"total_holvar_fragments": 3E3, "player_level": 1e0})", true, false, true},
      {"a real above every integer", R"({"total_holvar_fragments": 1e308, "player_level": 40.9})", true, false, true},
      {"a negative zero count", R"({"total_holvar_fragments": -0, "player_level": 1, "best_time_seconds_persistent": -0.0})",
       true, false, true},
  };
  return cases;
}

TEST(ProgressFuzzCorpus, EachInterestingInputReadsAsBefore) {
  for (const CorpusCase& c : corpus()) {
    SCOPED_TRACE(c.what);
    const plat::JsonParseResult parsed = plat::parse_json_object(c.text);
    // ASSERT ends the whole test at the first row whose parse verdict differs, since the checks
    // below depend on it. The EXPECT checks let the remaining rows run.
    ASSERT_EQ(parsed.ok, c.parses);
    if (!parsed.ok) continue;
    EXPECT_EQ(progress_dictionary_is_semantically_valid(parsed.value, false), c.strict);
    EXPECT_EQ(progress_dictionary_is_semantically_valid(parsed.value, true), c.legacy);
    // A record that neither form accepts is not handed to a scene. A level of 0 stops here, while
    // a level of 55 passes as legacy and goes on.
    if (!c.strict && !c.legacy) continue;
    // A new scene for each row keeps values loaded from one record out of the next.
    RunScene scene;
    scene._apply_loaded_progress(parsed.value);
    // The flag is false here, so the rebuilt record is held to the strict form even when the input
    // passed only as legacy.
    EXPECT_TRUE(progress_dictionary_is_semantically_valid(scene._progress_save_data(), false))
        << "the record loading builds from it is always saved";
  }
}

}  // namespace
}  // namespace game::testing
