// Every program's --version: the project version and the commit it was
// built from, on standard output, and a failed write said with its reason.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/common/version.h"
#include "support/case_name.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// Runs each command-line program as a child process and checks its --version and --help output
// from outside. A VersionCase pairs the name a program must print with the path to start it by,
// and the instantiation at the end feeds such pairs to both parameterized tests. Each run starts
// in its own scratch directory and hands back exit status, standard output and standard error for
// comparison. The micro-benchmark has a separate test, built only if its program macro is defined,
// so it gets the version checks but not the help check.
struct VersionCase {
  const char* name;  // the program's
  const char* path;
};

// GoogleTest finds this overload by argument-dependent lookup and shows a failing case by its
// name.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, PrintsTheProjectVersionAndTheCommit) {
  const VersionCase& c = GetParam();
  const ScratchDirectory dir;
  const ProgramRun run = run_program(std::string("{ '") + c.path + "' --version; }", dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, version_line(c.name) + '\n');
  // The line above compares with version_line, linked into this test; the pattern checks the shape
  // on its own, so a wrong version_line cannot agree with itself. It takes 12 hex digits, with or
  // without -dirty, or the word unknown.
  EXPECT_TRUE(std::regex_match(run.out, std::regex(std::string(c.name) + " " + MOSPP_PROJECT_VERSION_TEXT +
                                                   " \\(commit ([0-9a-f]{12}(-dirty)?|unknown)\\)\n")))
      << run.out;

  // Writes to /dev/full fail with ENOSPC, which is the reason text expected below.
  const ProgramRun full = run_program(std::string("{ '") + c.path + "' --version >/dev/full; }", dir.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, std::string(c.name) + ": cannot write to standard output: No space left on device\n");
}

// Every help text, of the programs and of mospp_generate's families, fits
// 80 columns.
TEST_P(VersionTest, HelpWrapsAt80Columns) {
  const VersionCase& c = GetParam();
  const ScratchDirectory dir;
  std::vector<std::string> commands = {"--help"};
  if (std::string(c.name) == "mospp_generate")
    for (const char* family : {"lot-sizing", "grid", "random", "road"})
      commands.push_back(std::string(family) + " --help");
  for (const std::string& command : commands) {
    const ProgramRun run = run_program(std::string("{ '") + c.path + "' " + command + "; }", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Without this floor an empty help text would pass, since the loop below would have no line to
    // check.
    EXPECT_GT(run.out.size(), 100u);
    std::istringstream lines(run.out);
    // getline drops the newline, so a line of exactly 80 bytes passes and one of 81 fails.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << command << ": " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionTest,
                         testing::Values(VersionCase{"mospp_benchmark", MOSPP_BENCHMARK_PROGRAM},
                                         VersionCase{"mospp_generate", MOSPP_GENERATE_PROGRAM},
                                         VersionCase{"mospp_solve", MOSPP_SOLVE_PROGRAM},
                                         VersionCase{"mospp_sweep", MOSPP_SWEEP_PROGRAM},
                                         VersionCase{"mospp_convert", MOSPP_CONVERT_PROGRAM},
                                         VersionCase{"mospp_compare", MOSPP_COMPARE_PROGRAM},
                                         VersionCase{"mospp_exact_bench", MOSPP_EXACT_BENCH_PROGRAM},
                                         VersionCase{"mospp_orders", MOSPP_ORDERS_PROGRAM}),
                         CaseName());

#ifdef MOSPP_MICROBENCH_PROGRAM
// The micro-benchmark's own --version, before Google Benchmark reads the
// command line (its --help is Google Benchmark's).
TEST(MicrobenchVersionTest, PrintsTheVersionWithoutRunningTheCases) {
  const ScratchDirectory dir;
  const ProgramRun run = run_program(std::string("{ '") + MOSPP_MICROBENCH_PROGRAM + "' --version; }", dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, version_line("mospp_microbench") + '\n');
  // The redirection stands inside the braces, so it applies to the program itself.
  const ProgramRun full =
      run_program(std::string("{ '") + MOSPP_MICROBENCH_PROGRAM + "' --version >/dev/full; }", dir.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "mospp_microbench: cannot write to standard output: No space left on device\n");
}
#endif

}  // namespace

}  // namespace mospp
