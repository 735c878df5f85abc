// Bad input that the tools reject and that no other test covers: a vertex
// count beyond the machine's memory, exhausted memory, and standard output
// that cannot be written. The other rows of the README's table are tested in
// instance_test.cpp, dimacs_test.cpp, tools_test.cpp, generator_test.cpp and
// benchmark_program_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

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

class BadInputTest : public testing::TestWithParam<BadInputCase> {
 protected:
  BadInputTest() {
    write_file(dir_.path() / "tiny.dat", "4 tiny\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n");
    write_file(dir_.path() / "huge.dat", "2147483647\n1 2 1 1\n");
    write_file(dir_.path() / "big.dat", "100000000\n1 2 1 1\n");
    write_file(dir_.path() / "huge.gr", "p sp 2147483647 1\na 1 2 1\n");
    write_file(dir_.path() / "big.gr", "p sp 100000000 1\na 1 2 1\n");
  }
  ScratchDirectory dir_;
};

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
        BadInputCase{"unwritable_output_solve", "solve", "tiny.dat >/dev/full", "", false,
                     "mospp_solve: cannot write to standard output\n"},
        BadInputCase{"unwritable_output_sweep", "sweep", "tiny.dat --limits 2 --runs 1 --quiet >/dev/full", "", false,
                     "mospp_sweep: cannot write to standard output\n"}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

}  // namespace
