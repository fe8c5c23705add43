/*
 * Reads, writes, renames and removes files through POSIX calls, and builds on that an atomic
 * replace, the choice of data folder, a tally of storage problems and folder locks. RealFileSystem
 * puts before_step ahead of its main system calls, where a non-zero result is treated as that
 * call's errno, and after_step behind those that went through. StepFaultFileSystem's versions of
 * the pair count calls, inject errors and can stop a run after a chosen change, while
 * FaultyFileSystem fails whole operations and forwards the rest to an inner file system. The write
 * hook, installed file system, folder override and problem tally are process-wide and unlocked.
 */
#include "platform/files.h"

#include "platform/random.h"

#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace plat {

// --- Real files ----------------------------------------------------------------

namespace {

std::function<void()>& after_write_slot() {
  static std::function<void()> hook;
  return hook;
}

// Runs at the end of each successful write, rename, remove and make_dirs. The test matters because
// calling an empty std::function throws.
void after_write() {
  if (after_write_slot()) after_write_slot()();
}

std::string errno_text(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// The error number is passed in because a close on the way here may already have changed errno.
FileResult fail(const char* what, const std::string& path, int err) {
  FileResult r{false, errno_text(what, path, err)};
  r.missing = err == ENOENT;
  return r;
}

ReadResult read_failure(ReadStatus status, std::string error) {
  ReadResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

// "save/a.txt" gives "save", "/a.txt" gives "/", and a bare "a.txt" gives ".", so the result can
// always be opened as a folder name.
[[maybe_unused]] std::string parent_of(const std::string& path) {  // not needed where folders are not synced
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The text completes a message of the form "cannot read x: it ...", so each phrase starts with a
// verb.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

}  // namespace

std::string_view file_step_name(FileStep step) {
  switch (step) {
    case FileStep::Probe: return "probe";
    case FileStep::Open: return "open";
    case FileStep::Create: return "create";
    case FileStep::Read: return "read";
    case FileStep::Write: return "write";
    case FileStep::Sync: return "fsync";
    case FileStep::Close: return "close";
    case FileStep::Rename: return "rename";
    case FileStep::Remove: return "remove";
    case FileStep::FolderSync: return "folder sync";
    case FileStep::MakeDir: return "make folder";
  }
  // Reached only by a value outside the enum. Leaving out a default case lets compilers warn when
  // a new step has no name here.
  return "?";
}

void set_after_write_hook(std::function<void()> hook) { after_write_slot() = std::move(hook); }

PathState RealFileSystem::probe(const std::string& path) {
  if (path.empty()) return PathState::Missing;
  // An injected error gives Unknown whatever its number, even ENOENT, because errno is not
  // consulted on this path.
  if (before_step(FileStep::Probe, path) != 0) return PathState::Unknown;
  struct stat st;
  // lstat looks at the link itself, so a symbolic link counts as present even when its target is
  // gone.
  if (::lstat(path.c_str(), &st) == 0) {
    after_step(FileStep::Probe, path);
    return PathState::Present;
  }
  // A parent that is not a folder holds nothing either.
  if (errno == ENOENT || errno == ENOTDIR) return PathState::Missing;
  // Other errors, such as a denied permission, say nothing about whether the path exists, so the
  // caller is told neither yes nor no.
  return PathState::Unknown;
}

ReadResult RealFileSystem::read_file(const std::string& path) {
  if (path.empty()) return read_failure(ReadStatus::Missing, "cannot open an empty path");
  // No link is followed and nothing waits: a FIFO opens at once and is then
  // refused as not a regular file.
  int err = before_step(FileStep::Open, path);
  // An injected error skips the open and then takes the same branches as a real failure.
  // O_NOFOLLOW concerns only the last component; links among the parent folders are still
  // followed.
  const int fd = err != 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (err == 0) err = errno;
    if (err == ENOENT || err == ENOTDIR) return read_failure(ReadStatus::Missing, errno_text("cannot open", path, err));
    // ELOOP is how O_NOFOLLOW reports a link in the last component.
    if (err == ELOOP)
      return read_failure(ReadStatus::NotAFile, "cannot open " + path + ": it is a symbolic link, not a file");
    if (err == ENXIO) return read_failure(ReadStatus::NotAFile, "cannot open " + path + ": it is a socket, not a file");
    return read_failure(ReadStatus::CannotOpen, errno_text("cannot open", path, err));
  }
  after_step(FileStep::Open, path);
  struct stat st;
  // Checked on the open descriptor rather than the path, so the answer is about the very file that
  // will be read.
  if (::fstat(fd, &st) != 0) {
    err = errno;
    ::close(fd);
    return read_failure(ReadStatus::ReadError, errno_text("cannot read", path, err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return read_failure(ReadStatus::NotAFile, "cannot read " + path + ": it " + kind_of(st.st_mode));
  }
  const std::string too_large = "cannot read " + path + ": larger than " + std::to_string(kMaxReadBytes) + " bytes";
  // Refuses a large file before reading any of it; the loop below checks again, because the size
  // can change after this point.
  if (st.st_size > static_cast<off_t>(kMaxReadBytes)) {
    ::close(fd);
    return read_failure(ReadStatus::TooLarge, too_large);
  }
  std::string data;
  // The size only serves as a hint for the allocation. Some special files report 0 and still have
  // content, so the loop reads until end of file regardless.
  if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    err = before_step(FileStep::Read, path);
    const ssize_t n = err != 0 ? -1 : ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (err == 0) err = errno;
      // A signal interrupted the read before any data came, so it is tried again. The retry passes
      // through before_step and counts as another call.
      if (err == EINTR) continue;
      ::close(fd);
      return read_failure(ReadStatus::ReadError, errno_text("cannot read", path, err));
    }
    after_step(FileStep::Read, path);
    // A file that grows while it is read (or never ends) stops at the cap.
    if (data.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
      ::close(fd);
      return read_failure(ReadStatus::TooLarge, too_large);
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  ReadResult r;
  r.status = ReadStatus::Ok;
  r.data = std::move(data);
  return r;
}

// Shared body of write_file and create_file: `exclusive` refuses an existing name, otherwise old
// content is cut to nothing first. Success is reported only after the data was flushed and the
// descriptor closed. A failure part way leaves whatever was written so far, which
// write_file_atomic cleans up for its own temporary file.
FileResult RealFileSystem::write_new_or_truncated(const std::string& path, std::string_view data, bool exclusive) {
  if (path.empty()) return {false, "cannot create a file at an empty path"};
  // Never through a link, never waiting on a FIFO, and only into a regular file.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (exclusive ? O_EXCL : O_TRUNC);
  int err = before_step(FileStep::Create, path);
  const int fd = err != 0 ? -1 : ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    if (err == 0) err = errno;
    // With O_EXCL an existing link reports EEXIST instead, so this branch serves the truncating
    // mode.
    if (err == ELOOP) return {false, "cannot create " + path + ": it is a symbolic link"};
    if (err == EEXIST) return {false, "cannot create " + path + ": something is already there"};
    return fail("cannot create", path, err);
  }
  after_step(FileStep::Create, path);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    err = errno;
    ::close(fd);
    return fail("cannot write", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return {false, "cannot write " + path + ": it " + kind_of(st.st_mode)};
  }
  // write may accept fewer bytes than offered, so `done` tracks the progress: if 4 of 10 bytes are
  // taken, the next call starts at offset 4 with 6 left. Empty data skips the loop and leaves an
  // empty file.
  std::size_t done = 0;
  while (done < data.size()) {
    err = before_step(FileStep::Write, path);
    if (err != 0) {
      // A full disk takes part of the data before it refuses the rest.
      const std::size_t part = (data.size() - done) / 2;
      // With 10 bytes left, the injected error first lets up to 5 through. That part counts as a
      // change of its own, so a stop can fall on it too.
      if (part > 0 && ::write(fd, data.data() + done, part) > 0) after_step(FileStep::Write, path);
      ::close(fd);
      return fail("cannot write", path, err);
    }
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return fail("cannot write", path, err);
    }
    after_step(FileStep::Write, path);
    done += static_cast<std::size_t>(n);
  }
  err = before_step(FileStep::Sync, path);
  if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;  // EINVAL: this file system cannot sync
  if (err != 0) {
    ::close(fd);
    return fail("cannot flush", path, err);
  }
  after_step(FileStep::Sync, path);
  err = before_step(FileStep::Close, path);
  if (err != 0) {
    ::close(fd);
    return fail("cannot close", path, err);
  }
  // Some file systems report a delayed write error only here. The close is not repeated, since on
  // Linux the descriptor is released even when close fails.
  if (::close(fd) != 0) return fail("cannot close", path, errno);
  after_step(FileStep::Close, path);
  after_write();
  return {true, {}};
}

FileResult RealFileSystem::write_file(const std::string& path, std::string_view data) {
  return write_new_or_truncated(path, data, false);
}

FileResult RealFileSystem::create_file(const std::string& path, std::string_view data) {
  return write_new_or_truncated(path, data, true);
}

// Makes the entries of the folder holding `path` durable; 0 or an errno.
int RealFileSystem::sync_folder_of(const std::string& path) {
#ifdef __EMSCRIPTEN__
  (void)path;
  return 0;  // MEMFS and IDBFS have no folder to flush
#else
  const std::string dir = parent_of(path);
  // Returns the number instead of a FileResult, since callers treat a failed folder sync as lost
  // durability and not as a failed operation.
  if (const int err = before_step(FileStep::FolderSync, dir); err != 0) return err;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;  // some file systems cannot sync folders
  ::close(fd);
  if (err == 0) after_step(FileStep::FolderSync, dir);
  return err;
#endif
}

FileResult RealFileSystem::rename(const std::string& from, const std::string& to) {
  int err = before_step(FileStep::Rename, from);
  // The leading :: picks the C library function; a bare name would find this method. An existing
  // file at `to` is replaced in one step.
  if (err == 0 && ::rename(from.c_str(), to.c_str()) != 0) err = errno;
  if (err != 0) return fail("cannot rename", from + " to " + to, err);
  after_step(FileStep::Rename, from);
  FileResult r{true, {}};
  // The rename is done whatever the sync says: report what is on disk.
  if (const int sync_err = sync_folder_of(to); sync_err != 0) {
    // `ok` stays true here while `error` carries text, so a caller has to look at `ok` and
    // `durable`, not at whether there is a message.
    r.durable = false;
    r.error = errno_text("renamed, but cannot flush the folder of", to, sync_err);
  }
  after_write();
  return r;
}

FileResult RealFileSystem::remove(const std::string& path) {
  if (path.empty()) return {false, "cannot remove an empty path", true};
  int err = before_step(FileStep::Remove, path);
  // The C library's remove deletes files and also empty folders; a folder with content fails.
  if (err == 0 && ::remove(path.c_str()) != 0) err = errno;
  if (err != 0) return fail("cannot remove", path, err);
  after_step(FileStep::Remove, path);
  after_write();
  return {true, {}};
}

FileResult RealFileSystem::make_dirs(const std::string& path) {
  if (path.empty()) return {false, "cannot make folder: empty path"};
  FileResult r{true, {}};
  // Walk the components, making each that is missing; a new folder is synced
  // into its parent, so it is still there after a power cut.
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Starting at pos + 1 steps over a leading slash. "/a/b" yields "/a", then "/a/b" with pos at
    // npos, which ends the loop after the full path has been handled.
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty() || part == "/") continue;
    int err = before_step(FileStep::MakeDir, part);
    if (err == 0 && ::mkdir(part.c_str(), 0755) == 0) {
      after_step(FileStep::MakeDir, part);
      // Only the first sync problem is kept, and the walk goes on, because the folder itself was
      // made.
      if (const int sync_err = sync_folder_of(part); sync_err != 0 && r.durable) {
        r.durable = false;
        r.error = errno_text("made, but cannot flush the folder of", part, sync_err);
      }
      continue;
    }
    if (err == 0) err = errno;
    struct stat st;
    // stat follows links, so a link to a folder is accepted as an existing component.
    if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    // Something other than a folder is in the way: ENOTDIR describes that better than "file
    // exists" would.
    return fail("cannot make folder", part, err == EEXIST ? ENOTDIR : err);
  }
  after_write();
  return r;
}

