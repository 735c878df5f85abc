// Bad input that the tools reject and that no other test covers: a vertex
// count beyond the machine's memory, exhausted memory, and standard output
// that cannot be written. The other rows of the README's table are tested in
// instance_test.cpp, dimacs_test.cpp, tools_test.cpp, generator_test.cpp and
// benchmark_program_test.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <streambuf>
#include <string>

#include "dimacs.h"
#include "instance.h"
#include "program_runner.h"
#include "reader_text.h"

namespace {

const std::string solve_program = MOSPP_SOLVE_PROGRAM;
const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

struct BadInputCase {
  const char* name;
  const char* program;  // "solve" or "sweep"
  const char* args;
  const char* prefix;   // a shell prefix, such as a memory limit
  bool needs_real_allocator;  // AddressSanitizer ends the process on a failed allocation
  const char* message;  // start of standard error
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class ToolFiles : public testing::Test {
 protected:
  ToolFiles() {
    write_file(dir_.path() / "tiny.dat", "4 tiny\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n");
    write_file(dir_.path() / "huge.dat", "2147483647\n1 2 1 1\n");
    write_file(dir_.path() / "big.dat", "100000000\n1 2 1 1\n");
    write_file(dir_.path() / "huge.gr", "p sp 2147483647 1\na 1 2 1\n");
    write_file(dir_.path() / "big.gr", "p sp 100000000 1\na 1 2 1\n");
  }
  ScratchDirectory dir_;
};

class BadInputTest : public ToolFiles, public testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, ClearMessageAndStatus1) {
  const BadInputCase& c = GetParam();
#ifdef __SANITIZE_ADDRESS__
  if (c.needs_real_allocator) GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation";
#endif
  const std::string program = std::string(c.program) == "solve" ? solve_program : sweep_program;
  // The braces let a case send standard output elsewhere than the capture.
  const ProgramRun run = run_program(std::string(c.prefix) + "{ '" + program + "' " + c.args + "; }", dir_.path());
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
  EXPECT_EQ(run.err.find("Usage:"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Machine, BadInputTest,
    testing::Values(
        BadInputCase{"vertex_count_beyond_memory_solve", "solve", "huge.dat", "", false,
                     "mospp_solve: huge.dat:1: the vertex count '2147483647' needs about "},
        BadInputCase{"vertex_count_beyond_memory_sweep", "sweep", "huge.dat --runs 1", "", false,
                     "mospp_sweep: huge.dat:1: the vertex count '2147483647' needs about "},
        BadInputCase{"dimacs_vertex_count_beyond_memory", "solve", "--dimacs huge.gr huge.gr", "", false,
                     "mospp_solve: huge.gr:1: the vertex count '2147483647' needs about "},
        // A limit on the address space makes the allocations fail.
        BadInputCase{"out_of_memory_solve", "solve", "big.dat", "ulimit -v 600000 && ", true,
                     "mospp_solve: out of memory"},
        BadInputCase{"out_of_memory_sweep", "sweep", "big.dat --limits 1 --runs 1 --quiet", "ulimit -v 600000 && ",
                     true, "mospp_sweep: out of memory"},
        BadInputCase{"out_of_memory_dimacs", "solve", "--dimacs big.gr big.gr", "ulimit -v 600000 && ", true,
                     "mospp_solve: out of memory"},
        BadInputCase{"instance_is_a_directory", "solve", "sub", "mkdir -p sub && ", false,
                     "mospp_solve: cannot open 'sub': Is a directory\n"},
        BadInputCase{"dimacs_file_is_a_directory", "sweep", "--dimacs huge.gr sub", "mkdir -p sub && ", false,
                     "mospp_sweep: cannot open 'sub': Is a directory\n"},
        BadInputCase{"unwritable_output_solve", "solve", "tiny.dat --quiet >/dev/full", "", false,
                     "mospp_solve: cannot write to standard output\n"},
        BadInputCase{"unwritable_output_sweep", "sweep", "tiny.dat --limits 2 --runs 1 --quiet >/dev/full", "", false,
                     "mospp_sweep: cannot write to standard output\n"}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

// A vertex count whose successor maps alone would fit into the memory
// available, but not with what the search needs per vertex, is refused
// before anything is allocated.
TEST_F(ToolFiles, VertexCountWhoseSearchWouldNotFitIsRefusedAtOnce) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit below allows";
#endif
  const AvailableMemory memory = available_memory();
  const std::uint64_t count = memory.bytes / (sizeof(Graph::value_type) + 4);
  if (memory.bytes == 0 || count > INT_MAX) GTEST_SKIP() << "more memory than 2^31 - 1 vertices need";
  ASSERT_GT(count * vertex_bytes_for_flat_reading(), memory.bytes + memory.bytes / 4);
  write_file(dir_.path() / "large.dat", std::to_string(count) + "\n1 2 1 1\n");
  // Should the check let it pass, the limit on the address space ends the
  // run soon instead of letting it take the machine's memory.
  const ProgramRun run = run_program("ulimit -v 4000000 && '" + solve_program + "' large.dat", dir_.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("mospp_solve: large.dat:1: the vertex count '" + std::to_string(count) + "' needs about ", 0), 0u)
      << run.err;
  EXPECT_NE(run.err.find(" of memory to be read and searched ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("more than is available ("), std::string::npos) << run.err;
}

// Usage errors of the tools that tools_test.cpp does not list: status 2
// and the usage line.
struct UsageCase {
  const char* name;
  const char* args;
  const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class ToolUsageTest : public ToolFiles, public testing::WithParamInterface<UsageCase> {};

TEST_P(ToolUsageTest, Status2AndUsageLine) {
  const ProgramRun run = run_program("'" + solve_program + "' " + GetParam().args, dir_.path());
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(GetParam().message, 0), 0u) << run.err;
  EXPECT_NE(run.err.find("\nUsage: mospp_solve "), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Usage, ToolUsageTest,
    testing::Values(UsageCase{"max_size_not_an_integer", "tiny.dat --max-size abc",
                              "mospp_solve: --max-size: 'abc' is not an integer in -2147483648..2147483647\n"},
                    UsageCase{"dimacs_one_file", "--dimacs huge.gr", "mospp_solve: --dimacs"},
                    UsageCase{"origin_outside", "tiny.dat --from 9 --quiet", "mospp_solve: --from 9 is not a vertex"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(ReaderMessageTest, UnprintableBytesAreShownAsHex) {
  std::istringstream in(std::string("3\n1 2 1 1\n\x01\x7f\xff 2 3 4\n", 20));
  try {
    read_instance(in, "t.dat");
    FAIL() << "accepted";
  } catch (const InstanceError& e) {
    EXPECT_STREQ(e.what(), "t.dat:3: the field 'from' is not an integer: '\\x01\\x7f\\xff'");
  }
}

// A stream whose reading fails, as on an I/O error: the stream buffer throws,
// and the stream sets its bad bit.
class FailingBuffer : public std::streambuf {
 protected:
  int_type underflow() override { throw std::ios_base::failure("device error"); }
};

TEST(ReaderMessageTest, ReadErrorIsReported) {
  FailingBuffer buffer;
  std::istream in(&buffer);
  try {
    read_instance(in, "t.dat");
    FAIL() << "accepted";
  } catch (const InstanceError& e) {
    EXPECT_STREQ(e.what(), "t.dat:1: read error");
  }
}

// DIMACS content that dimacs_test.cpp does not list.
TEST(DimacsBadContentTest, SaysWhereAndWhy) {
  const std::string good = "p sp 3 2\na 1 2 1\na 2 3 1\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"p sp 3 2\np sp 3 2\n", "d.gr:2: a second problem line (the first is line 1)"},
      {"p sp 3\n", "d.gr:1: the problem line must read 'p sp N M'"},
      {"p sp 0 2\n", "d.gr:1: the vertex count '0' is not an integer in 1..2147483647"},
      {"p sp 3 -2\n", "d.gr:1: the arc count '-2' is not a non-negative integer"},
      {"p sp 3 2\na 1 2 1e39\na 2 3 1\n", "d.gr:2: the weight '1e39' is too large for a 32-bit float"},
      {"p sp 3 2\na 1 2\na 2 3 1\n", "d.gr:2: an arc line must read 'a U V W'"},
      {"p sp 3 2\na 1 2 nan\na 2 3 1\n", "d.gr:2: the weight 'nan' is not a number"},
  };
  for (const auto& [text, message] : cases) {
    std::istringstream first(text), second(good);
    try {
      read_dimacs_pair(first, "d.gr", second, "t.gr");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InstanceError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

}  // namespace
