// Files and the per-user data folder, with failures as results.
//
// Saved progress must survive crashes and full disks, so every operation says
// whether it worked and why not; nothing reports success it did not have.
// write_file flushes and fsyncs the file; rename fsyncs the folder after
// (desktop), so a completed write_file_atomic survives a power cut. On the web
// the data folder is an IDBFS mount, and the web backend installs an
// after-write hook that copies it to the browser's storage.
//
// Game code goes through files(), so tests can install a FaultyFileSystem
// and make any single operation fail.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

enum class ReadStatus {
  Ok,
  CannotOpen,  // nothing could be opened there: missing file, no permission
  ReadError,   // it opened but could not be read whole (also: it is a folder)
};

struct ReadResult {
  ReadStatus status = ReadStatus::CannotOpen;
  std::string data;   // the whole file when Ok, else empty
  std::string error;  // readable reason when not Ok
  bool ok() const { return status == ReadStatus::Ok; }
};

struct FileResult {
  bool ok = false;
  std::string error;  // readable reason when not ok
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool exists(const std::string& path) = 0;
  virtual ReadResult read_file(const std::string& path) = 0;
  // Creates or truncates, writes everything, flushes and fsyncs.
  virtual FileResult write_file(const std::string& path, std::string_view data) = 0;
  // Replaces `to` if it exists (atomic on POSIX).
  virtual FileResult rename(const std::string& from, const std::string& to) = 0;
  // A file or an empty folder. A missing path is an error.
  virtual FileResult remove(const std::string& path) = 0;
  // With parents; a folder that already exists is fine.
  virtual FileResult make_dirs(const std::string& path) = 0;
  virtual std::string absolute_path(const std::string& path) = 0;
};

// POSIX files. Builds on desktop and under emscripten (where the folder fsync
// is skipped: MEMFS/IDBFS have nothing to flush).
class RealFileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  ReadResult read_file(const std::string& path) override;
  FileResult write_file(const std::string& path, std::string_view data) override;
  FileResult rename(const std::string& from, const std::string& to) override;
  FileResult remove(const std::string& path) override;
  FileResult make_dirs(const std::string& path) override;
  std::string absolute_path(const std::string& path) override;
};

// Called after each successful write_file, rename, remove and make_dirs of a
// RealFileSystem. Empty by default; the web backend syncs IDBFS here.
void set_after_write_hook(std::function<void()> hook);

enum class FileOp { Exists, Read, Write, Rename, Remove, MakeDirs };
inline constexpr std::size_t kFileOpCount = 6;

// Wraps another file system and fails chosen calls with an error result.
// A failed call does not reach the inner file system, except a torn write
// (set_torn_writes), which writes the first half of the data and then fails,
// as a crash in the middle of a write would.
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

  bool exists(const std::string& path) override;
  ReadResult read_file(const std::string& path) override;
  FileResult write_file(const std::string& path, std::string_view data) override;
  FileResult rename(const std::string& from, const std::string& to) override;
  FileResult remove(const std::string& path) override;
  FileResult make_dirs(const std::string& path) override;
  std::string absolute_path(const std::string& path) override { return inner_.absolute_path(path); }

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

// Writes `path` + ".tmp", then renames it over `path`, so `path` holds either
// the old or the new content, never a mix. The temp file is removed on failure.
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

}  // namespace plat