std::string RealFileSystem::absolute_path(const std::string& path) {
  std::error_code ec;
  // Works on the text of the path and the current folder, so the path need not exist and links are
  // not resolved. The error_code form reports failure without throwing, and the input is then
  // returned unchanged.
  const std::filesystem::path abs = std::filesystem::absolute(path.empty() ? "." : path, ec);
  if (ec) return path;
  std::string out = abs.lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// --- Faults at the level of one system call -------------------------------------------

void StepFaultFileSystem::fail_nth(FileStep step, int n, int error) {
  countdown_[index(step)] = n;
  error_[index(step)] = error;
}

// Disarms failures and the stop but leaves the tallies alone; reset_counts does the reverse.
void StepFaultFileSystem::clear_faults() {
  countdown_.fill(0);
  stop_countdown_ = 0;
  stop_ = nullptr;
}

void StepFaultFileSystem::stop_after_change(int n, std::function<void()> stop) {
  stop_countdown_ = n;
  stop_ = std::move(stop);
}

void StepFaultFileSystem::reset_counts() {
  calls_.fill(0);
  changes_ = 0;
}

int StepFaultFileSystem::before_step(FileStep step, const std::string&) {
  const std::size_t i = index(step);
  ++calls_[i];
  // The left test keeps an unarmed countdown at 0, so it never goes negative. Armed with 2, the
  // first call leaves 1 and passes, the second reaches 0 and returns the error.
  if (countdown_[i] > 0 && --countdown_[i] == 0) return error_[i];
  return 0;
}

void StepFaultFileSystem::after_step(FileStep step, const std::string&) {
  // Only steps that alter names or content count as changes. A file written in two pieces counts
  // three: one create and two writes.
  switch (step) {
    case FileStep::Create:
    case FileStep::Write:
    case FileStep::Rename:
    case FileStep::Remove:
    case FileStep::MakeDir: break;
    default: return;
  }
  ++changes_;
  // The callback runs right after the n-th change and before the next step, so a test can look at
  // the disk as an interruption at that point would leave it.
  if (stop_countdown_ > 0 && --stop_countdown_ == 0 && stop_) stop_();
}

// --- Faulty files ----------------------------------------------------------------

void FaultyFileSystem::clear_faults() {
  countdown_.fill(0);
  always_.fill(false);
}

bool FaultyFileSystem::should_fail(FileOp op) {
  const std::size_t i = index(op);
  ++calls_[i];
  bool fails = always_[i];
  // The countdown runs down even while `always_` is set, so a failure armed alongside it is used
  // up as calls come in.
  if (countdown_[i] > 0 && --countdown_[i] == 0) fails = true;
  if (fails) ++failures_[i];
  return fails;
}

namespace {
FileResult injected(const char* op, const std::string& path) {
  return {false, std::string("injected failure: ") + op + " " + path};
}
}  // namespace

PathState FaultyFileSystem::probe(const std::string& path) {
  if (should_fail(FileOp::Exists)) return PathState::Unknown;
  return inner_.probe(path);
}

ReadResult FaultyFileSystem::read_file(const std::string& path) {
  if (should_fail(FileOp::Read)) {
    ReadResult r;
    // Ok as the chosen failure would make the injected error look like a successful read of an
    // empty file, so ReadError takes its place.
    r.status = read_failure_ == ReadStatus::Ok ? ReadStatus::ReadError : read_failure_;
    r.error = injected("read", path).error;
    return r;
  }
  return inner_.read_file(path);
}

FileResult FaultyFileSystem::write_file(const std::string& path, std::string_view data) {
  if (should_fail(FileOp::Write)) {
    // Leaves the first half behind, as an interrupted write would: 5 bytes become 2. The inner
    // result is dropped because the call reports failure either way.
    if (torn_writes_) inner_.write_file(path, data.substr(0, data.size() / 2));
    return injected("write", path);
  }
  return inner_.write_file(path, data);
}

FileResult FaultyFileSystem::create_file(const std::string& path, std::string_view data) {
  // Shares the Write counters with write_file, so an armed failure hits whichever of the two is
  // called next.
  if (should_fail(FileOp::Write)) {
    if (torn_writes_) inner_.create_file(path, data.substr(0, data.size() / 2));
    return injected("create", path);
  }
  return inner_.create_file(path, data);
}

FileResult FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (should_fail(FileOp::Rename)) return injected("rename", from + " to " + to);
  return inner_.rename(from, to);
}

