// The crash matrix: a save and a reset, each failing one system call at a
// time (every call of every kind the operation makes: probe, open, create,
// read, write, fsync, close, rename, remove, folder sync), and each stopped
// for good right after every step that changes the disk, in a child process
// killed there. After each, the program starts again and must find the old
// record or the new one, never a third: a save that answered true must be
// found, one that answered false must not, and nothing may be lost.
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
  std::function<void(SaveStoreTest&)> arrange;  // the files before the operation
  std::function<bool(RunScene&)> operation;     // on a scene that loaded them
  Found old_state;                              // what the start finds when the operation did not happen
  Found new_state;                              // ... and when it did
  bool false_may_be_new;                        // a reset that committed but could not clean up answers false
  bool loads_first = true;                      // the operation runs on a scene that loaded the files; else it is the load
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
       [](RunScene& s) {
         s.lifetime_total_runs = 3;
         return s._save_progress();
       },
       {2, false, {}}, {3, false, {}}, false},
      {"a first save",
       [](SaveStoreTest&) {},
       [](RunScene& s) {
         s.lifetime_total_runs = 3;
         s.feedback_sound_enabled = false;
         return s._save_progress();
       },
       {0, true, {}}, {3, false, {}}, false},
      {"a reset over a valid primary, its backup and a legacy file",
       [](SaveStoreTest& t) {
         t.write(P, SaveStoreTest::text_of(player_record(2)));
         t.write(P + ".bak", SaveStoreTest::text_of(player_record(1)));
         t.write(L, R"({"total_holvar_fragments": 5, "player_level": 2})");
       },
       [](RunScene& s) { return s._reset_progress(); },
       {2, false, {}}, {0, false, {}}, true},
      {"a start that restores a damaged primary from its backup",
       [](SaveStoreTest& t) {
         t.write(P, "{ torn");
         t.write(P + ".bak", SaveStoreTest::text_of(player_record(1)));
       },
       [](RunScene& s) {
         s._load_progress();
         return s.save_store.status_word() == "backup_recovered";
       },
       {1, false, {}}, {1, false, {}}, false, false},
      {"a start that migrates the legacy file",
       [](SaveStoreTest& t) { t.write(L, R"({"total_holvar_fragments": 5, "player_level": 2, "lifetime_total_runs": 4})"); },
       [](RunScene& s) {
         s._load_progress();
         return s.save_store.status_word() == "legacy_migrated";
       },
       {4, true, {}}, {4, true, {}}, false, false},
  };
  return list;
}

Found start_again() {
  RunScene scene;
  scene._load_progress();
  return {scene.lifetime_total_runs, scene.feedback_sound_enabled, std::string(scene.save_store.status_word())};
}

class CrashMatrix : public SaveStoreTest {
 protected:
  void fresh(const Scenario& s) {
    plat::install_file_system(nullptr);
    for (const std::string& f : files()) remove(f);
    s.arrange(*this);
  }
  // The operation on a scene that loaded the fixture, through `fs`.
  bool run(const Scenario& s, plat::StepFaultFileSystem*& fs) {
    RunScene scene;
    if (s.loads_first) scene._load_progress();
    auto owned = std::make_unique<plat::StepFaultFileSystem>();
    fs = owned.get();
    plat::install_file_system(std::move(owned));
    return s.operation(scene);
  }
  // After the program stopped: the state found must be old or new, and a second start agrees.
  void check_restart(const Scenario& s, const std::string& where, std::optional<bool> answered) {
    plat::install_file_system(nullptr);
    const Found first = start_again();
    const bool is_old = first == s.old_state;
    const bool is_new = first == s.new_state;
    EXPECT_TRUE(is_old || is_new) << where << ": a third state " << first;
    if (answered == true) {
      EXPECT_TRUE(is_new) << where << ": answered true, but the start found " << first;
    }
    if (answered == false && !s.false_may_be_new) {
      EXPECT_TRUE(is_old) << where << ": answered false, but found " << first;
    }
    const Found second = start_again();
    EXPECT_EQ(second, first) << where << ": the second start found " << second;
    ++statuses[first.status];
  }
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
        RunScene scene;
        if (s.loads_first) scene._load_progress();
        auto owned = std::make_unique<plat::StepFaultFileSystem>();
        owned->fail_nth(step, n);
        plat::install_file_system(std::move(owned));
        const bool answered = s.operation(scene);
        check_restart(s, std::string(plat::file_step_name(step)) + " #" + std::to_string(n), answered);
        ++scenario_cases;
      }
    }
    std::cout << "[ crash matrix ] " << s.name << ": " << scenario_cases << " failed system calls\n";
    cases += scenario_cases;
  }
  std::cout << "[ crash matrix ] failed-call cases: " << cases << "; starts reported:";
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
        RunScene scene;
        if (s.loads_first) scene._load_progress();
        auto owned = std::make_unique<plat::StepFaultFileSystem>();
        owned->stop_after_change(k, [] { raise(SIGKILL); });
        plat::install_file_system(std::move(owned));
        s.operation(scene);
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
  std::cout << "[ crash matrix ] kill cases: " << cases << "; starts reported:";
  for (const auto& [status, count] : statuses) std::cout << " " << status << " " << count;
  std::cout << "\n";
}

}  // namespace
}  // namespace game::testing
