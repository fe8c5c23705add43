// Files and the per-user data folder, with failures as results.
//
// Saved progress must survive crashes, full disks and a data folder that
// holds something other than plain files, so every operation says whether it
// worked and why not, and nothing reports success it did not have:
//   - reads take only regular files, never wait (a FIFO is refused, not
//     opened for a reader that never comes) and stop at kMaxReadBytes;
//   - writes never follow a symbolic link: a link where a file should be is
//     an error, so a planted link cannot redirect a save;
//   - write_file and create_file flush and fsync the file; a rename and a
//     folder made by make_dirs fsync the folder that holds them (desktop), and
//     a rename that happened but whose folder could not be synced reports
//     what is on disk: ok, and not durable;
//   - probe tells "nothing there" from "cannot tell" (a permission or I/O
//     error), so a caller never mistakes damage for a fresh start.
// On the web the data folder is an IDBFS mount, and the web backend installs
// an after-write hook that copies it to the browser's storage.
//
// Game code goes through files(), so tests can install a double: a
// FaultyFileSystem fails whole operations, a StepFaultFileSystem fails or
// interrupts any single system call of the real one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// A read stops here: a save is far smaller, so a bigger file is damage (or a
// file that never ends), never progress.
inline constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

enum class PathState {
  Missing,  // nothing at the path
  Present,  // something is there (a file, a folder, a link, ...)
  Unknown,  // the path could not be examined (permission, I/O error)
};

enum class ReadStatus {
  Ok,
  Missing,     // nothing at the path
  CannotOpen,  // a file is there but could not be opened now: no permission, an I/O error
  ReadError,   // opened but not read whole: an I/O error
  NotAFile,    // something other than a regular file: a folder, a symbolic link, a FIFO, a socket, a device
  TooLarge,    // a regular file over kMaxReadBytes (or one that grows past it while read)
};

struct ReadResult {
  ReadStatus status = ReadStatus::CannotOpen;
  std::string data;   // the whole file when Ok, else empty
  std::string error;  // readable reason when not Ok
  bool ok() const { return status == ReadStatus::Ok; }
};

struct FileResult {
  bool ok = false;
  std::string error;     // readable reason when not ok, or why it is not durable
  bool missing = false;  // not ok because the path (the source of a rename) was not there
  bool durable = true;   // ok, but the folder could not be synced: a power cut may undo it
};

// A lock on a folder, held through a lock file in it until the object goes.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

struct FolderLockResult {
  std::shared_ptr<FolderLock> lock;  // held when set
  bool held_elsewhere = false;       // another holder (another instance) has it
  std::string error;                 // why not, when lock is empty
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Does not follow a symbolic link: a link is Present.
  virtual PathState probe(const std::string& path) = 0;
  bool exists(const std::string& path) { return probe(path) == PathState::Present; }
  virtual ReadResult read_file(const std::string& path) = 0;
  // Creates or truncates a regular file, writes everything, flushes and fsyncs.
  virtual FileResult write_file(const std::string& path, std::string_view data) = 0;
  // As write_file, but only as a new file: fails when anything is at the path.
  virtual FileResult create_file(const std::string& path, std::string_view data) = 0;
  // Replaces `to` if it exists (atomic on POSIX).
  virtual FileResult rename(const std::string& from, const std::string& to) = 0;
  // A file, a link (not its target) or an empty folder. A missing path is an error (missing set).
  virtual FileResult remove(const std::string& path) = 0;
  // With parents; a folder that already exists is fine.
  virtual FileResult make_dirs(const std::string& path) = 0;
  virtual std::string absolute_path(const std::string& path) = 0;
  // An exclusive lock through the file at `lock_path` (created when missing,
  // never followed when a link). A file system with one user at a time (the
  // default) always grants it.
  virtual FolderLockResult lock_folder(const std::string& lock_path);
};

// The system calls a RealFileSystem makes, as a test double sees them.
enum class FileStep : std::uint8_t {
  Probe,       // lstat
  Open,        // open a file for reading
  Create,      // open a file for writing: create it, or truncate it
  Read,        // read from an open file
  Write,       // write to an open file
  Sync,        // fsync an open file
  Close,       // close a file opened for writing
  Rename,      // rename
  Remove,      // unlink or rmdir
  FolderSync,  // open and fsync the folder of a rename or a new folder
  MakeDir,     // mkdir of one folder
};
inline constexpr std::size_t kFileStepCount = 11;
std::string_view file_step_name(FileStep step);  // "open", "fsync", "folder sync", ...

// POSIX files. Builds on desktop and under emscripten (where the folder fsync
// is skipped: MEMFS/IDBFS have nothing to flush).
class RealFileSystem : public FileSystem {
 public:
  PathState probe(const std::string& path) override;
  ReadResult read_file(const std::string& path) override;
  FileResult write_file(const std::string& path, std::string_view data) override;
  FileResult create_file(const std::string& path, std::string_view data) override;
  FileResult rename(const std::string& from, const std::string& to) override;
  FileResult remove(const std::string& path) override;
  FileResult make_dirs(const std::string& path) override;
  std::string absolute_path(const std::string& path) override;
  // flock(2) on the desktop and in headless runs, so two instances (or two
  // stores of one test) exclude each other; granted at once on the web, where
  // one page owns its storage.
  FolderLockResult lock_folder(const std::string& lock_path) override;

 protected:
  // Before each system call: an errno to fail it with (the call is not made),
  // or 0 to make it. A failed Write still writes the first half of what it
  // was asked to, as a full disk would.
  virtual int before_step(FileStep, const std::string&) { return 0; }
  // After each system call that succeeded.
  virtual void after_step(FileStep, const std::string&) {}

