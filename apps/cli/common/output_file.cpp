// Standard output or the file of -o FILE, written through a temporary file
// that replaces FILE only when complete.
#include "cli/common/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <vector>

namespace mospp {

namespace {

constexpr const char* standard_output_name = "standard output";

// "cannot write to WHAT: REASON", the reason that of the errno value
// `error`, none when 0.
OutputError write_error(const std::string& what, int error) {
  return OutputError("cannot write to " + what + (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
}

// The name of `path` in messages.
std::string quoted_path(const std::string& path) { return path.empty() ? standard_output_name : "'" + path + "'"; }

// Writes all of [data, data + size) to `fd`; the errno of the failure, or 0.
int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// The temporary files that a signal handler removes, as C strings that the
// handler may read at any moment: a slot's text is set before its flag, and
// the handlers are installed while any slot is in use. Several outputs may
// be pending at once (files renamed into place together).
constexpr std::size_t temporary_slots = 16;
std::array<std::array<char, 4096>, temporary_slots> pending_temporaries{};
std::array<volatile std::sig_atomic_t, temporary_slots> temporary_pending{};
std::size_t slots_in_use = 0;
// Every signal whose default action ends the process, and which a process
// may catch: each removes the pending temporaries and then ends the program
// as it would have ended. SIGXFSZ (a file beyond the file-size limit) is
// ignored instead while a temporary is pending, so that the write fails
// with EFBIG and the program says so and cleans up on its own.
const std::vector<int>& cleanup_signals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,    SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                             SIGFPE,    SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                             SIGXCPU,   SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGPWR,
#ifdef SIGSTKFLT
                             SIGSTKFLT,
#endif
                             SIGXFSZ};
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) list.push_back(s);
    return list;
  }();
  return signals;
}
constexpr std::size_t max_signals = 96;
std::array<struct sigaction, max_signals> previous_actions{};

// What the handler writes to standard error before the program ends, such
// as where a stopped batch left its rows; empty for nothing.
std::array<char, 8192> stop_note{};
volatile std::sig_atomic_t stop_note_size = 0;

extern "C" void remove_temporary_and_die(int signal) {
  for (std::size_t i = 0; i < temporary_slots; ++i)
    if (temporary_pending[i] != 0) ::unlink(pending_temporaries[i].data());
  if (stop_note_size > 0) {
    const ssize_t ignored = ::write(STDERR_FILENO, stop_note.data(), static_cast<std::size_t>(stop_note_size));
    static_cast<void>(ignored);
  }
  // End as the signal would have ended the program, with its status.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  ::raise(signal);
}

// The set of cleanup signals, for blocking them.
sigset_t cleanup_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : cleanup_signals()) sigaddset(&set, signal);
  return set;
}

// The slot that watches `path`, or -1 when there is none (a path too long,
// all slots taken: the temporary is then removed on every other way out).
// Called with the cleanup signals blocked.
int watch_temporary(const std::string& path) {
  if (path.size() >= pending_temporaries[0].size()) return -1;
  std::size_t slot = 0;
  while (slot < temporary_slots && temporary_pending[slot] != 0) ++slot;
  if (slot == temporary_slots) return -1;
  std::memcpy(pending_temporaries[slot].data(), path.c_str(), path.size() + 1);
  temporary_pending[slot] = 1;
  if (slots_in_use++ == 0) {
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_die;
    sigemptyset(&action.sa_mask);
    const std::vector<int>& signals = cleanup_signals();
    for (std::size_t i = 0; i < signals.size() && i < max_signals; ++i) {
      sigaction(signals[i], nullptr, &previous_actions[i]);
      // A signal the program was started to ignore stays ignored.
      if (previous_actions[i].sa_handler == SIG_IGN) continue;
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(signals[i], signals[i] == SIGXFSZ ? &ignore : &action, nullptr);
    }
  }
  return static_cast<int>(slot);
}

