// The save store under a hostile disk, a damaged or planted file and a second
// instance, each case on the store alone. Every test here failed before the
// rule it names was mended.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::FileOp;
using plat::FileStep;
using plat::Json;

Json runs_record(std::int64_t runs) { return SaveStoreTest::record(Json{{"lifetime_total_runs", runs}}); }
std::int64_t runs_of(const Json& record) { return plat::json_int(record, "lifetime_total_runs", -1); }

// Mended: one failed open of a valid newest primary deleted it and put the
// older backup in its place. A primary that cannot be read now is left as it
// is: the session plays the backup in memory, says so, and saves nothing.
TEST_F(SaveStoreTest, APrimaryThatCannotBeReadNowIsNeverReplacedByAnOlderCopy) {
  const std::string primary = text_of(runs_record(5));
  const std::string backup = text_of(runs_record(4));
  write(P, primary);
  write(P + ".bak", backup);
  {
    auto owned = std::make_unique<plat::StepFaultFileSystem>();
    owned->fail_nth(FileStep::Open, 1);  // the primary's open fails once, as an I/O error would
    plat::install_file_system(std::move(owned));
    const auto s = started();
    EXPECT_EQ(s->status(), "primary_unreadable_copy_loaded");
    EXPECT_EQ(runs_of(s->record), 4) << "the backup, in memory";
    EXPECT_NE(s->store.notice.find("could not be read"), std::string::npos) << s->store.notice;
    EXPECT_EQ(read(P), primary);
    EXPECT_EQ(read(P + ".bak"), backup);
    EXPECT_EQ(files(), (std::set<std::string>{P, P + ".bak"}));
    EXPECT_FALSE(s->save(runs_record(6)).saved()) << "saves wait for a start that reads the primary";
    EXPECT_EQ(read(P), primary);
  }
  plat::install_file_system(nullptr);
  const auto next = started();
  EXPECT_EQ(next->status(), "primary_loaded");
  EXPECT_EQ(runs_of(next->record), 5);
}

// Mended: a folder, link, FIFO or socket at the marker's name read as a
// pending quarantine, and loading deleted the primary for the backup.
TEST_F(SaveStoreTest, SomethingOtherThanAFileAtTheMarkersNameIsNoMarker) {
  const std::string marker = data.path(P + ".quarantine");
  const std::vector<std::pair<const char*, std::function<void()>>> plants = {
      {"a folder", [&] { std::filesystem::create_directory(marker); }},
      {"a symbolic link", [&] { ASSERT_EQ(symlink(data.path(P + ".bak").c_str(), marker.c_str()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(marker.c_str(), 0644), 0); }},
      {"a socket",
       [&] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(fd, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(marker.size(), sizeof address.sun_path);
         std::copy(marker.begin(), marker.end(), address.sun_path);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
  };
  for (const auto& [what, plant] : plants) {
    SCOPED_TRACE(what);
    std::error_code ec;
    std::filesystem::remove_all(marker, ec);
    write(P, text_of(runs_record(5)));
    write(P + ".bak", text_of(runs_record(4)));
    plant();
    const auto s = started();
    EXPECT_EQ(s->status(), "primary_loaded");
    EXPECT_EQ(runs_of(s->record), 5);
    EXPECT_EQ(runs_of(plat::parse_json_object(read(P)).value), 5) << "the primary stays";
  }
}

// Mended: the two markers were written in place with truncation, so a hard
// link planted at a marker's name (to an empty file, which reads as "no
// transaction") wrote into a file outside the data folder.
TEST_F(SaveStoreTest, AMarkerIsRenamedIntoPlaceNeverWrittenThroughALink) {
  const std::filesystem::path outside = std::filesystem::path(data.dir).parent_path() /
                                        ("velith_outside_" + std::to_string(::getpid()) + ".txt");
  { std::ofstream out(outside); }  // empty
  for (const std::string& name : {P + ".quarantine", P + ".reset_cleanup"}) {
    SCOPED_TRACE(name);
    for (const std::string& f : files()) remove(f);
    write(P, text_of(runs_record(5)));
    const auto s = started();
    ASSERT_EQ(s->status(), "primary_loaded");
    ASSERT_EQ(::link(outside.c_str(), data.path(name).c_str()), 0);  // planted while the game runs
    EXPECT_TRUE(name == P + ".quarantine" ? s->save(runs_record(6)).saved() : s->reset().complete);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "");
  }
  std::filesystem::remove(outside);
}

// Mended: one failed look at the absent reset marker, or any file planted at
// its name, ran a clean-up nobody confirmed: it erased the backup and the
// legacy file. Only a marker that reads as one starts it.
TEST_F(SaveStoreTest, OnlyAResetMarkerThatReadsAsOneStartsTheCleanUp) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a failed look at an absent marker",
       [this] { faults().fail_always(FileOp::Exists, P + ".reset_cleanup"); }},
      {"a planted file", [this] { write(P + ".reset_cleanup", "not a marker"); }},
  };
  for (const auto& [what, arrange] : cases) {
    SCOPED_TRACE(what);
    plat::install_file_system(nullptr);
    for (const std::string& f : files()) remove(f);
    write(P, text_of(runs_record(5)));
    write(P + ".bak", text_of(runs_record(4)));
    write(L, R"({"total_holvar_fragments": 5, "player_level": 2})");
    arrange();
    const auto s = started();
    EXPECT_EQ(s->status(), "primary_loaded");
    EXPECT_TRUE(exists(P + ".bak"));
    EXPECT_TRUE(exists(L));
  }
}

