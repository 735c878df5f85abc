// Standard output or the file of -o FILE, written through a temporary file
// that replaces FILE only when complete.
#include "output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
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
constexpr std::array<int, 3> cleanup_signals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> previous_actions{};

extern "C" void remove_temporary_and_die(int signal) {
  for (std::size_t i = 0; i < temporary_slots; ++i)
    if (temporary_pending[i] != 0) ::unlink(pending_temporaries[i].data());
  // End as the signal would have ended the program, with its status.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  ::raise(signal);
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
    for (std::size_t i = 0; i < cleanup_signals.size(); ++i) {
      sigaction(cleanup_signals[i], nullptr, &previous_actions[i]);
      // A signal the program was started to ignore stays ignored.
      if (previous_actions[i].sa_handler == SIG_IGN) continue;
      sigaction(cleanup_signals[i], &action, nullptr);
    }
  }
  return static_cast<int>(slot);
}

void unwatch_temporary(int slot) {
  if (slot < 0 || temporary_pending[static_cast<std::size_t>(slot)] == 0) return;
  temporary_pending[static_cast<std::size_t>(slot)] = 0;
  if (--slots_in_use == 0)
    for (std::size_t i = 0; i < cleanup_signals.size(); ++i)
      if (previous_actions[i].sa_handler != SIG_IGN) sigaction(cleanup_signals[i], &previous_actions[i], nullptr);
}

// Where the data for a path goes: the regular file that a temporary file
// replaces (which may not exist yet), or the path itself, written directly.
struct Target {
  bool replace = false;
  std::string file;  // with `replace`: the file to replace
  mode_t mode = 0;   // its permissions when it exists
  bool exists = false;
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
      if (errno == ENOENT) return Target{true, p.string(), 0, false};
      break;  // opening the path says what is wrong
    }
    if (S_ISREG(status.st_mode)) return Target{true, p.string(), status.st_mode & 07777, true};
    if (!S_ISLNK(status.st_mode)) break;
    std::error_code error;
    const fs::path link = fs::read_symlink(p, error);
    if (error) break;
    p = (link.is_absolute() ? link : p.parent_path() / link).lexically_normal();
    const std::string text = p.string();
    if (text.rfind("/proc/", 0) == 0 || text.rfind("/dev/fd/", 0) == 0) break;
  }
  return Target{false, path, 0, false};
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

void write_standard_output(std::string_view text) {
  checked_standard_output() << text;
  finish_output();
}

DataOutput::DataOutput(const std::string& path) : path_(path == "/dev/stdout" ? std::string() : path) {
  if (path_.empty()) {
    checked_standard_output();
    return;
  }
  {
    const Target target = target_of(path_);
    if (target.replace) {
      namespace fs = std::filesystem;
      const fs::path file = target.file;
      const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
      // A hidden name beside the file: ".NAME.XXXXXX".
      std::string name = file.filename().string();
      name.insert(name.begin(), '.');
      name += ".XXXXXX";
      std::string pattern = (directory / name).string();
      // No signal between creating the temporary file and watching it.
      sigset_t blocked, previous;
      sigemptyset(&blocked);
      for (const int signal : cleanup_signals) sigaddset(&blocked, signal);
      ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
      fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
      const int error = errno;
      if (fd_ >= 0) slot_ = watch_temporary(pattern);
      ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      if (fd_ < 0) throw OutputError("cannot open '" + path_ + "' for writing: " + std::strerror(error));
      temporary_ = pattern;
      target_ = target.file;
      ::fchmod(fd_, target.exists ? target.mode : new_file_mode());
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
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw write_error(quoted_path(path_), errno);
  temporary_.clear();
  unwatch_temporary(slot_);
}