FileResult FaultyFileSystem::remove(const std::string& path) {
  if (should_fail(FileOp::Remove)) return injected("remove", path);
  return inner_.remove(path);
}

FileResult FaultyFileSystem::make_dirs(const std::string& path) {
  if (should_fail(FileOp::MakeDirs)) return injected("make folder", path);
  return inner_.make_dirs(path);
}

// --- Atomic replace --------------------------------------------------------------

FileResult write_file_atomic(FileSystem& fs, const std::string& path, std::string_view data) {
  // A fresh name, created new: a stale or planted file of the old fixed name
  // is never written through.
  static std::uint64_t serial = 0;
  std::string suffix = secure_random_hex16();
  // Without random text, the process id separates running programs and the serial separates calls
  // within one.
  if (suffix.empty()) suffix = std::to_string(static_cast<long long>(::getpid())) + "-" + std::to_string(++serial);
  // The temporary file sits beside its target, because a rename cannot cross from one file system
  // to another.
  const std::string temp = path + ".tmp-" + suffix;
  FileResult r = fs.create_file(temp, data);
  // Renaming only after create_file succeeded means `path` holds either its old content or all of
  // the new, not a part.
  if (r.ok) r = fs.rename(temp, path);
  // Unknown also leads to an attempt at removal. Its result is ignored so that `r` keeps the error
  // that made the replace fail.
  if (!r.ok && fs.probe(temp) != PathState::Missing) fs.remove(temp);
  return r;
}

