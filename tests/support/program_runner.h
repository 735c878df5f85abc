// Runs a program through the shell in a given directory and captures its
// standard output, standard error and exit status.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mospp {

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

// Starts `args` (the program's path first) in `directory` with the default
// action for every signal, none blocked, no core file, and its output
// thrown away; the process id, or -1. The caller waits for it.
pid_t start_program(const std::vector<std::string>& args, const std::filesystem::path& directory);

// The names in `directory`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& directory);

}  // namespace mospp
