// The crash matrix, on the save store alone (no scene): a save, a reset, a
// restoration and a migration, each failing one system call at a time (every
// call of every kind the operation makes: probe, open, create, read, write,
// fsync, close, rename, remove, folder sync), and each stopped for good right
// after every step that changes the disk, in a child process killed there.
// After each, the program starts again and must find the old record or the
// new one, never a third: a save that answered true must be found, one that
// answered false must not, and nothing may be lost. And the start that
// recovered must leave saves working: a save right after it holds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <map>

#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::FileStep;
using plat::Json;

constexpr std::array<FileStep, plat::kFileStepCount> ALL_STEPS = {
    FileStep::Probe,  FileStep::Open,   FileStep::Create, FileStep::Read,       FileStep::Write,  FileStep::Sync,
    FileStep::Close,  FileStep::Rename, FileStep::Remove, FileStep::FolderSync, FileStep::MakeDir};

// What a start finds, told apart by three saved values.
struct Found {
  std::int64_t runs = -1;
  bool sound = true;
  std::string status;
  bool operator==(const Found& o) const { return runs == o.runs && sound == o.sound; }
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << "{runs " << f.runs << ", sound " << (f.sound ? "on" : "off") << ", " << f.status << "}";
}

struct Scenario {
  const char* name;
  std::function<void(SaveStoreTest&)> arrange;                 // the files before the operation
  std::function<bool(SaveStoreTest::Started&)> operation;      // on a store that loaded them
  Found old_state;                                             // what the start finds when the operation did not happen
  Found new_state;                                             // ... and when it did
  bool false_may_be_new;                                       // a reset that committed but could not clean up answers false
  bool loads_first = true;                                     // the operation runs on a store that loaded the files; else it is the load
};

Json player_record(std::int64_t runs) {
  return SaveStoreTest::record(Json{{"lifetime_total_runs", runs}, {"feedback_sound_enabled", false}});
}

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> list = {
      {"a save over a valid primary and its backup",
       [](SaveStoreTest& t) {
         t.write(P, SaveStoreTest::text_of(player_record(2)));
         t.write(P + ".bak", SaveStoreTest::text_of(player_record(1)));
       },
       [](SaveStoreTest::Started& s) {
         Json next = s.current();
         next["lifetime_total_runs"] = 3;
         return s.save(next).saved();
       },
       {2, false, {}}, {3, false, {}}, false},
      {"a first save",
       [](SaveStoreTest&) {},
       [](SaveStoreTest::Started& s) { return s.save(player_record(3)).saved(); },
       {0, true, {}}, {3, false, {}}, false},
      {"a reset over a valid primary, its backup and a legacy file",
       [](SaveStoreTest& t) {
         t.write(P, SaveStoreTest::text_of(player_record(2)));
         t.write(P + ".bak", SaveStoreTest::text_of(player_record(1)));
         t.write(L, R"({"total_holvar_fragments": 5, "player_level": 2})");
       },
       [](SaveStoreTest::Started& s) { return s.reset().complete; },
       {2, false, {}}, {0, false, {}}, true},
      {"a start that restores a damaged primary from its backup",
       [](SaveStoreTest& t) {
         t.write(P, "{ torn");
         t.write(P + ".bak", SaveStoreTest::text_of(player_record(1)));
       },
       [](SaveStoreTest::Started& s) {
         s.load();
         return s.status() == "backup_recovered";
       },
       {1, false, {}}, {1, false, {}}, false, false},
      {"a start that migrates the legacy file",
       [](SaveStoreTest& t) { t.write(L, R"({"total_holvar_fragments": 5, "player_level": 2, "lifetime_total_runs": 4})"); },
       [](SaveStoreTest::Started& s) {
         s.load();
         return s.status() == "legacy_migrated";
       },
       {4, true, {}}, {4, true, {}}, false, false},
  };
  return list;
}

// What a start finds: the runs and the sound setting of the record it adopted
// (or of the settings alone, or a first start's), and its status.
Found found_by(const SaveStoreTest::Started& s) {
  const Json& source = !s.record.empty() ? s.record : s.settings;
  return {plat::json_int(source, "lifetime_total_runs", 0), plat::json_bool(source, "feedback_sound_enabled", true),
          s.status()};
}

Found start_again() { return found_by(*SaveStoreTest::started()); }

