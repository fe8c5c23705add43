// libFuzzer target: the progress reader on any bytes at all.
//
// Each input is taken as the text of a progress file: parsed, checked in the
// strict and in the legacy form, and, when a form accepts it, applied to a
// scene as loading would, after which the record the scene would save next
// must pass the strict check again (a record the game builds itself is never
// refused). The transaction marker's readers run over the same bytes. Any
// crash, hang or sanitizer report is a fault; so is a built record the check
// refuses.
//
//   build-fuzz/fuzz/velith_fuzz_progress_reader -runs=1000000 fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/run_scene.h"
#include "game/save/progress_checks.h"
#include "game/save/save_files.h"
#include "platform/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The marker's readers take whatever the marker file holds.
  (void)game::_transaction_field(text, "sha256");
  (void)game::transaction_rollback_path_in("vuvevuvivod_save.json", text);
  (void)game::transaction_prior_rollback_path_in("vuvevuvivod_save.json", text);
  (void)game::marker_is_promotion(text);
  (void)game::marker_quarantines(text);

  const plat::JsonParseResult parsed = plat::parse_json_object(text);
  if (!parsed.ok) return 0;
  for (bool legacy : {false, true}) {
    if (!game::progress_dictionary_is_semantically_valid(parsed.value, legacy)) continue;
    game::RunScene scene;
    scene._apply_loaded_progress(parsed.value);
    const plat::Json next = scene._progress_save_data();
    if (!game::progress_dictionary_is_semantically_valid(next, false)) __builtin_trap();
    const plat::JsonParseResult reread = plat::parse_json_object(plat::dump_json(next, 2));
    if (!reread.ok || !game::progress_dictionary_is_semantically_valid(reread.value, false))
      __builtin_trap();
  }
  return 0;
}