 private:
  FileResult write_new_or_truncated(const std::string& path, std::string_view data, bool exclusive);
  int sync_folder_of(const std::string& path);
};

// Called after each successful write_file, create_file, rename, remove and
// make_dirs of a RealFileSystem. Empty by default; the web backend syncs IDBFS here.
void set_after_write_hook(std::function<void()> hook);

enum class FileOp { Exists, Read, Write, Rename, Remove, MakeDirs };
inline constexpr std::size_t kFileOpCount = 6;

// Wraps another file system and fails chosen calls with an error result.
// A failed call does not reach the inner file system, except a torn write
// (set_torn_writes), which writes the first half of the data and then fails,
// as a crash in the middle of a write would. Write covers write_file and
// create_file; a failed Exists makes probe answer Unknown.
class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  void fail_next(FileOp op) { fail_nth(op, 1); }
  // Fails the nth call of `op` from now (1 = the next one).
  void fail_nth(FileOp op, int n) { countdown_[index(op)] = n; }
  // Fails every call of `op` until cleared.
  void fail_always(FileOp op, bool on = true) { always_[index(op)] = on; }
  void clear_faults();
  // How a failed read reports itself (ReadError by default).
  void set_read_failure(ReadStatus status) { read_failure_ = status; }
  void set_torn_writes(bool on) { torn_writes_ = on; }

  int calls(FileOp op) const { return calls_[index(op)]; }
  int failures(FileOp op) const { return failures_[index(op)]; }

  PathState probe(const std::string& path) override;
  ReadResult read_file(const std::string& path) override;
  FileResult write_file(const std::string& path, std::string_view data) override;
  FileResult create_file(const std::string& path, std::string_view data) override;
  FileResult rename(const std::string& from, const std::string& to) override;
  FileResult remove(const std::string& path) override;
  FileResult make_dirs(const std::string& path) override;
  std::string absolute_path(const std::string& path) override { return inner_.absolute_path(path); }
  FolderLockResult lock_folder(const std::string& lock_path) override { return inner_.lock_folder(lock_path); }

 private:
  static std::size_t index(FileOp op) { return static_cast<std::size_t>(op); }
  bool should_fail(FileOp op);  // counts the call

  FileSystem& inner_;
  std::array<int, kFileOpCount> countdown_{};
  std::array<bool, kFileOpCount> always_{};
  std::array<int, kFileOpCount> calls_{};
  std::array<int, kFileOpCount> failures_{};
  ReadStatus read_failure_ = ReadStatus::ReadError;
  bool torn_writes_ = false;
};

// The real file system with a fault at the level of one system call: the nth
// call of a step fails with an errno, or the program is told after the nth
// call that changed the disk (a crash test stops the process there).
class StepFaultFileSystem : public RealFileSystem {
 public:
  // Fails the nth call of `step` from now (1 = the next one) with `error`.
  void fail_nth(FileStep step, int n, int error = 5 /* EIO */);
  void clear_faults();
  // After the nth step from now that changed what is on disk (Create, Write,
  // Rename, Remove, MakeDir), calls `stop`.
  void stop_after_change(int n, std::function<void()> stop);

  int calls(FileStep step) const { return calls_[index(step)]; }
  int changes() const { return changes_; }  // disk-changing steps so far
  void reset_counts();

 protected:
  int before_step(FileStep step, const std::string& path) override;
  void after_step(FileStep step, const std::string& path) override;

 private:
  static std::size_t index(FileStep step) { return static_cast<std::size_t>(step); }
  std::array<int, kFileStepCount> countdown_{};
  std::array<int, kFileStepCount> error_{};
  std::array<int, kFileStepCount> calls_{};
  int changes_ = 0;
  int stop_countdown_ = 0;
  std::function<void()> stop_;
};

// Writes a temp file of a fresh name beside `path` (created new, so nothing
// already there is written through), then renames it over `path`, so `path`
// holds either the old or the new content, never a mix. The temp file is
// removed on failure.
FileResult write_file_atomic(FileSystem& fs, const std::string& path, std::string_view data);

// The process-wide file system (a RealFileSystem until one is installed;
// nullptr restores it).
FileSystem& files();
void install_file_system(std::unique_ptr<FileSystem> fs);
RealFileSystem& real_file_system();

// The per-user data folder: the override when set, else on the web
// "/velith-yvark" (the IDBFS mount), else $XDG_DATA_HOME/velith-yvark when
// that is an absolute path, else $HOME/.local/share/velith-yvark.
inline constexpr std::string_view kDataFolderName = "velith-yvark";
inline constexpr std::string_view kWebDataDir = "/velith-yvark";
std::string data_dir();
void set_data_dir_override(std::string dir);  // "" clears it
// The desktop rule on given variable values (nullptr = unset). Without either
// variable, the folder falls back to the password database's home, then to
// the current folder.
std::string resolve_data_dir(const char* xdg_data_home, const char* home);
// data_dir() + "/" + file_name.
std::string data_path(std::string_view file_name);

// --- The storage behind the data folder ---------------------------------------
// A backend that copies the data folder somewhere else (the web build's
// IndexedDB) reports here when loading it failed or a copy-out failed or did
// not answer, so the game can tell the player; a console line alone reaches
// no one. Numbered, so a reader sees each report once.
void report_storage_problem(std::string text);
std::uint64_t storage_problem_count();  // reports since the program started
std::string storage_problem_text();     // the last one, "" before any

}  // namespace plat
