// Where a program's data goes: standard output, or the file of -o FILE,
// which is replaced only by complete output.
#pragma once

#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/common/errors.h"

namespace mospp {

// std::cout, from the first call on written through a buffer of this file
// that keeps the reason of the first failed write. guarded_main calls it
// first.
std::ostream& checked_standard_output();
// The one message of a failed write to standard output, with its reason:
// "cannot write to standard output: No space left on device".
OutputError standard_output_error();
// Flushes std::cout; throws standard_output_error() when writing it failed.
void finish_output();

// Writes `text` to standard output and flushes it, as help texts are
// printed. Throws standard_output_error() when it cannot be written.
void write_standard_output(std::string_view text);

// The output of a program. An empty path is standard output. A path that
// names a regular file, nothing yet, or a symbolic link to either, is
// written to a temporary file beside the file (beside the link's target)
// and renamed over it only in finish(), once all data is written, flushed to
// the disk and the file closed without error; the file keeps its
// permissions, owner and group, a new one gets those of the umask. Until
// then an existing file stays as it was: when writing fails, when the
// program throws, and when a signal whose default is to end the program
// ends it, the temporary file is removed and nothing else (SIGXFSZ is
// ignored meanwhile, so that a file past the size limit is a failed write).
// A file that `>` could not open for writing is refused alike. A file with
// other hard links, or whose owner the new file cannot take, is rewritten in
// place from the complete temporary, with the signals held off, so that it
// keeps its links and owner as `>` would. "/dev/stdout" is standard output; any other path (a device,
// a pipe, a link into /proc) is written directly, never truncated or
// removed.
class FileDescriptorBuffer;

// A temporary file beside a file it is to replace, named
// ".NAME.mospp-HOST-PID-XXXXXX" (NAME cut short when the whole would pass
// the directory's limit on names), and removed when a signal ends the
// program until release_temporary(). Before it is made, the temporaries of
// the same NAME that dead processes of this machine left (after SIGKILL)
// are removed. Throws OutputError; when the directory takes no new file,
// the message names the directory.
struct TemporaryFile {
  int fd = -1;
  std::string path;
  int slot = -1;  // of the signal handler's list
};
TemporaryFile create_temporary_beside(const std::string& file, const std::string& shown);
// The signal handlers no longer remove it (it has been renamed, or removed).
void release_temporary(TemporaryFile& temporary);
// The text that a signal ending the program while a temporary is pending
// writes to standard error; empty for none.
void set_signal_note(const std::string& text);

// Holds off every signal that removes temporaries (pthread_sigmask), the
// mask before in `previous`; restore it with pthread_sigmask(SIG_SETMASK).
void block_cleanup_signals(sigset_t* previous);

// rename(2), or what a test puts in its place to make renames fail.
int rename_for_outputs(const char* from, const char* to);
// Null restores rename(2).
void set_output_rename_for_testing(int (*rename)(const char*, const char*));

class DataOutput {
 public:
  // Throws OutputError ("cannot open 'FILE' for writing: REASON").
  explicit DataOutput(const std::string& path);
  // Removes the temporary file unless finish() has renamed it.
  ~DataOutput();
  DataOutput(const DataOutput&) = delete;
  DataOutput& operator=(const DataOutput&) = delete;
  std::ostream& stream();
  // Throws OutputError when a write has failed so far.
  void check();
  // Writes out what is buffered, and for a file closes it and puts it in
  // place; throws OutputError when writing failed. The same as complete()
  // and then commit().
  void finish();
  // Writes out what is buffered and, for a file, flushes it to the disk and
  // closes it; throws OutputError when writing failed, and the temporary
  // file then stays until the destructor removes it.
  void complete();
  // After complete(): renames the temporary file over the file; throws
  // OutputError when it cannot. Outputs that appear together are all
  // completed first and then all committed.
  void commit();

  // For outputs renamed together (OutputFiles): whether commit() is one
  // rename of the temporary over the file, the two names, and
  // renamed(), which says that the rename has been done by the caller.
  bool renames() const { return !temporary_.empty() && !in_place_; }
  const std::string& temporary_path() const { return temporary_; }
  const std::string& target_path() const { return target_; }
  void renamed();

 private:
  std::string path_;       // as given; empty for standard output
  std::string temporary_;  // the temporary file, or empty when written directly
  std::string target_;     // what the temporary file replaces
  int fd_ = -1;
  bool owns_fd_ = false;
  int slot_ = -1;          // of the signal handler's list of temporary files
  bool in_place_ = false;  // the file is rewritten in place from the complete temporary (hard links, owner)
  void rewrite_in_place();
  std::unique_ptr<FileDescriptorBuffer> buffer_;  // for a file
  std::unique_ptr<std::ostream> stream_;
};

}  // namespace mospp