class CrashMatrix : public SaveStoreTest {
 protected:
  void fresh(const Scenario& s) {
    plat::install_file_system(nullptr);
    for (const std::string& f : files()) remove(f);
    s.arrange(*this);
  }
  // The operation on a store that loaded the fixture, through `fs`.
  bool run(const Scenario& s, plat::StepFaultFileSystem*& fs) {
    Started store;
    if (s.loads_first) store.load();
    auto owned = std::make_unique<plat::StepFaultFileSystem>();
    fs = owned.get();
    plat::install_file_system(std::move(owned));
    return s.operation(store);
  }
  // After the program stopped: the state found must be old or new, and a second start agrees.
  void check_restart(const Scenario& s, const std::string& where, std::optional<bool> answered) {
    plat::install_file_system(nullptr);
    const Found first = start_again();
    // The start that recovers leaves only the save and its backup (the
    // untouched legacy file aside), or a marker that still pauses saves.
    if (first.status != "reset_cleanup_pending") {
      for (const std::string& f : files()) {
        EXPECT_TRUE(f == P || f == P + ".bak" || f == L)
            << where << ": " << f << " stays after the start, which found " << first;
      }
    }
    const bool is_old = first == s.old_state;
    const bool is_new = first == s.new_state;
    EXPECT_TRUE(is_old || is_new) << where << ": a third state " << first;
    if (answered == true) {
      EXPECT_TRUE(is_new) << where << ": answered true, but the start found " << first;
    }
    if (answered == false && !s.false_may_be_new) {
      EXPECT_TRUE(is_old) << where << ": answered false, but found " << first;
    }
    {
      // The second start agrees, and saves work again after it: a save
      // answers true and the start after it finds that save.
      const auto second = started();
      const Found again = found_by(*second);
      EXPECT_EQ(again, first) << where << ": the second start found " << again;
      Json next = second->current();
      next["lifetime_total_runs"] = 77;
      const SaveOutcome saved = second->save(next);
      EXPECT_TRUE(saved.saved()) << where << ": after the start found " << first << " a save was refused ("
                                 << save_reason_word(saved.reason) << ")";
      if (saved.saved()) ++saves_after_recovery;
    }
    EXPECT_EQ(start_again().runs, 77) << where << ": the save after the recovery was not found";
    ++statuses[first.status];
  }
  int saves_after_recovery = 0;
  std::map<std::string, int> statuses;  // what the starts reported, for the summary
};

TEST_F(CrashMatrix, EveryFailedSystemCallLeavesTheOldOrTheNewRecord) {
  int cases = 0;
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    // The clean run: how many calls of each step the operation makes.
    fresh(s);
    plat::StepFaultFileSystem* fs = nullptr;
    ASSERT_TRUE(run(s, fs)) << "without faults the operation succeeds";
    std::array<int, plat::kFileStepCount> calls{};
    for (FileStep step : ALL_STEPS) calls[static_cast<std::size_t>(step)] = fs->calls(step);
    check_restart(s, "no fault", true);
    int scenario_cases = 0;
    for (FileStep step : ALL_STEPS) {
      for (int n = 1; n <= calls[static_cast<std::size_t>(step)]; ++n) {
        fresh(s);
        bool answered = false;
        {
          Started store;
          if (s.loads_first) store.load();
          auto owned = std::make_unique<plat::StepFaultFileSystem>();
          owned->fail_nth(step, n);
          plat::install_file_system(std::move(owned));
          answered = s.operation(store);
        }
        check_restart(s, std::string(plat::file_step_name(step)) + " #" + std::to_string(n), answered);
        ++scenario_cases;
      }
    }
    std::cout << "[ crash matrix ] " << s.name << ": " << scenario_cases << " failed system calls\n";
    cases += scenario_cases;
  }
  std::cout << "[ crash matrix ] failed-call cases: " << cases << "; saves that worked after the recovery start: "
            << saves_after_recovery << "; starts reported:";
  for (const auto& [status, count] : statuses) std::cout << " " << status << " " << count;
  std::cout << "\n";
}

TEST_F(CrashMatrix, AProgramKilledAfterAnyChangeToTheDiskLeavesTheOldOrTheNewRecord) {
  int cases = 0;
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    fresh(s);
    plat::StepFaultFileSystem* fs = nullptr;
    ASSERT_TRUE(run(s, fs));
    const int changes = fs->changes();
    ASSERT_GT(changes, 0);
    for (int k = 1; k <= changes; ++k) {
      fresh(s);
      std::cout.flush();
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        Started store;
        if (s.loads_first) store.load();
        auto owned = std::make_unique<plat::StepFaultFileSystem>();
        owned->stop_after_change(k, [] { raise(SIGKILL); });
        plat::install_file_system(std::move(owned));
        s.operation(store);
        _exit(3);  // the operation ended before its kth change
      }
      int wstatus = 0;
      ASSERT_EQ(waitpid(child, &wstatus, 0), child);
      ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << "change " << k << " of " << changes;
      check_restart(s, "killed after change " + std::to_string(k), std::nullopt);
      ++cases;
    }
    std::cout << "[ crash matrix ] " << s.name << ": killed after each of " << changes << " changes\n";
  }
  std::cout << "[ crash matrix ] kill cases: " << cases << "; saves that worked after the recovery start: "
            << saves_after_recovery << "; starts reported:";
  for (const auto& [status, count] : statuses) std::cout << " " << status << " " << count;
  std::cout << "\n";
}

}  // namespace
}  // namespace game::testing
