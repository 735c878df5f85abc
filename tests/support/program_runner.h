// Runs a program through the shell in a given directory and captures its
// standard output, standard error and exit status.
#pragma once

#include <filesystem>
#include <string>

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs `command` (a shell command line) with `directory` as working directory.
ProgramRun run_program(const std::string& command, const std::filesystem::path& directory);

// A fresh empty directory under the system's temporary directory, removed
// when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `text` to `file`, creating its parent directories.
void write_file(const std::filesystem::path& file, const std::string& text);
std::string read_file(const std::filesystem::path& file);
