// Output files that appear whole or not at all: each is written as -o FILE
// is (DataOutput, a temporary beside it) and all are renamed over their
// paths only when all are complete.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/common/output_file.h"

namespace mospp {

class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // A stream to the temporary of `path`, created beside it so that the
  // rename cannot cross file systems. Throws OutputError ("cannot open
  // 'PATH' for writing: REASON"). Until commit() has renamed them, the
  // temporaries are removed when the program throws and when SIGINT,
  // SIGTERM or SIGHUP end it; every path stays as it was.
  std::ostream& open(const std::string& path);

  // Completes every file (flushed to the disk and closed) and only then
  // renames each over its path, with the signals held off: when a rename
  // fails, the ones before it are undone (each replaced file kept a second
  // name until all are in place) and OutputError is thrown, so that the
  // paths are all new or all as they were. Throws OutputError when a write
  // failed, and then leaves every path as it was.
  void commit();

 private:
  std::vector<std::unique_ptr<DataOutput>> files_;
};

}  // namespace mospp
