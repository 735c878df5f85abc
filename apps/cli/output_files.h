// Output files that appear whole or not at all: each is written to a
// temporary beside it and renamed over its path only when all are complete.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  // Removes the temporaries of files that were not committed.
  ~OutputFiles();

  // A stream to the temporary of `path`, created in the same directory so
  // that the rename cannot cross file systems. Throws OutputError
  // ("cannot open 'PATH' for writing: REASON").
  std::ostream& open(const std::string& path);

  // Closes every temporary and renames each over its path. Throws
  // OutputError, and then leaves every path as it was, when a write failed.
  void commit();

 private:
  struct File {
    std::string path;
    std::string temporary;
    std::ofstream stream;
  };
  std::vector<std::unique_ptr<File>> files_;
};
