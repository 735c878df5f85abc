// What the programs do to the file of -o FILE: replaced only by complete
// output, never truncated or removed when writing fails or the program is
// ended by a signal, and every failed write said with its reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <mospp/generate.h>
#include "cli/options/generator_arguments.h"
#include "support/case_name.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

namespace fs = std::filesystem;

constexpr const char* old_text = "old\n";

struct ProgramCase {
  const char* name;  // the program's
  const char* path;
  const char* args;  // a short run that writes data, before -o
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

const ProgramCase programs[] = {
    {"mospp_generate", MOSPP_GENERATE_PROGRAM, "grid --width 3 --height 3"},
    {"mospp_solve", MOSPP_SOLVE_PROGRAM, "tiny.dat -q"},
    {"mospp_sweep", MOSPP_SWEEP_PROGRAM, "tiny.dat --limits 1 --runs 1 -q"},
};

class OutputFileTest : public testing::TestWithParam<ProgramCase> {
 protected:
  OutputFileTest() {
    write_file(dir_.path() / "tiny.dat", tiny_instance);
    write_file(dir_.path() / "old.csv", old_text);
    fs::permissions(dir_.path() / "old.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  // The command of the program with its short run's arguments, then `args`.
  std::string command(const std::string& args) const {
    std::string line = GetParam().path;
    line.insert(line.begin(), '\'');
    return line + "' " + GetParam().args + " " + args;
  }
  ProgramRun run(const std::string& args) const { return run_program("{ " + command(args) + "; }", dir_.path()); }
  ScratchDirectory dir_;
};

// `text` with every time in seconds (nine decimals) replaced by "T", and
// the sweep's peak memory (before the instance's SHA-256) by "M", for
// comparing the data of two runs.
std::string without_times(const std::string& text) {
  static const std::regex seconds("[0-9]+\\.[0-9]{9}"), memory(",[0-9]+,([0-9a-f]{64})");
  return std::regex_replace(std::regex_replace(text, seconds, "T"), memory, ",M,$1");
}

TEST_P(OutputFileTest, ReplacesTheFileOnlyWhenTheOutputIsComplete) {
  const std::vector<std::string> before = names_in(dir_.path());
  const std::string data = without_times(run("").out);
  ASSERT_FALSE(data.empty());

  const ProgramRun replaced = run("-o old.csv");
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(without_times(read_file(dir_.path() / "old.csv")), data);
  EXPECT_EQ(fs::status(dir_.path() / "old.csv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names_in(dir_.path()), before);

  // A link stays a link; what it points at is replaced.
  write_file(dir_.path() / "old.csv", old_text);
  fs::create_symlink("old.csv", dir_.path() / "link.csv");
  EXPECT_EQ(run("-o link.csv").status, 0);
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.csv"));
  EXPECT_EQ(without_times(read_file(dir_.path() / "old.csv")), data);
  fs::remove(dir_.path() / "link.csv");

  const ProgramRun created = run("-o new.csv");
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(without_times(read_file(dir_.path() / "new.csv")), data);
  fs::remove(dir_.path() / "new.csv");
  EXPECT_EQ(names_in(dir_.path()), before);
}

TEST_P(OutputFileTest, AFailedWriteLeavesTheFileAsItWasAndNoTemporaryFile) {
  const std::vector<std::string> before = names_in(dir_.path());
  // In the parentheses no file may grow beyond 0 bytes: every write to one
  // fails with EFBIG. The message and the status reach the capture through
  // a pipe.
  const ProgramRun failed = run_program(
      "{ ( trap '' XFSZ; ulimit -f 0; " + command("-o old.csv") + " 2>&1; echo \"status $?\" ) | cat >&2; }",
      dir_.path());
  EXPECT_EQ(failed.err, std::string(GetParam().name) + ": cannot write to 'old.csv': File too large\nstatus 1\n");
  EXPECT_EQ(read_file(dir_.path() / "old.csv"), old_text);
  EXPECT_EQ(names_in(dir_.path()), before);
}

TEST_P(OutputFileTest, NonRegularFilesAreWrittenDirectly) {
  const std::string data = without_times(run("").out);
  const ProgramRun to_stdout = run("-o /dev/stdout");
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(without_times(to_stdout.out), data);

  // As root this once removed the device.
  const ProgramRun full = run("-o /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, std::string(GetParam().name) + ": cannot write to '/dev/full': No space left on device\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_P(OutputFileTest, UnwritableHelpSaysWhy) {
  const ProgramRun help = run_program("{ '" + std::string(GetParam().path) + "' --help >/dev/full; }", dir_.path());
  EXPECT_EQ(help.status, 1);
  EXPECT_EQ(help.err, std::string(GetParam().name) + ": cannot write to standard output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputFileTest, testing::ValuesIn(programs), CaseName());

// A run long enough to be ended by a signal while it writes -o old.csv.
struct SignalCase {
  const char* name;
  const char* path;
  std::vector<std::string> args;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalTest, LeavesTheFileAsItWasAndNoTemporaryFile) {
  const SignalCase& c = GetParam();
  const ScratchDirectory dir;
  // A 150 x 150 grid, whose search without a label limit takes seconds.
  const ParsedArguments parsed = parse_arguments({"grid", "--width", "150", "--height", "150"});
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  write_file(dir.path() / "grid.dat", instance_text(parsed.options));
  write_file(dir.path() / "old.csv", old_text);
  const std::vector<std::string> before = names_in(dir.path());

  std::vector<std::string> args = {c.path};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const pid_t pid = start_program(args, dir.path());
  ASSERT_GT(pid, 0);
  // Once the temporary file is there, the program is writing.
  bool writing = false;
  for (int i = 0; i < 2000 && !writing; ++i) {
    for (const std::string& name : names_in(dir.path())) writing = writing || name.rfind(".old.csv.", 0) == 0;
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(writing);
  kill(pid, c.signal);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
  EXPECT_EQ(read_file(dir.path() / "old.csv"), old_text);
  EXPECT_EQ(names_in(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SignalTest,
    testing::Values(
        SignalCase{
            "solve_interrupted", MOSPP_SOLVE_PROGRAM, {"grid.dat", "--max-size", "-1", "-q", "-o", "old.csv"}, SIGINT},
        SignalCase{
            "solve_terminated", MOSPP_SOLVE_PROGRAM, {"grid.dat", "--max-size", "-1", "-q", "-o", "old.csv"}, SIGTERM},
        SignalCase{"sweep_interrupted",
                   MOSPP_SWEEP_PROGRAM,
                   {"grid.dat", "--limits", "100000", "--runs", "1", "-q", "-o", "old.csv"},
                   SIGINT},
        SignalCase{"sweep_terminated",
                   MOSPP_SWEEP_PROGRAM,
                   {"grid.dat", "--limits", "100000", "--runs", "1", "-q", "-o", "old.csv"},
                   SIGTERM}),
    CaseName());

// mospp_convert writes several files that appear together. A signal that
// arrives while one temporary file is written and the next output is being
// opened (a link to a pipe that no one reads, whose opening waits), and an
// output that cannot be opened (a directory), leave every existing output
// as it was and no temporary file behind.
struct ConvertCase {
  const char* name;
  int signal;  // 0: the second output is a directory, and the run fails
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class ConvertOutputsTest : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertOutputsTest, LeaveEveryOutputAsItWasAndNoTemporaryFile) {
  const ConvertCase& c = GetParam();
  const ScratchDirectory dir;
  write_file(dir.path() / "tiny.dat", tiny_instance);
  write_file(dir.path() / "out.d.gr", old_text);
  if (c.signal != 0) {
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", dir.path() / "out.t.gr");
  } else {
    fs::create_directory(dir.path() / "out.t.gr");
  }
  const std::vector<std::string> before = names_in(dir.path());
  if (c.signal == 0) {
    const ProgramRun run = run_program(
        "{ '" + std::string(MOSPP_CONVERT_PROGRAM) + "' instance tiny.dat --output out --fractions -q; }", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open 'out.t.gr' for writing: Is a directory"), std::string::npos) << run.err;
  } else {
    const pid_t pid = start_program(
        {MOSPP_CONVERT_PROGRAM, "instance", "tiny.dat", "--output", "out", "--fractions", "-q"}, dir.path());
    ASSERT_GT(pid, 0);
    bool writing = false;
    for (int i = 0; i < 2000 && !writing; ++i) {
      for (const std::string& name : names_in(dir.path())) writing = writing || name.rfind(".out.d.gr.", 0) == 0;
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(writing);
    kill(pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
  }
  EXPECT_EQ(read_file(dir.path() / "out.d.gr"), old_text);
  EXPECT_EQ(names_in(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertOutputsTest,
                         testing::Values(ConvertCase{"interrupted", SIGINT}, ConvertCase{"terminated", SIGTERM},
                                         ConvertCase{"hung_up", SIGHUP}, ConvertCase{"unopenable", 0}),
                         CaseName());

}  // namespace

}  // namespace mospp