// Mended: the reader took files up to 64 MiB. A save past the cap is damage,
// refused unparsed and recovered from its backup; a seasoned save loads.
TEST_F(SaveStoreTest, ASaveFilePastTheSizeCapIsRefusedAsDamaged) {
  Json seasoned = runs_record(5);
  seasoned["notes_of_a_newer_version"] = std::string(300 * 1024, 'x');  // twice a seasoned save
  write(P, text_of(seasoned));
  EXPECT_EQ(started()->status(), "primary_loaded");
  Json oversized = runs_record(5);
  oversized["notes_of_a_newer_version"] = std::string(PROGRESS_FILE_MAX_BYTES, 'x');
  write(P, text_of(oversized));
  write(P + ".bak", text_of(runs_record(4)));
  EXPECT_EQ(read_progress_state(P).status, ProgressFileStatus::Malformed);
  const auto s = started();
  EXPECT_EQ(s->status(), "backup_recovered");
  EXPECT_EQ(runs_of(s->record), 4);
}

// Mended: two instances on one data folder lost a confirmed purchase (the
// second wrote its stale record over the first's). The first holds the
// folder's lock; the second says so, plays in memory and saves nothing.
TEST_F(SaveStoreTest, ASecondInstanceOnTheFolderSavesNothing) {
  write(P, text_of(runs_record(5)));
  const auto first = started();
  const auto second = started();
  EXPECT_EQ(first->status(), "primary_loaded");
  EXPECT_EQ(second->status(), "data_folder_locked");
  EXPECT_NE(second->store.notice.find("Another Velith Yvark"), std::string::npos);
  EXPECT_EQ(runs_of(second->record), 5) << "it plays the progress in memory";
  EXPECT_TRUE(first->save(runs_record(6)).saved()) << "the first's purchase";
  const SaveOutcome stale = second->save(runs_record(5));
  EXPECT_EQ(stale.reason, SaveReason::FolderLocked);
  EXPECT_FALSE(stale.notice.empty());
  EXPECT_EQ(runs_of(read_progress_state(P).data), 6) << "the purchase stands";
}

TEST_F(SaveStoreTest, TheLockGoesWithTheInstance) {
  { const auto first = started(); }
  const auto next = started();
  EXPECT_FALSE(next->store.folder_locked_by_other());
  EXPECT_TRUE(next->save(runs_record(1)).saved());
}

// The reset on the store alone: its outcome and files for a clean run, the
// developer guard, and a clean-up that cannot erase a source (resumed, and
// finished, by the next start, after which saves work again).
TEST_F(SaveStoreTest, TheResetOnTheStoreAlone) {
  struct Case {
    const char* what;
    std::function<void(SaveStoreTest&)> faults;  // installed after the start's load
    bool developer_guard;
    bool committed, complete;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"a clean reset", [](SaveStoreTest&) {}, false, true, true, "reset_complete"},
      {"the developer guard", [](SaveStoreTest&) {}, true, false, false, "primary_loaded"},
      {"a legacy slot that cannot be erased",
       [](SaveStoreTest& t) { t.faults().fail_always(FileOp::Remove, L + ".rollback"); }, false, true, false,
       "reset_cleanup_pending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::install_file_system(nullptr);
    for (const std::string& f : files()) remove(f);
    Json player = runs_record(12);
    player["feedback_sound_enabled"] = false;
    player["from_a_later_version"] = 7;
    write(P, text_of(player));
    write(P + ".bak", text_of(runs_record(11)));
    write(L, R"({"total_holvar_fragments": 5, "player_level": 2})");
    write(L + ".rollback", "an old legacy slot");
    const std::string before = read(P);
    {
      const auto s = started();
      c.faults(*this);
      LoadRequest request = s->request();
      request.developer_guard = c.developer_guard;
      const ResetOutcome outcome = s->store.reset(reset_record_of(s->record), request);
      EXPECT_EQ(outcome.committed, c.committed);
      EXPECT_EQ(outcome.complete, c.complete);
      EXPECT_EQ(s->status(), c.status);
      if (!c.committed) {
        EXPECT_EQ(read(P), before) << "nothing changed";
        continue;
      }
      EXPECT_EQ(runs_of(s->record), 0) << "the reset record is what the game holds";
      EXPECT_EQ(s->record["feedback_sound_enabled"], false) << "the settings are kept";
      EXPECT_EQ(s->record["from_a_later_version"], 7) << "and unknown keys";
      if (c.complete) {
        EXPECT_EQ(files(), std::set<std::string>{P});
        EXPECT_TRUE(s->save(s->current()).saved()) << "saves work again";
        continue;
      }
      EXPECT_FALSE(s->save(s->current()).saved()) << "ordinary saves wait for the clean-up";
    }
    plat::install_file_system(nullptr);
    const auto next = started();
    EXPECT_EQ(next->status(), "reset_complete");
    EXPECT_EQ(files(), std::set<std::string>{P});
    EXPECT_TRUE(next->save(next->current()).saved()) << "saves work again";
  }
}

}  // namespace
}  // namespace game::testing
