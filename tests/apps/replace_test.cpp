// How an output replaces a file: never an input of the same run; several
// outputs all or none, even when a rename fails; only where `>` could
// write, keeping owner and hard links, within the limit on names; and no
// temporary left by any signal that ends the program, or by one that
// SIGKILL left for the next run to clean.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <mospp/generate.h>
#include "cli/common/exit_status.h"
#include "cli/common/output_file.h"
#include "cli/options/generator_arguments.h"
#include "cli/output/output_files.h"
#include "support/case_name.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

namespace fs = std::filesystem;

std::string quoted(const char* program) { return std::string("'") + program + "'"; }

// Item: an output that is an input. Each command names an input as an
// output; it must be refused with status 2, naming both, and leave the
// input as it was.
struct SameFileCase {
  const char* name;
  std::string command;
  const char* input;   // the file that must stay as it was
  const char* second;  // the other name the message gives
};

void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }

class SameFileTest : public testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTest, IsRefusedNamingBoth) {
  const SameFileCase& c = GetParam();
  const ScratchDirectory dir;
  write_file(dir.path() / "tiny.dat", tiny_instance);
  write_file(dir.path() / "x.d.gr", tiny_instance);
  write_file(dir.path() / "q.txt", "1 4\n");
  write_file(dir.path() / "front.csv", tiny_solutions_csv);
  write_file(dir.path() / "p.d.gr", three_solutions_distance);
  write_file(dir.path() / "p.t.gr", three_solutions_time);
  write_file(dir.path() / "p.co", "p aux sp co 3\nv 1 0 0\nv 2 1 0\nv 3 2 0\n");
  fs::create_symlink("tiny.dat", dir.path() / "link.dat");
  const std::string before = read_file(dir.path() / c.input);
  const std::vector<std::string> names = names_in(dir.path());
  const ProgramRun run = run_program("{ " + c.command + "; }", dir.path());
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(" is the same file as "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(std::string("'") + c.input + "'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(std::string("'") + c.second + "'"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(dir.path() / c.input), before);
  EXPECT_EQ(names_in(dir.path()), names);
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SameFileTest,
    testing::Values(
        SameFileCase{"solve_instance", quoted(MOSPP_SOLVE_PROGRAM) + " tiny.dat -q -o tiny.dat", "tiny.dat",
                     "tiny.dat"},
        SameFileCase{"solve_through_a_link", quoted(MOSPP_SOLVE_PROGRAM) + " link.dat -q -o tiny.dat", "tiny.dat",
                     "link.dat"},
        SameFileCase{"solve_queries", quoted(MOSPP_SOLVE_PROGRAM) + " tiny.dat -q --queries q.txt -o q.txt", "q.txt",
                     "q.txt"},
        SameFileCase{"solve_dimacs", quoted(MOSPP_SOLVE_PROGRAM) + " --dimacs p.d.gr p.t.gr -q -o p.t.gr", "p.t.gr",
                     "p.t.gr"},
        SameFileCase{"solve_coordinates",
                     quoted(MOSPP_SOLVE_PROGRAM) + " --dimacs p.d.gr p.t.gr -q --format geojson -o p.co", "p.co",
                     "p.co"},
        SameFileCase{"sweep_front",
                     quoted(MOSPP_SWEEP_PROGRAM) + " tiny.dat --from 1 --to 4 --front front.csv -q -o front.csv",
                     "front.csv", "front.csv"},
        SameFileCase{"sweep_summary",
                     quoted(MOSPP_SWEEP_PROGRAM) + " tiny.dat --queries q.txt --limits 1 --runs 1 -q --summary q.txt",
                     "q.txt", "q.txt"},
        SameFileCase{"sweep_two_outputs",
                     quoted(MOSPP_SWEEP_PROGRAM) +
                         " tiny.dat --queries q.txt --limits 1 --runs 1 -q -o front.csv --summary ./front.csv",
                     "front.csv", "./front.csv"},
        SameFileCase{"convert_binary", quoted(MOSPP_CONVERT_PROGRAM) + " binary tiny.dat --output tiny.dat", "tiny.dat",
                     "tiny.dat"},
        SameFileCase{"convert_dimacs", quoted(MOSPP_CONVERT_PROGRAM) + " dimacs p.d.gr p.t.gr -o p.d.gr", "p.d.gr",
                     "p.d.gr"},
        SameFileCase{"convert_instance_pair", quoted(MOSPP_CONVERT_PROGRAM) + " instance x.d.gr --output x", "x.d.gr",
                     "x.d.gr"},
        SameFileCase{"generate_queries", quoted(MOSPP_GENERATE_PROGRAM) + " queries tiny.dat --count 2 -q -o tiny.dat",
                     "tiny.dat", "tiny.dat"}),
    CaseName());

// Item: several outputs as a set. A rename that fails (injected) after
// others have been done puts those back: every path holds what it held
// before, a path that was not there is not there, and no other name is
// left; without a failure, every path holds its new text.
int renames_before_failure = 0;
int failing_rename(const char* from, const char* to) {
  if (renames_before_failure-- == 0) {
    errno = EXDEV;
    return -1;
  }
  return ::rename(from, to);
}

TEST(OutputSetTest, AFailedRenameLeavesEveryOutputAsItWas) {
  for (int fail_at = 0; fail_at <= 3; ++fail_at) {
    SCOPED_TRACE("the rename that fails: " + std::to_string(fail_at));
    const ScratchDirectory dir;
    const fs::path a = dir.path() / "p.d.gr", b = dir.path() / "p.t.gr", c = dir.path() / "p.co";
    write_file(a, "old a\n");
    write_file(c, "old c\n");  // b is new
    const std::vector<std::string> before = names_in(dir.path());
    renames_before_failure = fail_at;
    set_output_rename_for_testing(failing_rename);
    bool failed = false;
    try {
      OutputFiles files;
      files.open(a) << "new a\n";
      files.open(b) << "new b\n";
      files.open(c) << "new c\n";
      files.commit();
    } catch (const OutputError& e) {
      failed = true;
      EXPECT_NE(std::string(e.what()).find("every output is left as it was"), std::string::npos) << e.what();
    }
    set_output_rename_for_testing(nullptr);
    EXPECT_EQ(failed, fail_at < 3);
    if (failed) {
      EXPECT_EQ(read_file(a), "old a\n");
      EXPECT_FALSE(fs::exists(b));
      EXPECT_EQ(read_file(c), "old c\n");
      EXPECT_EQ(names_in(dir.path()), before);
    } else {
      EXPECT_EQ(read_file(a) + read_file(b) + read_file(c), "new a\nnew b\nnew c\n");
      EXPECT_EQ(names_in(dir.path()).size(), 3u);
    }
    EXPECT_EQ(fs::hard_link_count(a), 1u);
  }
}

// Item: replacing as `>` would. The programs run as an ordinary user (as
// nobody, when the tests run as root), in a directory of that user's.
class ReplaceTest : public testing::Test {
 protected:
  ReplaceTest() {
    root_ = ::geteuid() == 0;
    fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    dir_ = scratch_.path() / "work";
    fs::create_directory(dir_);
    write_file(dir_ / "tiny.dat", tiny_instance);
    own(dir_ / "tiny.dat");
    own(dir_);
  }
  void SetUp() override {
    // A checkout in a folder closed to others (mktemp -d makes them so)
    // holds programs that nobody may run.
    if (root_ && run_program("setpriv --reuid 65534 --regid 65534 --clear-groups test -x '" +
                                 std::string(MOSPP_SOLVE_PROGRAM) + "'",
                             dir_)
                         .status != 0)
      GTEST_SKIP() << "nobody cannot run " << MOSPP_SOLVE_PROGRAM << ": a folder on its path is closed to others";
  }
  // Gives `path` to the user the programs run as.
  void own(const fs::path& path) const {
    if (root_) {
      EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
  }
  // `command` in the work directory, as that user.
  ProgramRun as_user(const std::string& command) const {
    std::string line = root_ ? "setpriv --reuid 65534 --regid 65534 --clear-groups sh -c '" : "{ ";
    line += command;
    line += root_ ? "'" : "; }";
    return run_program(line, dir_);
  }
  ProgramRun solve(const std::string& output) const {
    std::string command = "\"";
    command += MOSPP_SOLVE_PROGRAM;
    command += "\" tiny.dat -q -o ";
    command += output;
    return as_user(command);
  }
  ScratchDirectory scratch_;
  fs::path dir_;
  bool root_ = false;
};

TEST_F(ReplaceTest, RefusesWhereTheShellRefusesAndNamesTheDirectory) {
  const std::string solutions = run_program("{ '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat -q; }", dir_).out;
  ASSERT_FALSE(solutions.empty());
  // A read-only file in a writable directory: `>` refuses, and so does -o.
  write_file(dir_ / "read-only.csv", "old\n");
  own(dir_ / "read-only.csv");
  fs::permissions(dir_ / "read-only.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_NE(as_user(": > read-only.csv").status, 0);
  const ProgramRun read_only = solve("read-only.csv");
  EXPECT_EQ(read_only.status, 1);
  EXPECT_EQ(read_only.err, "mospp_solve: cannot open 'read-only.csv' for writing: Permission denied\n");
  EXPECT_EQ(read_file(dir_ / "read-only.csv"), "old\n");

  // A writable file in a directory that takes no new file: the message is
  // about the directory, and the file stays.
  fs::create_directory(dir_ / "closed");
  write_file(dir_ / "closed" / "open.csv", "old\n");
  fs::permissions(dir_ / "closed" / "open.csv", fs::perms::all);
  own(dir_ / "closed" / "open.csv");
  own(dir_ / "closed");
  fs::permissions(dir_ / "closed",
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
  const ProgramRun closed = solve("closed/open.csv");
  EXPECT_EQ(closed.status, 1);
  EXPECT_NE(closed.err.find("no new file can be made in its directory 'closed' (Permission denied)"), std::string::npos)
      << closed.err;
  EXPECT_EQ(read_file(dir_ / "closed" / "open.csv"), "old\n");
  EXPECT_EQ(names_in(dir_ / "closed"), std::vector<std::string>{"open.csv"});
  // A new file there: the directory is the cause too.
  const ProgramRun created = solve("closed/new.csv");
  EXPECT_EQ(created.status, 1);
  EXPECT_EQ(created.err,
            "mospp_solve: cannot create 'closed/new.csv': no new file can be made in its directory 'closed' "
            "(Permission denied)\n");

  // A file of /proc takes no data: its own reason, not "No such file".
  const ProgramRun proc = solve("/proc/version");
  EXPECT_EQ(proc.status, 1);
  EXPECT_EQ(proc.err.find("No such file or directory"), std::string::npos) << proc.err;
  EXPECT_NE(proc.err.find("'/proc/version'"), std::string::npos) << proc.err;
}

TEST_F(ReplaceTest, KeepsHardLinksAndTheOwner) {
  const std::string solutions = run_program("{ '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat -q; }", dir_).out;
  write_file(dir_ / "linked.csv", "old\n");
  own(dir_ / "linked.csv");
  fs::create_hard_link(dir_ / "linked.csv", dir_ / "other-name.csv");
  const ProgramRun linked = solve("linked.csv");
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(read_file(dir_ / "other-name.csv"), solutions);
  EXPECT_EQ(fs::hard_link_count(dir_ / "linked.csv"), 2u);

  // A file of another owner that the user may write: it keeps its owner.
  write_file(dir_ / "theirs.csv", "old\n");
  fs::permissions(dir_ / "theirs.csv", fs::perms::all);
  struct stat before {};
  ASSERT_EQ(::stat((dir_ / "theirs.csv").c_str(), &before), 0);
  const ProgramRun theirs = solve("theirs.csv");
  EXPECT_EQ(theirs.status, 0) << theirs.err;
  EXPECT_EQ(read_file(dir_ / "theirs.csv"), solutions);
  struct stat after {};
  ASSERT_EQ(::stat((dir_ / "theirs.csv").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"linked.csv", "other-name.csv", "theirs.csv", "tiny.dat"}));

  // As root, a file given to another user stays theirs after an atomic
  // replace.
  if (root_) {
    write_file(dir_ / "nobody.csv", "old\n");
    own(dir_ / "nobody.csv");
    ASSERT_EQ(run_program("{ '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat -q -o nobody.csv; }", dir_).status, 0);
    struct stat owned {};
    ASSERT_EQ(::stat((dir_ / "nobody.csv").c_str(), &owned), 0);
    EXPECT_EQ(owned.st_uid, 65534u);
    EXPECT_EQ(read_file(dir_ / "nobody.csv"), solutions);
  }
}

TEST_F(ReplaceTest, NamesUpToTheLimitAreWritten) {
  const std::string solutions = run_program("{ '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat -q; }", dir_).out;
  const long limit = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 10);
  for (const long size : {limit - 1, limit}) {
    const std::string name(static_cast<std::size_t>(size) - 4, 'n');
    const std::string file = name + ".csv";
    const ProgramRun run =
        run_program("{ '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat -q -o " + file + "; }", dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir_ / file), solutions);
    // Again over the file that is there now.
    EXPECT_EQ(run_program("{ '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat -q -o " + file + "; }", dir_).status,
              0);
    fs::remove(dir_ / file);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"tiny.dat"});
  }
}

