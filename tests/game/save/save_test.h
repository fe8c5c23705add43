// Fixtures of the save store's tests: a data folder of the test's own, files
// written into it as a damaged or interrupted save would leave them, and a
// scene that loads and saves there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/save/progress_checks.h"
#include "game/save/save_files.h"
#include "game/save/save_store.h"
#include "game/save/saved_keys.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/sha256.h"
#include "tests/game/scene_test.h"

namespace game::testing {

inline const std::string P(SAVE_PATH);
inline const std::string L(LEGACY_SAVE_PATH);

// Warnings and lines of the log, captured for one test.
struct LogCapture {
  LogCapture() {
    plat::set_log_sink([this](plat::LogLevel level, std::string_view text) {
      (level == plat::LogLevel::Warning ? warnings : lines).emplace_back(text);
    });
  }
  ~LogCapture() { plat::set_log_sink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  bool has(std::string_view text) const {
    for (const auto* list : {&warnings, &lines})
      for (const std::string& l : *list)
        if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> warnings, lines;
};

// Fails chosen operations on chosen files of the data folder (by file name):
// the nth call of an operation on that file from now, or every call.
class FileFaults : public plat::FileSystem {
 public:
  explicit FileFaults(plat::FileSystem& inner = plat::real_file_system()) : inner_(inner) {}
  void fail_nth(plat::FileOp op, std::string name, int n = 1) { rules_.push_back({op, std::move(name), n, false}); }
  void fail_always(plat::FileOp op, std::string name) { rules_.push_back({op, std::move(name), 0, true}); }
  void clear() { rules_.clear(); }

  plat::PathState probe(const std::string& path) override {
    return hit(plat::FileOp::Exists, path) ? plat::PathState::Unknown : inner_.probe(path);
  }
  plat::ReadResult read_file(const std::string& path) override {
    if (!hit(plat::FileOp::Read, path)) return inner_.read_file(path);
    plat::ReadResult r;
    r.status = plat::ReadStatus::CannotOpen;
    r.error = "injected: cannot open " + path;
    return r;
  }
  plat::FileResult write_file(const std::string& path, std::string_view data) override {
    return hit(plat::FileOp::Write, path) ? injected(path) : inner_.write_file(path, data);
  }
  plat::FileResult create_file(const std::string& path, std::string_view data) override {
    return hit(plat::FileOp::Write, path) ? injected(path) : inner_.create_file(path, data);
  }
  plat::FileResult rename(const std::string& from, const std::string& to) override {
    return hit(plat::FileOp::Rename, from) ? injected(from) : inner_.rename(from, to);
  }
  plat::FileResult remove(const std::string& path) override {
    return hit(plat::FileOp::Remove, path) ? injected(path) : inner_.remove(path);
  }
  plat::FileResult make_dirs(const std::string& path) override {
    return hit(plat::FileOp::MakeDirs, path) ? injected(path) : inner_.make_dirs(path);
  }
  std::string absolute_path(const std::string& path) override { return inner_.absolute_path(path); }

 private:
  struct Rule {
    plat::FileOp op;
    std::string name;
    int countdown;
    bool always;
  };
  static plat::FileResult injected(const std::string& path) { return {false, "injected failure: " + path}; }
  bool hit(plat::FileOp op, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    bool fails = false;
    for (Rule& rule : rules_) {
      if (rule.op != op || rule.name != name) continue;
      if (rule.always) fails = true;
      if (rule.countdown > 0 && --rule.countdown == 0) fails = true;
    }
    return fails;
  }
  plat::FileSystem& inner_;
  std::vector<Rule> rules_;
};

struct SaveStoreTest : ::testing::Test {
  void TearDown() override { plat::install_file_system(nullptr); }

  // -- Files of the data folder ------------------------------------------------------
  void write(std::string_view name, std::string_view text) const {
    std::ofstream out(data.path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string read(std::string_view name) const {
    std::ifstream in(data.path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(std::string_view name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(data.path(name), ec));
  }
  void remove(std::string_view name) const {
    std::error_code ec;
    std::filesystem::remove(data.path(name), ec);
  }
  // Every file of the folder by name, sorted.
  std::set<std::string> files() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data.dir, ec)) names.insert(entry.path().filename().string());
    names.erase(std::string(DATA_FOLDER_LOCK_NAME));  // the instance's lock, not progress
    return names;
  }
  std::string marker() const { return exists(P + ".quarantine") ? read(P + ".quarantine") : std::string(); }

  // -- Records -------------------------------------------------------------------------
  // A record as this version saves it at a first start (every key of the
  // table at its start value; no scene needed), with `changes` set over it.
  static plat::Json record(const plat::Json& changes = plat::Json::object()) {
    plat::Json data = plat::Json::object();
    for (const SavedKey& row : saved_keys()) data[std::string(row.key)] = row.reset_value();
    data["reset_cleanup_pending"] = false;
    for (auto it = changes.begin(); it != changes.end(); ++it) data[it.key()] = *it;
    return data;
  }
  // What a reset of `loaded` writes: the table's reset values over it, the
  // feedback settings and unknown keys kept.
  static plat::Json reset_record_of(const plat::Json& loaded) {
    plat::Json data = loaded.is_object() && !loaded.empty() ? loaded : record();
    for (const SavedKey& row : saved_keys())
      if (row.reset != SavedKeyReset::Kept) data[std::string(row.key)] = row.reset_value();
    return data;
  }
  static std::string text_of(const plat::Json& data) { return plat::dump_json(data, 2) + "\n"; }
  // A record told apart from others by its fragment balance.
  static std::string save_text(std::int64_t fragments) {
    return text_of(record(plat::Json{{"total_holvar_fragments", fragments}}));
  }
  static std::int64_t fragments_of(const std::string& text) {
    const plat::JsonParseResult parsed = plat::parse_json_object(text);
    return parsed.ok ? plat::json_int(parsed.value, "total_holvar_fragments", -1) : -1;
  }

  // A save store as a start leaves it: the folder locked and loaded, the
  // record it adopted kept as the game would hold it.
  struct Started {
    SaveStore store;
    plat::Json record = plat::Json::object();    // what the load adopted, empty when nothing
    plat::Json settings = plat::Json::object();  // the settings alone, when only they were adopted
    LoadOutcome outcome;
    LoadRequest request() {
      LoadRequest r;
      // As the game does: the record's current form (a legacy record migrated).
      r.adopt = [this](plat::Json&& d) {
        record = SaveStoreTest::record();
        for (auto it = d.begin(); it != d.end(); ++it) record[it.key()] = *it;
        record["save_migration_id"] = std::string(SAVE_MIGRATION_ID);
        return record;
      };
      r.adopt_settings = [this](const plat::Json& d) { settings = d; };
      return r;
    }
    void load() {
      (void)store.lock_data_folder();
      outcome = store.load(request());
    }
    // The record the game would save now: the adopted one, or a first start's.
    plat::Json current() const {
      plat::Json data = record.empty() ? SaveStoreTest::record() : record;
      data["reset_cleanup_pending"] = store.reset_cleanup_pending;
      return data;
    }
    SaveOutcome save(const plat::Json& data, bool allow_recovery_overwrite = false) {
      const SaveOutcome outcome = store.write(data, SaveRequest{P, allow_recovery_overwrite, SaveKind::Ordinary, false, fault});
      if (outcome.fault_fired) fault.clear();
      return outcome;
    }
    std::string fault;  // a fault point for the next save, cleared when it fires
    ResetOutcome reset() { return store.reset(SaveStoreTest::reset_record_of(record), request()); }
    std::string status() const { return std::string(store.status_word()); }
  };
  static std::unique_ptr<Started> started() {
    auto s = std::make_unique<Started>();
    s->load();
    return s;
  }

  // A scene as start-up leaves it after loading this folder (no tree: the
  // store's rules need none).
  std::unique_ptr<RunScene> loaded_scene() const {
    auto scene = std::make_unique<RunScene>();
    scene->_load_progress();
    return scene;
  }

  // Installs a FileFaults for the rest of the test.
  FileFaults& faults() {
    auto owned = std::make_unique<FileFaults>();
    FileFaults* raw = owned.get();
    plat::install_file_system(std::move(owned));
    return *raw;
  }

  DataFolder data;
};

}  // namespace game::testing
