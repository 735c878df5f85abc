// Where a program's data goes: standard output, or the file of -o FILE,
// which is replaced only by complete output.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "exit_status.h"

// std::cout, from the first call on written through a buffer of this file
// that keeps the reason of the first failed write. guarded_main calls it
// first.
std::ostream& checked_standard_output();
// The one message of a failed write to standard output, with its reason:
// "cannot write to standard output: No space left on device".
OutputError standard_output_error();

// Writes `text` to standard output and flushes it, as help texts are
// printed. Throws standard_output_error() when it cannot be written.
void write_standard_output(std::string_view text);

// The output of a program. An empty path is standard output. A path that
// names a regular file, nothing yet, or a symbolic link to either, is
// written to a temporary file beside the file (beside the link's target)
// and renamed over it only in finish(), once all data is written, flushed to
// the disk and the file closed without error; the file keeps its
// permissions, a new one gets those of the umask. Until then an existing
// file stays as it was: when writing fails, when the program throws, and
// when SIGINT, SIGTERM or SIGHUP end it, the temporary file is removed and
// nothing else. "/dev/stdout" is standard output; any other path (a device,
// a pipe, a link into /proc) is written directly, never truncated or
// removed.
class FileDescriptorBuffer;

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

 private:
  std::string path_;       // as given; empty for standard output
  std::string temporary_;  // the temporary file, or empty when written directly
  std::string target_;     // what the temporary file replaces
  int fd_ = -1;
  bool owns_fd_ = false;
  int slot_ = -1;                                 // of the signal handler's list of temporary files
  std::unique_ptr<FileDescriptorBuffer> buffer_;  // for a file
  std::unique_ptr<std::ostream> stream_;
};
