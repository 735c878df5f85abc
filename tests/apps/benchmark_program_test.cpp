// End-to-end runs of mospp_benchmark from a scratch directory: the report's
// form, its help, and what it says about the instance. Its failures are in
// exit_status_test.cpp.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string program = MOSPP_BENCHMARK_PROGRAM;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the benchmark from src/ of a scratch directory whose
// input/DLP_210.dat holds `instance` (no file when it has no value), with
// `prefix` before the command and `args` after it. Every "{cwd}" in
// `expected` becomes the directory it was started in.
ProgramRun run_benchmark(const std::optional<std::string>& instance, const std::string& prefix = "",
                         const std::string& args = "", std::vector<std::string>* expected = nullptr) {
  const ScratchDirectory dir;
  if (instance) write_file(dir.path() / "input" / "DLP_210.dat", *instance);
  const std::filesystem::path src = dir.path() / "src";
  std::filesystem::create_directories(src);
  if (expected != nullptr)
    for (std::string& text : *expected)
      for (std::size_t at; (at = text.find("{cwd}")) != std::string::npos;)
        text.replace(at, 5, std::filesystem::canonical(src).string());
  // The braces let a case send standard output elsewhere than the capture.
  return run_program(prefix + "{ '" + program + "' " + args + "; }", src);
}

// The 51 lines of the report: the header, then "limit, seconds" with six
// decimals for the limits 50 down to 1.
void expect_report(const std::string& out) {
  ASSERT_FALSE(out.empty());
  ASSERT_EQ(out.back(), '\n');
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "max_number_of_label, time");
  for (int k = 1; k <= 50; ++k) {
    const std::string& line = lines[static_cast<std::size_t>(k)];
    const std::string prefix = std::to_string(51 - k) + ", ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string time = line.substr(prefix.size());
    const std::size_t point = time.find('.');
    ASSERT_NE(point, std::string::npos) << line;
    EXPECT_EQ(time.size() - point - 1, 6u) << line;
    EXPECT_EQ(time.find_first_not_of("0123456789."), std::string::npos) << line;
  }
}

TEST(BenchmarkProgramTest, ReportsEveryLimitOnTheInstance) {
  const ProgramRun run = run_benchmark(tiny_instance);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  expect_report(run.out);
}

// The row missing_instance of exit_status_test.cpp, with the directory the
// message names.
TEST(BenchmarkProgramTest, MissingInstanceNamesWhereItLooked) {
  std::vector<std::string> expected = {
      "mospp_benchmark: cannot open '../input/DLP_210.dat': No such file or directory (looked from {cwd}; start "
      "mospp_benchmark in a directory beside input/, such as src/)\n"};
  const ProgramRun run = run_benchmark(std::nullopt, "", "", &expected);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Unable to open file\n");
  EXPECT_EQ(run.err, expected[0]);
}

// What the benchmark says about the instance it read.
struct BenchmarkCase {
  const char* name;
  std::optional<std::string> instance;  // none: no file
  const char* args;                     // after the program, redirections included
  int status;
  const char* out;               // all of standard output; nullptr: the 51-line report
  std::vector<std::string> err;  // parts of standard error, in order; empty: nothing
};

void PrintTo(const BenchmarkCase& c, std::ostream* os) { *os << c.name; }

class BenchmarkCaseTest : public testing::TestWithParam<BenchmarkCase> {};

TEST_P(BenchmarkCaseTest, StatusOutputAndMessages) {
  const BenchmarkCase& c = GetParam();
  std::vector<std::string> expected = c.err;
  const ProgramRun run = run_benchmark(c.instance, "", c.args, &expected);
  EXPECT_EQ(run.status, c.status) << run.err;
  if (c.out == nullptr)
    expect_report(run.out);
  else
    EXPECT_EQ(run.out, c.out);
  if (expected.empty()) {
    EXPECT_EQ(run.err, "");
  }
  std::size_t from = 0;
  for (const std::string& part : expected) {
    const std::size_t at = run.err.find(part, from);
    EXPECT_NE(at, std::string::npos) << "'" << part << "' in: " << run.err;
    if (at != std::string::npos) from = at + part.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BenchmarkCaseTest,
    testing::Values(
        BenchmarkCase{"lost_records",
                      "4 1 2 1 1\n1 2 1 1 2 4 1 1\n2 4 1 1\n1 3 2 0.5 3 4 0.5 1\n3 4 0.5 1\n",
                      "",
                      0,
                      nullptr,
                      {"mospp_benchmark: warning: ../input/DLP_210.dat:1: the rest of the line holds another "
                       "record, which is skipped (one record a line, none on the count line); 3 such lines in "
                       "all\n"}},
        BenchmarkCase{"mac_line_ends", "4 tiny\r1 2 1 1\r2 4 1 1\r1 3 2 0.5\r3 4 0.5 1\r", "", 0, nullptr, {}},
        BenchmarkCase{"mac_line_ends_error",
                      "3\r1 2 1 1\r2 5 1 1\r",
                      "",
                      1,
                      "",
                      {"mospp_benchmark: ../input/DLP_210.dat:3: vertex number '5' in the field 'to' is outside "
                       "1..3\n"}}),
    CaseName());

TEST(BenchmarkProgramTest, HelpSaysWhatItReadsAndWrites) {
  for (const char* flag : {"--help", "-h"}) {
    const ProgramRun run = run_benchmark(std::nullopt, "", flag);
    EXPECT_EQ(run.status, 0) << flag;
    EXPECT_EQ(run.err, "") << flag;
    for (const char* part : {"Usage: mospp_benchmark", "Reads ../input/DLP_210.dat", "beside input/, such as src/",
                             "51 lines", "length * |to - from|", "Exit status:"})
      EXPECT_NE(run.out.find(part), std::string::npos) << flag << ": " << part << " in\n" << run.out;
  }
}

}  // namespace

}  // namespace mospp