// --- The process-wide file system ---------------------------------------------------

namespace {
std::unique_ptr<FileSystem>& installed_slot() {
  static std::unique_ptr<FileSystem> fs;
  return fs;
}
}  // namespace

RealFileSystem& real_file_system() {
  static RealFileSystem fs;
  return fs;
}

// Looks up the slot on each call. A reference to an installed file system dies with the next
// install, so it should not be kept across one; installing nullptr brings back the real one.
FileSystem& files() {
  if (installed_slot()) return *installed_slot();
  return real_file_system();
}

void install_file_system(std::unique_ptr<FileSystem> fs) { installed_slot() = std::move(fs); }

// --- The data folder ----------------------------------------------------------------

namespace {
std::string& override_slot() {
  static std::string dir;
  return dir;
}
}  // namespace

// Trailing slashes go because data_path adds its own: "/tmp/x//" becomes "/tmp/x", while a lone
// "/" stays. An empty value switches the override off.
void set_data_dir_override(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  override_slot() = std::move(dir);
}

std::string resolve_data_dir(const char* xdg_data_home, const char* home) {
  const std::string name(kDataFolderName);
  // The XDG rule: a relative value is ignored.
  if (xdg_data_home && xdg_data_home[0] == '/') {
    std::string base(xdg_data_home);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // A base of "/" is dropped here, as the joined path would otherwise start with two slashes.
    return (base == "/" ? "" : base) + "/" + name;
  }
  std::string base = home ? std::string(home) : std::string();
  if (base.empty()) {
    // Without a home variable the user database is asked, and only an absolute folder is accepted.
    // The text is copied at once because getpwuid may reuse its buffer.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') base = pw->pw_dir;
  }
  // Last resort: a folder under the current working directory, made absolute so that a later
  // change of directory does not move it.
  if (base.empty()) return real_file_system().absolute_path(name);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/.local/share/" + name;
}

