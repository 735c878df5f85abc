// End-to-end runs of mospp_benchmark from a scratch directory.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "program_runner.h"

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
// `prefix` before the command.
ProgramRun run_benchmark(const std::optional<std::string>& instance, const std::string& prefix = "") {
  const ScratchDirectory dir;
  if (instance) write_file(dir.path() / "input" / "DLP_210.dat", *instance);
  std::filesystem::create_directories(dir.path() / "src");
  return run_program(prefix + "'" + program + "'", dir.path() / "src");
}

TEST(BenchmarkProgramTest, ReportsEveryLimitOnTheInstance) {
  const ProgramRun run = run_benchmark("4 tiny\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.out.back(), '\n');
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "max_number_of_label, time");
  for (int k = 1; k <= 50; ++k) {
    // "limit, seconds" with six decimals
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

TEST(BenchmarkProgramTest, MissingInstanceFailsHonestly) {
  const ProgramRun run = run_benchmark(std::nullopt);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Unable to open file\n");
  EXPECT_EQ(run.err, "mospp_benchmark: cannot open '../input/DLP_210.dat': No such file or directory\n");
}

TEST(BenchmarkProgramTest, BadInstanceWritesNothingToStdout) {
  const ProgramRun run = run_benchmark("3\n1 2 1 1\n2 5 1 1\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "mospp_benchmark: ../input/DLP_210.dat:3: vertex number '5' in the field 'to' is outside 1..3\n");
}

TEST(BenchmarkProgramTest, VertexCountBeyondTheMachineIsAClearError) {
  const ProgramRun run = run_benchmark("2147483647\n1 2 1 1\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("mospp_benchmark: ../input/DLP_210.dat:1: the vertex count '2147483647' needs about ", 0), 0u)
      << run.err;
}

TEST(BenchmarkProgramTest, ExhaustedMemoryIsAClearError) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation";
#endif
  // A limit on the address space makes the allocation fail.
  const ProgramRun run = run_benchmark("100000000\n1 2 1 1\n", "ulimit -v 1000000 && ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "mospp_benchmark: out of memory\n");
}

}  // namespace
