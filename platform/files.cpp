#include "platform/files.h"

#include <fcntl.h>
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

void after_write() {
  if (after_write_slot()) after_write_slot()();
}

std::string errno_text(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

FileResult fail(const char* what, const std::string& path, int err) { return {false, errno_text(what, path, err)}; }

#ifndef __EMSCRIPTEN__
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes a rename in `dir` durable. Failure here is reported: the rename may
// not survive a power cut.
int fsync_dir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;  // some file systems cannot sync folders
  ::close(fd);
  return err;
}
#endif

}  // namespace

void set_after_write_hook(std::function<void()> hook) { after_write_slot() = std::move(hook); }

bool RealFileSystem::exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

ReadResult RealFileSystem::read_file(const std::string& path) {
  ReadResult r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    r.status = ReadStatus::CannotOpen;
    r.error = errno_text("cannot open", path, errno);
    return r;
  }
  struct stat st;
  int stat_err = ::fstat(fd, &st) != 0 ? errno : 0;
  if (stat_err == 0 && S_ISDIR(st.st_mode)) stat_err = EISDIR;
  if (stat_err != 0) {
    const int err = stat_err;
    ::close(fd);
    r.status = ReadStatus::ReadError;
    r.error = errno_text("cannot read", path, err);
    return r;
  }
  std::string data;
  if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      r.status = ReadStatus::ReadError;
      r.error = errno_text("cannot read", path, err);
      return r;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  r.status = ReadStatus::Ok;
  r.data = std::move(data);
  return r;
}

FileResult RealFileSystem::write_file(const std::string& path, std::string_view data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create", path, errno);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail("cannot write", path, err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int err = errno;
    ::close(fd);
    return fail("cannot flush", path, err);
  }
  if (::close(fd) != 0) return fail("cannot close", path, errno);
  after_write();
  return {true, {}};
}

FileResult RealFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail("cannot rename", from + " to " + to, errno);
#ifndef __EMSCRIPTEN__
  if (const int err = fsync_dir(parent_of(to)); err != 0) return fail("cannot flush folder of", to, err);
#endif
  after_write();
  return {true, {}};
}

FileResult RealFileSystem::remove(const std::string& path) {
  if (::remove(path.c_str()) != 0) return fail("cannot remove", path, errno);
  after_write();
  return {true, {}};
}

FileResult RealFileSystem::make_dirs(const std::string& path) {
  if (path.empty()) return {false, "cannot make folder: empty path"};
  // Walk the components, making each that is missing.
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty() || part == "/") continue;
    if (::mkdir(part.c_str(), 0755) == 0) continue;
    const int err = errno;
    struct stat st;
    if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    return fail("cannot make folder", part, err == EEXIST ? ENOTDIR : err);
  }
  after_write();
  return {true, {}};
}

std::string RealFileSystem::absolute_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path.empty() ? "." : path, ec);
  if (ec) return path;
  std::string out = abs.lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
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
  if (countdown_[i] > 0 && --countdown_[i] == 0) fails = true;
  if (fails) ++failures_[i];
  return fails;
}

namespace {
FileResult injected(const char* op, const std::string& path) {
  return {false, std::string("injected failure: ") + op + " " + path};
}
}  // namespace

bool FaultyFileSystem::exists(const std::string& path) {
  if (should_fail(FileOp::Exists)) return false;
  return inner_.exists(path);
}

ReadResult FaultyFileSystem::read_file(const std::string& path) {
  if (should_fail(FileOp::Read)) {
    ReadResult r;
    r.status = read_failure_ == ReadStatus::Ok ? ReadStatus::ReadError : read_failure_;
    r.error = injected("read", path).error;
    return r;
  }
  return inner_.read_file(path);
}

FileResult FaultyFileSystem::write_file(const std::string& path, std::string_view data) {
  if (should_fail(FileOp::Write)) {
    if (torn_writes_) inner_.write_file(path, data.substr(0, data.size() / 2));
    return injected("write", path);
  }
  return inner_.write_file(path, data);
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
  const std::string temp = path + ".tmp";
  FileResult r = fs.write_file(temp, data);
  if (r.ok) r = fs.rename(temp, path);
  if (!r.ok && fs.exists(temp)) fs.remove(temp);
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
    return (base == "/" ? "" : base) + "/" + name;
  }
  std::string base = home ? std::string(home) : std::string();
  if (base.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') base = pw->pw_dir;
  }
  if (base.empty()) return real_file_system().absolute_path(name);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/.local/share/" + name;
}

std::string data_dir() {
  if (!override_slot().empty()) return override_slot();
#ifdef __EMSCRIPTEN__
  return std::string(kWebDataDir);
#else
  return resolve_data_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
#endif
}

std::string data_path(std::string_view file_name) { return data_dir() + "/" + std::string(file_name); }

}  // namespace plat
