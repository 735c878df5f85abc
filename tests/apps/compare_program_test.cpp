// End-to-end runs of mospp_compare: its command line, what it reads, and
// standard output that cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// Runs the built program through a shell in a scratch directory and checks its exit status,
// standard output and standard error. Most cases are rows of one table, which a single
// parameterized test turns into commands; a row lists fragments that must appear in order, so the
// figures printed between them are left open. A separate test starts the program without an
// instance and pins the exact arc and offer counts of the default one.
const std::string program = MOSPP_COMPARE_PROGRAM;

struct CompareCase {
  const char* name;
  // Pasted unquoted into the command, so the shell splits it: "--runs 1 tiny.dat" arrives as three
  // arguments.
  const char* args;  // redirections included
  int status;
  std::vector<std::string> out;  // parts of standard output, in order; empty: nothing
  std::vector<std::string> err;  // parts of standard error, in order; empty: nothing
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of CompareCase;
// failures then show the row's name instead of its raw bytes.
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class CompareProgramTest : public testing::TestWithParam<CompareCase> {
 protected:
  // GoogleTest builds a new fixture for each row, so every case starts with its own copies of both
  // graphs.
  CompareProgramTest() {
    write_file(dir_.path() / "tiny.dat", "4 tiny\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n");
    write_file(dir_.path() / "lost.dat", "4\n1 2 1 1\n2 4 1 1 1 3 2 0.5\n3 4 0.5 1 1 4 5 0.1\n");
  }
  ScratchDirectory dir_;
};

void expect_parts(const std::string& text, const std::vector<std::string>& parts, const char* stream) {
  // An empty list demands a silent stream; the loop below then has nothing to check.
  if (parts.empty()) {
    EXPECT_EQ(text, "") << stream;
  }
  std::size_t from = 0;
  for (const std::string& part : parts) {
    // Searching from the end of the previous match enforces order and forbids overlap: in "library
    // 7 offers " the part "library " uses up the first space, and " offers " has to match at the
    // second.
    const std::size_t at = text.find(part, from);
    EXPECT_NE(at, std::string::npos) << stream << ": '" << part << "' in:\n" << text;
    // After a miss the position stays put, so later parts are still looked for; adding to npos
    // would wrap around to a small offset.
    if (at != std::string::npos) from = at + part.size();
  }
}

TEST_P(CompareProgramTest, StatusOutputAndMessages) {
  const CompareCase& c = GetParam();
  // The braces let a case send standard output elsewhere than the capture.
  const ProgramRun run = run_program("{ '" + program + "' " + c.args + "; }", dir_.path());
  EXPECT_EQ(run.status, c.status) << run.err;
  // A row that redirects to /dev/full leaves the capture empty, which is why its list of output
  // parts is empty too.
  expect_parts(run.out, c.out, "standard output");
  expect_parts(run.err, c.err, "standard error");
}

// The leading newline makes the usage start a line of its own, after the error message.
const std::string usage = "\nUsage: mospp_compare [INSTANCE] [--runs N] [--quiet]\n";
// Fits only rows with --runs 1, since the heading says "1 run each"; the two-run row spells out
// its own.
const std::vector<std::string> one_run = {
    "sweep: limits 50..1, 1 run each, a fresh copy of the graph per run\nlibrary ", " offers ", "\nmodel ",
    "\nspeed-up "};

// Usage errors expect status 2, a missing file or unwritable output 1. The lost_records row also
// shows that --quiet does not silence warnings.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareProgramTest,
    testing::Values(
        CompareCase{"runs_then_instance",
                    "--runs 1 tiny.dat",
                    0,
                    one_run,
                    {"mospp_compare: read 4 vertices and 5 arcs from tiny.dat\n"}},
        CompareCase{"runs_with_equals", "--runs=1 tiny.dat --quiet", 0, one_run, {}},
        CompareCase{"instance_first", "tiny.dat -q --runs 2", 0, {"sweep: limits 50..1, 2 runs each"}, {}},
        CompareCase{"lost_records",
                    "lost.dat --runs 1 --quiet",
                    0,
                    one_run,
                    {"mospp_compare: warning: lost.dat:3: the rest of the line holds another record, which is "
                     "skipped (one record a line, none on the count line); 2 such lines in all\n"}},
        CompareCase{
            "help",
            "--help",
            0,
            {"Usage: mospp_compare", "INSTANCE", "input/DLP_210.dat", "--runs", "length * |to - from|", "Exit status:"},
            {}},
        CompareCase{
            "runs_zero", "--runs 0 tiny.dat", 2, {}, {"mospp_compare: --runs: 0 is not in 1..2147483647", usage}},
        CompareCase{
            "runs_negative", "tiny.dat --runs -3", 2, {}, {"mospp_compare: --runs: -3 is not in 1..2147483647", usage}},
        CompareCase{"runs_not_a_number",
                    "--runs x",
                    2,
                    {},
                    {"mospp_compare: --runs: 'x' is not an integer in 1..2147483647", usage}},
        CompareCase{"runs_without_value", "tiny.dat --runs", 2, {}, {"mospp_compare: --runs", usage}},
        CompareCase{"unknown_flag", "--bogus tiny.dat", 2, {}, {"mospp_compare: ", "--bogus", usage}},
        CompareCase{"two_instances", "tiny.dat lost.dat", 2, {}, {"mospp_compare: ", "lost.dat", usage}},
        CompareCase{"missing_instance",
                    "missing.dat",
                    1,
                    {},
                    {"mospp_compare: cannot open 'missing.dat': No such file or directory\n"}},
        CompareCase{"unwritable_output",
                    "tiny.dat --runs 1 -q >/dev/full",
                    1,
                    {},
                    {"mospp_compare: cannot write to standard output: No space left on device\n"}},
        CompareCase{"unwritable_help",
                    "--help >/dev/full",
                    1,
                    {},
                    {"mospp_compare: cannot write to standard output: No space left on device\n"}}),
    CaseName());

// The help names the default instance relative to the source tree, not by the
// path it has on the machine that built the program; without INSTANCE the
// program still reads that copy, from any directory.
TEST(CompareDefaultInstanceTest, HelpNamesNoBuildPathAndTheDefaultIsStillRead) {
  // Left empty, so the default instance cannot be picked up from the working directory.
  ScratchDirectory dir;
  const ProgramRun help = run_program("'" + program + "' --help", dir.path());
  EXPECT_EQ(help.status, 0) << help.err;
  // The help is wrapped at 80 columns: its words with single spaces.
  std::string words;
  // Whitespace is kept only after a non-space character, and a newline becomes a space: "the\n
  // source" turns into "the source", so a phrase broken by wrapping can still be found.
  for (const char c : help.out)
    if (!(c == ' ' || c == '\n') || (!words.empty() && words.back() != ' ')) words += c == '\n' ? ' ' : c;
  EXPECT_NE(words.find("input/DLP_210.dat of the source tree"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find(MOSPP_SOURCE_DIR), std::string::npos) << help.out;

  const ProgramRun run = run_program("'" + program + "' --runs 1", dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("library ", 0), std::string::npos) << run.out;
  // The leading space keeps a longer number from matching, such as 17054156. The count belongs to
  // this instance's data and changes with it.
  EXPECT_NE(run.out.find(" 7054156 offers"), std::string::npos) << run.out;
  // Compared whole, so the path proves which copy was read and any extra message fails the test.
  EXPECT_EQ(run.err, "mospp_compare: read 210 vertices and 5835 arcs from " + std::string(MOSPP_SOURCE_DIR) +
                         "/input/DLP_210.dat\n");
}

}  // namespace

}  // namespace mospp
