/*
 * Exercises file access against a real temporary folder, then against two wrappers that inject
 * failures. One wrapper fails whole operations such as a write or rename, the other fails single
 * steps inside them such as a sync or close. Tests usually act through a wrapper and then look at
 * the disk to see what the failure left behind. The write hook, the installed file system and the
 * data folder override are process-wide, so each has to be put back before the next test.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array,
    // and dir may copy it only after the call succeeds.
    char pattern[] = "/tmp/velith_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The error_code overload reports a failed clean-up without throwing, so the three resets
    // below still run.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // A test may install a lambda that refers to its own local counter. That counter is gone by
    // now, so the hook must not outlive the test.
    plat::set_after_write_hook({});
    plat::install_file_system(nullptr);
    plat::set_data_dir_override("");
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
  // Plain access to the disk. The fault tests also use it to inspect results without spending an
  // injected fault or adding to the wrapper's call counts.
  plat::RealFileSystem real;
};

TEST_F(FilesTest, EveryOperationSucceedsOnRealFiles) {
  int hooks = 0;
  plat::set_after_write_hook([&] { ++hooks; });

  const std::string nested = path("a/b/c");
  ASSERT_TRUE(real.make_dirs(nested).ok);
  EXPECT_TRUE(real.make_dirs(nested).ok);  // already there is fine
  EXPECT_TRUE(real.make_dirs(nested + "/").ok);
  EXPECT_TRUE(real.exists(nested));

  const std::string file = nested + "/save.json";
  // The explicit length of 17 keeps the zero byte and the four letters after it. Built from the
  // bare literal, the string would stop after 12 characters and the test would not show that
  // binary data survives.
  const std::string data("{\"coins\":1}\n\0tail", 17);
  EXPECT_FALSE(real.exists(file));
  ASSERT_TRUE(real.write_file(file, data).ok);
  EXPECT_TRUE(real.exists(file));
  plat::ReadResult r = real.read_file(file);
  EXPECT_EQ(r.status, plat::ReadStatus::Ok);
  EXPECT_EQ(r.data, data);

  ASSERT_TRUE(real.write_file(file, "short").ok);  // truncates
  EXPECT_EQ(real.read_file(file).data, "short");
  ASSERT_TRUE(real.write_file(file, "").ok);
  EXPECT_TRUE(real.read_file(file).ok());
  EXPECT_EQ(real.read_file(file).data, "");

  // Both names hold a file before the rename, so reading "new" afterwards proves that the target
  // was replaced and not merely created.
  const std::string moved = path("moved.json");
  ASSERT_TRUE(real.write_file(moved, "old").ok);
  ASSERT_TRUE(real.write_file(file, "new").ok);
  ASSERT_TRUE(real.rename(file, moved).ok);  // replaces
  EXPECT_FALSE(real.exists(file));
  EXPECT_EQ(real.read_file(moved).data, "new");

  ASSERT_TRUE(real.remove(moved).ok);
  EXPECT_FALSE(real.exists(moved));
  // The hook also runs for the two make_dirs calls that found the folder already there, while the
  // reads and exists checks add nothing.
  EXPECT_EQ(hooks, 10);  // 3 make_dirs, 5 writes, 1 rename, 1 remove
}

TEST_F(FilesTest, RealFailuresAreErrorsWithReasons) {
  const std::string missing = path("missing.json");
  const plat::ReadResult r = real.read_file(missing);
  // A missing file has its own status, which lets a caller tell a first start from a save that
  // exists but cannot be read.
  EXPECT_EQ(r.status, plat::ReadStatus::Missing);
  EXPECT_NE(r.error.find("missing.json"), std::string::npos) << r.error;
  EXPECT_TRUE(r.data.empty());

  // A folder where a file should be opened but cannot be read: that is not
  // "no file yet", so callers must not treat it as a fresh start.
  EXPECT_EQ(real.read_file(dir).status, plat::ReadStatus::NotAFile);

  const plat::FileResult w = real.write_file(path("no/such/folder/f"), "x");
  EXPECT_FALSE(w.ok);
  EXPECT_FALSE(w.error.empty());
  EXPECT_FALSE(real.write_file(dir, "x").ok);
  const plat::FileResult moved = real.rename(missing, path("other"));
  EXPECT_FALSE(moved.ok);
  // The missing flag separates "there was nothing to rename" from other failures, and remove
  // reports the same way below.
  EXPECT_TRUE(moved.missing);
  const plat::FileResult removed = real.remove(missing);
  EXPECT_FALSE(removed.ok);
  EXPECT_TRUE(removed.missing);

  ASSERT_TRUE(real.write_file(path("plain"), "x").ok);
  const plat::FileResult d = real.make_dirs(path("plain/sub"));
  EXPECT_FALSE(d.ok);  // a file is in the way
  EXPECT_NE(d.error.find("plain"), std::string::npos) << d.error;
  // An existing path is a success for make_dirs only if it is a folder; here it is a regular file.
  EXPECT_FALSE(real.make_dirs(path("plain")).ok);
  EXPECT_FALSE(real.make_dirs("").ok);
  EXPECT_FALSE(real.exists(""));
}

TEST_F(FilesTest, UnreadableFileCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads everything";
  ASSERT_TRUE(real.write_file(path("locked"), "x").ok);
  // Mode 0 blocks opening the file, yet TearDown can still delete it, because deletion depends on
  // the permissions of the folder.
  ASSERT_EQ(chmod(path("locked").c_str(), 0), 0);
  EXPECT_EQ(real.read_file(path("locked")).status, plat::ReadStatus::CannotOpen);
}

TEST_F(FilesTest, AbsolutePath) {
  // The ".." cancels the folder before it and the trailing slash goes, except where the slash is
  // the whole path, as in the root case below.
  EXPECT_EQ(real.absolute_path("/a/b/../c/"), "/a/c");
  EXPECT_EQ(real.absolute_path("/"), "/");
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(real.absolute_path("x/y"), cwd + "/x/y");
  EXPECT_EQ(real.absolute_path(""), cwd);
}

TEST_F(FilesTest, FaultyFileSystemFailsEachOperationOnRequest) {
  // The wrapper passes calls on to real unless a fault is armed, so checks made through real show
  // what actually reached the disk.
  plat::FaultyFileSystem faulty(real);
  const std::string file = path("f");
  ASSERT_TRUE(real.write_file(file, "kept").ok);

  faulty.fail_next(plat::FileOp::Write);
  const plat::FileResult w = faulty.write_file(file, "new");
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.error.find("injected"), std::string::npos);
  EXPECT_EQ(real.read_file(file).data, "kept");  // the failed call changed nothing
  EXPECT_TRUE(faulty.write_file(file, "new").ok);  // only the next one failed

  faulty.fail_next(plat::FileOp::Read);
  EXPECT_EQ(faulty.read_file(file).status, plat::ReadStatus::ReadError);
  // Chooses which status an injected read failure reports; until this call it was ReadError. It
  // arms nothing by itself, so fail_next is still needed.
  faulty.set_read_failure(plat::ReadStatus::CannotOpen);
  faulty.fail_next(plat::FileOp::Read);
  EXPECT_EQ(faulty.read_file(file).status, plat::ReadStatus::CannotOpen);
  EXPECT_EQ(faulty.read_file(file).data, "new");

  faulty.fail_next(plat::FileOp::Rename);
  EXPECT_FALSE(faulty.rename(file, path("g")).ok);
  EXPECT_TRUE(real.exists(file));

  faulty.fail_next(plat::FileOp::Remove);
  EXPECT_FALSE(faulty.remove(file).ok);
  EXPECT_TRUE(real.exists(file));

  faulty.fail_next(plat::FileOp::MakeDirs);
  EXPECT_FALSE(faulty.make_dirs(path("d")).ok);
  EXPECT_FALSE(real.exists(path("d")));

  faulty.fail_next(plat::FileOp::Exists);
  // The Exists fault also governs probe. It is used up here, which is why the exists call on the
  // next line succeeds.
  EXPECT_EQ(faulty.probe(file), plat::PathState::Unknown);  // "cannot tell", not "absent"
  EXPECT_TRUE(faulty.exists(file));

  // Three reads went through the wrapper: two failed on request and the last returned "new". The
  // read made directly through real is not counted.
  EXPECT_EQ(faulty.failures(plat::FileOp::Read), 2);
  EXPECT_EQ(faulty.calls(plat::FileOp::Read), 3);
}

TEST_F(FilesTest, FaultyFileSystemCanFailTheNthCallOrEveryCall) {
  plat::FaultyFileSystem faulty(real);
  // Counting starts at one and the fault fires once: writes 1 and 2 pass, 3 fails and 4 passes
  // again.
  faulty.fail_nth(plat::FileOp::Write, 3);
  EXPECT_TRUE(faulty.write_file(path("1"), "x").ok);
  EXPECT_TRUE(faulty.write_file(path("2"), "x").ok);
  EXPECT_FALSE(faulty.write_file(path("3"), "x").ok);
  EXPECT_TRUE(faulty.write_file(path("4"), "x").ok);

  // This fault stays armed until clear_faults. The refused calls leave the files alone, so file
  // "1" is still there for the final remove to succeed.
  faulty.fail_always(plat::FileOp::Remove);
  EXPECT_FALSE(faulty.remove(path("1")).ok);
  EXPECT_FALSE(faulty.remove(path("2")).ok);
  faulty.clear_faults();
  EXPECT_TRUE(faulty.remove(path("1")).ok);
}

TEST_F(FilesTest, TornWriteLeavesHalfTheDataAndReportsFailure) {
  plat::FaultyFileSystem faulty(real);
  // With torn writes on, a failing write first stores the leading half of the data: three of these
  // six bytes.
  faulty.set_torn_writes(true);
  faulty.fail_next(plat::FileOp::Write);
  EXPECT_FALSE(faulty.write_file(path("t"), "abcdef").ok);
  EXPECT_EQ(real.read_file(path("t")).data, "abc");
}

TEST_F(FilesTest, AtomicWriteKeepsOldContentWhenAnyStepFails) {
  plat::FaultyFileSystem faulty(real);
  faulty.set_torn_writes(true);
  const std::string file = path("save.json");
  ASSERT_TRUE(plat::write_file_atomic(faulty, file, "v1").ok);
  EXPECT_EQ(real.read_file(file).data, "v1");

  // Torn writes are still on, so a failing write may leave part of "v2-longer" behind. That part
  // must never appear under the real name, and the single folder entry shows that the temporary
  // file was cleared away as well.
  for (plat::FileOp op : {plat::FileOp::Write, plat::FileOp::Rename}) {
    faulty.fail_next(op);
    EXPECT_FALSE(plat::write_file_atomic(faulty, file, "v2-longer").ok);
    EXPECT_EQ(real.read_file(file).data, "v1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "no leftover temp file";
  }
  ASSERT_TRUE(plat::write_file_atomic(faulty, file, "v3").ok);
  EXPECT_EQ(real.read_file(file).data, "v3");
}

TEST_F(FilesTest, InstalledFileSystemIsWhatFilesReturns) {
  EXPECT_EQ(&plat::files(), &plat::real_file_system());
  auto faulty = std::make_unique<plat::FaultyFileSystem>(plat::real_file_system());
  // Ownership moves into install_file_system on the next line, so the address is taken first. The
  // pointer is used only while that object stays installed.
  plat::FaultyFileSystem* raw = faulty.get();
  plat::install_file_system(std::move(faulty));
  EXPECT_EQ(&plat::files(), raw);
  raw->fail_next(plat::FileOp::Write);
  EXPECT_FALSE(plat::files().write_file(path("x"), "y").ok);
  plat::install_file_system(nullptr);
  EXPECT_EQ(&plat::files(), &plat::real_file_system());
}

// An absolute first argument wins, and its trailing slash is folded so that "/xdg/" and "/xdg"
// name the same folder. A null or relative one sends the lookup to the home folder, where
// .local/share is added. A bare "/" must not produce a double slash.
TEST(DataDir, XdgThenHomeThenFallback) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/xdg", "/home/p", "/xdg/velith-yvark"},
      {"/xdg/", "/home/p", "/xdg/velith-yvark"},
      {"", "/home/p", "/home/p/.local/share/velith-yvark"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/velith-yvark"},  // XDG says: ignore relative
      {nullptr, "/home/p/", "/home/p/.local/share/velith-yvark"},
      {"/", "/home/p", "/velith-yvark"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::resolve_data_dir(c.xdg, c.home), c.expected);
  // With neither variable, still an absolute folder ending in our name.
  const std::string fallback = plat::resolve_data_dir(nullptr, nullptr);
  EXPECT_EQ(fallback.front(), '/');
  EXPECT_NE(fallback.find("velith-yvark"), std::string::npos);
}

TEST(DataDir, OverrideWinsAndDataPathJoins) {
  plat::set_data_dir_override("/tmp/velith-test-data/");
  EXPECT_EQ(plat::data_dir(), "/tmp/velith-test-data");
  EXPECT_EQ(plat::data_path("save.json"), "/tmp/velith-test-data/save.json");
  // This test has no fixture to reset the override, so it does so itself, and only then can
  // data_dir be compared with the result from the environment.
  plat::set_data_dir_override("");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  EXPECT_EQ(plat::data_dir(), plat::resolve_data_dir(xdg, home));
}

}  // namespace

namespace {

bool same_link_target(const std::string& link, const std::string& target) {
  // symlink_status looks at the link itself, where status would follow it and never report a link.
  // The && keeps read_symlink from running on something that is not a link, and the error_code
  // keeps a missing path from throwing.
  std::error_code ec;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec)) &&
         std::filesystem::read_symlink(link, ec) == target;
}

}  // namespace

// A file of the data folder that is not a plain file must never hang the
// game, abort it or let a save write somewhere else.
TEST_F(FilesTest, WritesNeverFollowALinkAndCreateTakesOnlyAFreeName) {
  const std::string outside = path("outside.txt");
  ASSERT_TRUE(real.write_file(outside, "precious").ok);
  // The link occupies a name that a staged save could use. A write that followed it would
  // overwrite outside.txt, far from the intended file.
  const std::string link = path("save.json.tmp");
  ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);

  EXPECT_FALSE(real.write_file(link, "staged").ok);
  EXPECT_FALSE(real.create_file(link, "staged").ok);
  EXPECT_EQ(real.read_file(outside).data, "precious");
  // A refused write must not remove or replace the link either.
  EXPECT_TRUE(same_link_target(link, outside));
  EXPECT_EQ(real.read_file(link).status, plat::ReadStatus::NotAFile);  // a link is not read either

  ASSERT_TRUE(real.remove(link).ok);  // removes the link, not its target
  EXPECT_EQ(real.read_file(outside).data, "precious");
  ASSERT_TRUE(real.create_file(link, "staged").ok);
  EXPECT_FALSE(real.create_file(link, "again").ok);  // only a free name
  EXPECT_EQ(real.read_file(link).data, "staged");
}

TEST_F(FilesTest, ReadsTakeOnlyRegularFilesAndNeverWait) {
  const std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Nothing writes to the FIFO: a blocking open would hang this test.
  EXPECT_EQ(real.read_file(fifo).status, plat::ReadStatus::NotAFile);
  EXPECT_FALSE(real.write_file(fifo, "x").ok);  // no reader: refused at once
  EXPECT_EQ(real.read_file("/dev/zero").status, plat::ReadStatus::NotAFile);  // a device that never ends
  // probe answers only whether something has the name, so a FIFO that read_file refuses still
  // counts as present.
  EXPECT_EQ(real.probe(fifo), plat::PathState::Present);
}

TEST_F(FilesTest, AFileOverTheSizeCapIsARefusedReadNotAnAbort) {
  const std::string big = path("big");
  {
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Growing the file by ftruncate gives it a size without writing data. One byte past
    // kMaxReadBytes is the smallest size over the cap.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(plat::kMaxReadBytes) + 1), 0);  // sparse: no disk used
    ::close(fd);
  }
  const plat::ReadResult r = real.read_file(big);
  EXPECT_EQ(r.status, plat::ReadStatus::TooLarge);
  EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
  // A refused read hands back no partial content that a caller could mistake for the file.
  EXPECT_TRUE(r.data.empty());
}

TEST_F(FilesTest, ProbeTellsMissingFromPresentFromCannotTell) {
  plat::StepFaultFileSystem steps;
  ASSERT_TRUE(steps.write_file(path("file"), "x").ok);
  EXPECT_EQ(steps.probe(path("file")), plat::PathState::Present);
  EXPECT_EQ(steps.probe(path("none")), plat::PathState::Missing);
  EXPECT_EQ(steps.probe(path("file/below")), plat::PathState::Missing);  // a file cannot hold anything
  EXPECT_EQ(steps.probe(""), plat::PathState::Missing);
  // The fault carries an errno value. EACCES says nothing about whether the path exists, so the
  // answer has to be Unknown, not Missing.
  steps.fail_nth(plat::FileStep::Probe, 1, EACCES);
  EXPECT_EQ(steps.probe(path("file")), plat::PathState::Unknown);
}

TEST_F(FilesTest, ARenameWhoseOnlyFailureIsTheFolderSyncReportsWhatIsOnDisk) {
  plat::StepFaultFileSystem steps;
  ASSERT_TRUE(steps.write_file(path("a"), "x").ok);
  steps.fail_nth(plat::FileStep::FolderSync, 1);
  const plat::FileResult r = steps.rename(path("a"), path("b"));
  // The rename itself took effect, so ok is true and the new name is in place. Only durable is
  // false, with the reason in error: a crash might still undo the change. Reporting a plain
  // failure would make a caller believe the old name was still there.
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.durable);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(steps.probe(path("a")), plat::PathState::Missing);
  EXPECT_EQ(steps.read_file(path("b")).data, "x");
  // The fault was used up by the first rename, so this one syncs the folder and is durable.
  EXPECT_TRUE(steps.rename(path("b"), path("c")).durable);
}

TEST_F(FilesTest, AFolderMadeForTheDataIsSyncedIntoItsParent) {
  plat::StepFaultFileSystem steps;
  ASSERT_TRUE(steps.make_dirs(path("one/two")).ok);
  // make_dirs tries each level of the path in turn: /tmp, the test folder, "one" and "two" make
  // four attempts, of which the last two create something.
  EXPECT_EQ(steps.calls(plat::FileStep::MakeDir), 2 + 2);  // /tmp and the test folder exist already
  EXPECT_EQ(steps.calls(plat::FileStep::FolderSync), 2);   // one per new folder
  // The count starts when the fault is armed, not at the wrapper's first call: two folder syncs
  // have already happened, and 1 means the next one.
  steps.fail_nth(plat::FileStep::FolderSync, 1);
  const plat::FileResult r = steps.make_dirs(path("three"));
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.durable);
  EXPECT_TRUE(std::filesystem::is_directory(path("three")));
}

TEST_F(FilesTest, StepFaultsFailOneSystemCallWithItsRealEffect) {
  struct Case {
    plat::FileStep step;
    const char* left_on_disk;  // the file's text after the failed write_file, or "-" for none
  };
  // The steps are listed in the order write_file reaches them. A later failure leaves more on
  // disk, yet the call reports failure in each case.
  const Case cases[] = {
      {plat::FileStep::Create, "-"},      // never opened
      {plat::FileStep::Write, "abc"},     // a full disk takes half
      {plat::FileStep::Sync, "abcdef"},   // written, not known to be durable
      {plat::FileStep::Close, "abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(plat::file_step_name(c.step)));
    plat::StepFaultFileSystem steps;
    // Each step gets its own file name, so text left by one case cannot pass for the result of
    // another.
    const std::string file = path(std::string("f-") + std::string(plat::file_step_name(c.step)));
    steps.fail_nth(c.step, 1);
    EXPECT_FALSE(steps.write_file(file, "abcdef").ok);
    const plat::ReadResult r = real.read_file(file);
    // A failed read is mapped to "-", so a file that was never created and a file with text go
    // through the same comparison.
    EXPECT_EQ(r.ok() ? r.data : std::string("-"), c.left_on_disk);
  }
}

TEST_F(FilesTest, StepFaultsTellTheTestAfterEachChangeToTheDisk) {
  plat::StepFaultFileSystem steps;
  int stops = 0;
  // Only changes to the disk are counted: creating is 1, writing is 2 and the rename is 3. The
  // sync and close inside write_file do not count, and the callback runs once, right after the
  // third change.
  steps.stop_after_change(3, [&] { ++stops; });
  ASSERT_TRUE(steps.write_file(path("a"), "x").ok);  // create, write
  EXPECT_EQ(stops, 0);
  ASSERT_TRUE(steps.rename(path("a"), path("b")).ok);  // the third change
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(steps.changes(), 3);
  steps.read_file(path("b"));  // reading changes nothing
  EXPECT_EQ(steps.changes(), 3);
}

TEST_F(FilesTest, AtomicWriteUsesAFreshTempNameAndLeavesAStaleOneAlone) {
  const std::string outside = path("outside.txt");
  ASSERT_TRUE(real.write_file(outside, "precious").ok);
  const std::string file = path("settings.json");
  // The plain ".tmp" name is already taken by a link. Writing through it would destroy
  // outside.txt, and renaming it into place would turn settings.json into a link; the checks below
  // rule out both.
  ASSERT_EQ(symlink(outside.c_str(), (file + ".tmp").c_str()), 0);
  ASSERT_TRUE(plat::write_file_atomic(real, file, "v1").ok);
  EXPECT_EQ(real.read_file(file).data, "v1");
  EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(file)));
  EXPECT_EQ(real.read_file(outside).data, "precious");
}

TEST_F(FilesTest, StorageProblemsAreCountedWithTheLastReason) {
  // The count runs for the whole process and may already be above zero, so the test compares
  // against its starting value.
  const std::uint64_t before = plat::storage_problem_count();
  plat::report_storage_problem("the browser storage did not answer");
  EXPECT_EQ(plat::storage_problem_count(), before + 1);
  EXPECT_EQ(plat::storage_problem_text(), "the browser storage did not answer");
}
