// Runs programs for end-to-end tests.
#include "support/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mospp {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no exception.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// The output goes to files in a scratch directory, which are read before `capture` removes them on
// return. The redirections belong to the last simple command of the line, so a `command` made of
// several needs grouping to have all its output captured.
ProgramRun run_program(const std::string& command, const fs::path& directory) {
  const ScratchDirectory capture;
  const fs::path out = capture.path() / "out", err = capture.path() / "err";
  const std::string line =
      "cd '" + directory.string() + "' && " + command + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
  const int raw = std::system(line.c_str());
  ProgramRun run;
  // -1 means that the shell did not exit normally or could not be started.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the six X in place, so it needs a writable buffer, and `pattern` holds the
  // real name afterwards.
  std::string pattern = (fs::temp_directory_path() / "mospp-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The overload with an error code is used because a destructor must not throw; a directory that
  // cannot be removed is left behind.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

pid_t start_program(const std::vector<std::string>& args, const fs::path& directory) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, directory.c_str());
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  // Ignored and blocked signals are inherited by a new program. Resetting both lets a test signal
  // the child with the usual effect, whatever the test runner has set for itself.
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which outlive the spawn; the list must end with a
  // null pointer.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // No core file from the signals that make one (the child inherits the limit).
  struct rlimit previous {
  }, no_core{};
  getrlimit(RLIMIT_CORE, &previous);
  setrlimit(RLIMIT_CORE, &no_core);
  pid_t pid = -1;
  // argv[0] is used as a path, without a search of PATH. The pid is set back to -1 because its
  // value is unspecified after a failure.
  if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ) != 0) pid = -1;
  setrlimit(RLIMIT_CORE, &previous);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

std::vector<std::string> names_in(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the sort is what lets tests compare the names
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace mospp