void unwatch_temporary(int slot) {
  if (slot < 0 || temporary_pending[static_cast<std::size_t>(slot)] == 0) return;
  temporary_pending[static_cast<std::size_t>(slot)] = 0;
  if (--slots_in_use == 0) {
    const std::vector<int>& signals = cleanup_signals();
    for (std::size_t i = 0; i < signals.size() && i < max_signals; ++i)
      if (previous_actions[i].sa_handler != SIG_IGN) sigaction(signals[i], &previous_actions[i], nullptr);
  }
}

// Where the data for a path goes: the regular file that a temporary file
// replaces (which may not exist yet), or the path itself, written directly.
struct Target {
  bool replace = false;
  std::string file;  // with `replace`: the file to replace
  mode_t mode = 0;   // its permissions when it exists
  bool exists = false;
  uid_t owner = 0;  // when it exists
  gid_t group = 0;
  nlink_t links = 0;
};

Target target_of(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p = path;
  // Follow symbolic links one by one, so that a link into /proc (such as
  // /dev/fd/N, whose target text names what the descriptor is open on) is
  // written directly rather than resolved to a file that another
  // descriptor may be appending to.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (::lstat(p.c_str(), &status) != 0) {
      if (errno == ENOENT) return Target{true, p.string(), 0, false, 0, 0, 0};
      break;  // opening the path says what is wrong
    }
    // A file of /proc or /sys is the kernel's, not data: it is written
    // directly, as `>` would, and says itself why it takes no data.
    struct statfs system {};
    if (S_ISREG(status.st_mode) && ::statfs(p.c_str(), &system) == 0 &&
        (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC))
      break;
    if (S_ISREG(status.st_mode))
      return Target{true, p.string(), status.st_mode & 07777, true, status.st_uid, status.st_gid, status.st_nlink};
    if (!S_ISLNK(status.st_mode)) break;
    std::error_code error;
    const fs::path link = fs::read_symlink(p, error);
    if (error) break;
    p = (link.is_absolute() ? link : p.parent_path() / link).lexically_normal();
    const std::string text = p.string();
    if (text.rfind("/proc/", 0) == 0 || text.rfind("/dev/fd/", 0) == 0) break;
  }
  return Target{false, path, 0, false, 0, 0, 0};
}

// The tag of this machine in temporary names: 8 hex digits of a hash of
// its host name, so that a run cleans only what a process of its own
// machine left.
std::string host_tag() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* c = name; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

// The longest name a file in `directory` may have.
std::size_t name_limit(const std::string& directory) {
  const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// What the temporary names for `file` open with: ".NAME.mospp-", NAME cut
// (at a character boundary of UTF-8) so that the whole name,
// "PREFIXHOST-PID-XXXXXX", stays within the directory's limit.
std::string temporary_prefix(const std::string& name, std::size_t limit) {
  constexpr std::size_t tail = 8 + 1 + 10 + 1 + 6;  // host, '-', pid, '-', XXXXXX
  const std::string mark = ".mospp-";
  std::string base = name;
  const std::size_t room = limit > 1 + mark.size() + tail ? limit - 1 - mark.size() - tail : 0;
  if (base.size() > room) {
    base.resize(room);
    while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
    if (!base.empty() && (static_cast<unsigned char>(base.back()) & 0x80) != 0) base.pop_back();
  }
  return '.' + base + mark;
}

// Removes the temporaries for `prefix` in `directory` that a process of
// this machine which no longer runs left behind (it was killed by SIGKILL,
// or the machine stopped).
void remove_stale_temporaries(const std::string& directory, const std::string& prefix, const std::string& host) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());  // HOST-PID-XXXXXX
    if (rest.size() < 8 + 1 + 1 + 1 + 6 || rest.compare(0, 8, host) != 0 || rest[8] != '-') continue;
    const std::size_t dash = rest.find('-', 9);
    if (dash == std::string::npos || rest.size() - dash - 1 != 6) continue;
    long pid = 0;
    bool digits = dash > 9;
    for (std::size_t i = 9; i < dash && digits; ++i) {
      digits = rest[i] >= '0' && rest[i] <= '9';
      pid = pid * 10 + (rest[i] - '0');
      if (pid > 1L << 30) digits = false;
    }
    if (!digits || pid == static_cast<long>(::getpid())) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

