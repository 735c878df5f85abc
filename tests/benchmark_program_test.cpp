// An end-to-end run of mospp_benchmark from a scratch directory: the
// report's form. Its failures are in exit_status_test.cpp.
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.h"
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
// input/DLP_210.dat holds `instance`.
ProgramRun run_benchmark(const std::string& instance) {
  const ScratchDirectory dir;
  write_file(dir.path() / "input" / "DLP_210.dat", instance);
  std::filesystem::create_directories(dir.path() / "src");
  return run_program("'" + program + "'", dir.path() / "src");
}

TEST(BenchmarkProgramTest, ReportsEveryLimitOnTheInstance) {
  const ProgramRun run = run_benchmark(tiny_instance);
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

}  // namespace