// Item: temporaries left behind. Every signal whose default ends the
// program removes the temporary and ends it as the signal would.

// A slow search writing -o old.csv, started in `dir`; returns once its
// temporary is there, with the temporary's name.
pid_t start_slow_solve(const fs::path& dir, std::string& temporary) {
  const pid_t pid = start_program({MOSPP_SOLVE_PROGRAM, "grid.dat", "--max-size", "-1", "-q", "-o", "old.csv"}, dir);
  for (int i = 0; i < 4000 && temporary.empty(); ++i) {
    for (const std::string& name : names_in(dir))
      if (name.rfind(".old.csv.mospp-", 0) == 0) temporary = name;
    if (temporary.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pid;
}

class SignalFixture {
 public:
  SignalFixture() {
    // A 150 x 150 grid, whose search without a label limit takes seconds.
    const ParsedArguments parsed = parse_arguments({"grid", "--width", "150", "--height", "150"});
    EXPECT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "grid.dat", instance_text(parsed.options));
    write_file(dir_.path() / "old.csv", "old\n");
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  ScratchDirectory dir_;
};

class EverySignalTest : public testing::TestWithParam<int> {};

TEST_P(EverySignalTest, RemovesTheTemporaryAndEndsAsTheSignalWould) {
  const SignalFixture dir;
  const std::vector<std::string> before = names_in(dir.path());
  std::string temporary;
  const pid_t pid = start_slow_solve(dir.path(), temporary);
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(temporary.empty());
  kill(pid, GetParam());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  EXPECT_EQ(read_file(dir.path() / "old.csv"), "old\n");
  EXPECT_EQ(names_in(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, EverySignalTest,
                         testing::Values(SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM,
                                         SIGPROF, SIGSYS, SIGRTMIN + 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param) ? sigabbrev_np(info.param) : "RT") +
                                  std::to_string(info.param);
                         });

// Past the file-size limit, the write fails as on a full disk: status 1
// with the reason, and no temporary (SIGXFSZ once ended the program and
// left them), for one output and for a set.
TEST(FileSizeLimitTest, IsAFailedWrite) {
  const ScratchDirectory dir;
  ASSERT_EQ(run_program("{ '" + std::string(MOSPP_GENERATE_PROGRAM) + "' grid --width 40 --height 40 -o grid.dat; }",
                        dir.path())
                .status,
            0);
  const std::vector<std::string> before = names_in(dir.path());
  const struct {
    std::string command;
    std::string message;
  } cases[] = {
      {"'" + std::string(MOSPP_GENERATE_PROGRAM) + "' grid --width 40 --height 40 -o big.dat",
       "mospp_generate: cannot write to 'big.dat': File too large\n"},
      {"'" + std::string(MOSPP_CONVERT_PROGRAM) + "' instance grid.dat -o pair -q",
       "mospp_convert: cannot write to 'pair.d.gr': File too large\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ProgramRun run =
        run_program("{ ( ulimit -f 4; " + c.command + " 2>&1; echo \"status $?\" ) | cat >&2; }", dir.path());
    EXPECT_EQ(run.err, c.message + "status 1\n");
    EXPECT_EQ(names_in(dir.path()), before);
  }
}

// SIGKILL cannot be handled: what it leaves has a name that the next run
// writing the same file knows, and removes, since its process is gone; a
// temporary of a process that still runs, and one of another file, stay.
TEST(StaleTemporaryTest, TheNextRunRemovesWhatSigkillLeft) {
  const SignalFixture dir;
  std::string temporary;
  const pid_t pid = start_slow_solve(dir.path(), temporary);
  ASSERT_GT(pid, 0);
  ASSERT_FALSE(temporary.empty());
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(fs::exists(dir.path() / temporary));
  // ".old.csv.mospp-HOST-PID-XXXXXX": the same with a live process's id,
  // this one's, and the same for another file.
  const std::size_t host_end = temporary.find('-', std::string(".old.csv.mospp-").size());
  const std::string live = temporary.substr(0, host_end + 1) + std::to_string(::getpid()) + "-abcdef";
  const std::string other = ".new.csv" + temporary.substr(std::string(".old.csv").size());
  write_file(dir.path() / live, "");
  write_file(dir.path() / other, "");
  write_file(dir.path() / "tiny.dat", tiny_instance);
  const ProgramRun run = run_program(
      "{ '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat -q --record comments -o old.csv; }", dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(read_file(dir.path() / "old.csv").find(tiny_solutions_csv), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / temporary));
  EXPECT_TRUE(fs::exists(dir.path() / live));
  EXPECT_TRUE(fs::exists(dir.path() / other));
}

// -o for every command of mospp_convert (binary and instance took only
// --output).
TEST(ConvertOutputOptionTest, ShortFormForEveryCommand) {
  const ScratchDirectory dir;
  write_file(dir.path() / "tiny.dat", tiny_instance);
  const std::string convert = "'" + std::string(MOSPP_CONVERT_PROGRAM) + "' ";
  EXPECT_EQ(run_program("{ " + convert + "binary tiny.dat -o tiny.bin -q; }", dir.path()).status, 0);
  EXPECT_EQ(run_program("{ " + convert + "binary tiny.dat --output tiny2.bin -q; }", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.path() / "tiny.bin"), read_file(dir.path() / "tiny2.bin"));
  EXPECT_EQ(run_program("{ " + convert + "instance tiny.bin -o pair --fractions -q; }", dir.path()).status, 0);
  EXPECT_TRUE(fs::exists(dir.path() / "pair.d.gr") && fs::exists(dir.path() / "pair.t.gr"));
}

}  // namespace

}  // namespace mospp