// The permissions a new file gets: 0666 under the umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// A stream buffer over a file descriptor that keeps the errno of the first
// failed write; after it, every write fails.
class FileDescriptorBuffer : public std::streambuf {
 public:
  explicit FileDescriptorBuffer(int fd) : fd_(fd) { setp(data_.data(), data_.data() + data_.size()); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    if (error_ == 0) error_ = write_all(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(data_.data(), data_.data() + data_.size());
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> data_;
};

namespace {

// std::cout's buffer once checked_standard_output() has run; never
// destroyed, since std::cout is flushed after every static object is gone.
FileDescriptorBuffer* standard_output_buffer = nullptr;

}  // namespace

std::ostream& checked_standard_output() {
  if (standard_output_buffer == nullptr) {
    std::cout.flush();
    std::fflush(stdout);
    standard_output_buffer = new FileDescriptorBuffer(STDOUT_FILENO);
    std::cout.rdbuf(standard_output_buffer);
  }
  return std::cout;
}

OutputError standard_output_error() {
  return write_error(standard_output_name, standard_output_buffer != nullptr ? standard_output_buffer->error() : 0);
}

void finish_output() {
  checked_standard_output().flush();
  if (!std::cout) throw standard_output_error();
}

void write_standard_output(std::string_view text) {
  checked_standard_output() << text;
  finish_output();
}

namespace {

std::string parent_of(const std::string& file) {
  const std::filesystem::path p = file;
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

}  // namespace

TemporaryFile create_temporary_beside(const std::string& file, const std::string& shown) {
  const std::string directory = parent_of(file);
  const std::string host = host_tag();
  const std::string prefix = temporary_prefix(std::filesystem::path(file).filename().string(), name_limit(directory));
  remove_stale_temporaries(directory, prefix, host);
  std::string pattern =
      (std::filesystem::path(directory) / (prefix + host + '-' + std::to_string(::getpid()) + "-XXXXXX")).string();
  // No signal between creating the temporary file and watching it.
  const sigset_t blocked = cleanup_set();
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  TemporaryFile temporary;
  temporary.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  const int error = errno;
  if (temporary.fd >= 0) temporary.slot = watch_temporary(pattern);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (temporary.fd < 0) {
    struct stat status {};
    const bool exists = ::stat(file.c_str(), &status) == 0;
    if (exists) {
      // What `>` would meet, when that is what is wrong (such as a file of
      // /proc, which takes no writes).
      const int probe = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (probe < 0) {
        const int reason = errno;
        throw OutputError("cannot open '" + shown + "' for writing: " + std::strerror(reason));
      }
      ::close(probe);
    }
    if (exists)
      throw OutputError("cannot write '" + shown + "': no new file can be made in its directory '" + directory + "' (" +
                        std::strerror(error) + "), and '" + shown +
                        "' is replaced only by a complete new file renamed over it");
    if (error == EACCES || error == EROFS || error == EPERM || error == EDQUOT || error == ENOSPC)
      throw OutputError("cannot create '" + shown + "': no new file can be made in its directory '" + directory +
                        "' (" + std::strerror(error) + ")");
    throw OutputError("cannot open '" + shown + "' for writing: " + std::strerror(error));
  }
  temporary.path = pattern;
  return temporary;
}

void release_temporary(TemporaryFile& temporary) {
  unwatch_temporary(temporary.slot);
  temporary.slot = -1;
}

void block_cleanup_signals(sigset_t* previous) {
  const sigset_t blocked = cleanup_set();
  ::pthread_sigmask(SIG_BLOCK, &blocked, previous);
}

void set_signal_note(const std::string& text) {
  const std::size_t size = std::min(text.size(), stop_note.size());
  stop_note_size = 0;
  std::memcpy(stop_note.data(), text.data(), size);
  stop_note_size = static_cast<std::sig_atomic_t>(size);
}

DataOutput::DataOutput(const std::string& path) : path_(path == "/dev/stdout" ? std::string() : path) {
  if (path_.empty()) {
    checked_standard_output();
    return;
  }
  {
    const Target target = target_of(path_);
    if (target.replace) {
      // Where `>` would refuse (a file without write permission, a read-only
      // file system), so does the replacement.
      if (target.exists && ::faccessat(AT_FDCWD, target.file.c_str(), W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        throw OutputError("cannot open '" + path_ + "' for writing: " + std::strerror(error));
      }
      TemporaryFile temporary = create_temporary_beside(target.file, path_);
      fd_ = temporary.fd;
      slot_ = temporary.slot;
      temporary_ = temporary.path;
      target_ = target.file;
      ::fchmod(fd_, target.exists ? target.mode : new_file_mode());
      if (target.exists) {
        // A file with other hard links, or whose owner or group the new file
        // cannot take, is rewritten in place once the complete output is
        // in the temporary: as `>` would, it keeps its links and owner.
        bool same_owner = true;
        if (target.owner != ::geteuid() || target.group != ::getegid())
          same_owner = ::fchown(fd_, target.owner, target.group) == 0;
        in_place_ = target.links > 1 || !same_owner;
        if (in_place_) ::fchmod(fd_, 0600);
      }
    } else {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) {
        const int error = errno;
        throw OutputError("cannot open '" + path_ + "' for writing: " + std::strerror(error));
      }
    }
    owns_fd_ = true;
  }
  buffer_ = std::make_unique<FileDescriptorBuffer>(fd_);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
}

DataOutput::~DataOutput() {
  if (owns_fd_) ::close(fd_);
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    unwatch_temporary(slot_);
  }
}

std::ostream& DataOutput::stream() { return stream_ ? *stream_ : std::cout; }

void DataOutput::check() {
  if (stream()) return;
  if (!buffer_) throw standard_output_error();
  throw write_error(quoted_path(path_), buffer_->error());
}

void DataOutput::finish() {
  complete();
  commit();
}

void DataOutput::complete() {
  stream().flush();
  check();
  if (!owns_fd_) return;
  // The data on the disk before the name points at it.
  if (!temporary_.empty() && ::fsync(fd_) != 0) throw write_error(quoted_path(path_), errno);
  owns_fd_ = false;
  if (::close(fd_) != 0) throw write_error(quoted_path(path_), errno);
}

void DataOutput::commit() {
  if (temporary_.empty()) return;
  if (in_place_) {
    rewrite_in_place();
  } else if (rename_for_outputs(temporary_.c_str(), target_.c_str()) != 0) {
    throw write_error(quoted_path(path_), errno);
  }
  temporary_.clear();
  unwatch_temporary(slot_);
}

void DataOutput::renamed() {
  temporary_.clear();
  unwatch_temporary(slot_);
}

void DataOutput::rewrite_in_place() {
  // The complete data is in the temporary; copying it over the file is not
  // atomic, so the signals wait until it is done.
  const sigset_t blocked = cleanup_set();
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  int error = 0;
  const int from = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  const int to = from < 0 ? -1 : ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (from < 0 || to < 0) error = errno;
  std::array<char, 1 << 16> block;
  while (error == 0) {
    const ssize_t n = ::read(from, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    error = write_all(to, block.data(), static_cast<std::size_t>(n));
  }
  if (error == 0 && ::fsync(to) != 0) error = errno;
  if (to >= 0 && ::close(to) != 0 && error == 0) error = errno;
  if (from >= 0) ::close(from);
  ::unlink(temporary_.c_str());
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (error != 0) throw write_error(quoted_path(path_), error);
}

namespace {
int (*output_rename)(const char*, const char*) = ::rename;
}

int rename_for_outputs(const char* from, const char* to) { return output_rename(from, to); }

void set_output_rename_for_testing(int (*rename)(const char*, const char*)) {
  output_rename = rename != nullptr ? rename : ::rename;
}

}  // namespace mospp