std::string data_dir() {
  // Worked out anew on each call, so a changed override or environment takes effect at once.
  if (!override_slot().empty()) return override_slot();
#ifdef __EMSCRIPTEN__
  return std::string(kWebDataDir);
#else
  return resolve_data_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
#endif
}

std::string data_path(std::string_view file_name) { return data_dir() + "/" + std::string(file_name); }

// --- The storage behind the data folder ---------------------------------------

namespace {
// Only the latest text is kept. The count keeps rising, so a reader that remembers the last value
// it saw can tell that something new happened, even if the text is the same.
struct StorageProblems {
  std::uint64_t count = 0;
  std::string last;
};
StorageProblems& storage_problems() {
  static StorageProblems problems;
  return problems;
}
}  // namespace

void report_storage_problem(std::string text) {
  StorageProblems& p = storage_problems();
  ++p.count;
  p.last = std::move(text);
}

std::uint64_t storage_problem_count() { return storage_problems().count; }
std::string storage_problem_text() { return storage_problems().last; }

// == Folder locks ==================================================================

namespace {
// Owns the locked descriptor. Copying is ruled out because two owners would close the same number
// twice, and the second close could hit an unrelated file that has since received it. Held through
// a shared_ptr, the lock lasts until the last holder lets go.
class FdLock : public FolderLock {
 public:
  explicit FdLock(int fd) : fd_(fd) {}
  ~FdLock() override {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
  }
  FdLock(const FdLock&) = delete;
  FdLock& operator=(const FdLock&) = delete;

 private:
  int fd_;
};
}  // namespace

// Grants a plain lock object that holds nothing on disk, so a file system without real locking
// still lets its callers proceed.
FolderLockResult FileSystem::lock_folder(const std::string&) { return {std::make_shared<FolderLock>(), false, {}}; }

FolderLockResult RealFileSystem::lock_folder(const std::string& lock_path) {
#ifdef __EMSCRIPTEN__
  (void)lock_path;
  return {std::make_shared<FolderLock>(), false, {}};
#else
  FolderLockResult result;
  // The file is only something to lock: its content is left alone and it stays behind after
  // release. O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding
  // the lock on.
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    result.error = std::string("cannot open the lock file: ") + std::strerror(errno);
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    result.error = "the lock file is not a regular file";
    return result;
  }
  // LOCK_NB makes this return at once instead of waiting for the current holder.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    // Tells "someone has it" apart from a lock that failed for another reason. flock belongs to
    // the opened file, so a second open within the same process is refused as well.
    result.held_elsewhere = err == EWOULDBLOCK;
    result.error = std::string("cannot lock: ") + std::strerror(err);
    return result;
  }
  result.lock = std::make_shared<FdLock>(fd);
  return result;
#endif
}

}  // namespace plat
