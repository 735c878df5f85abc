// Warnings of many searches come as one line per run: the count of each
// kind and the first of them; a single warning stands as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/options/generator_arguments.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

#include <mospp/generate.h>

namespace mospp {

namespace {

// Runs the solve and sweep programs on small inputs that provoke warnings and checks that standard
// error holds exactly one line with the expected start. The fixture writes the instances and query
// files into a scratch directory, and the table of cases names them by relative path. Counting
// newlines catches a program that prints one warning per search, while the prefix comparison
// checks the count and the first warning.
std::size_t lines_of(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class WarningsTest : public testing::Test {
 protected:
  WarningsTest() {
    write_file(dir_.path() / "tiny.dat", tiny_instance);
    // 4 cannot be left: every query from it is unreachable.
    write_file(dir_.path() / "many.queries", "4 1\n4 2\n1 4\n4 3\n");
    write_file(dir_.path() / "one.queries", "1 4\n4 1\n");
    // 150 x 150 gives 22500 vertices, so the queries in far.queries run between the lowest and the
    // highest vertex numbers.
    const ParsedArguments parsed = parse_arguments({"grid", "--width", "150", "--height", "150"});
    // EXPECT rather than ASSERT, because ASSERT returns from the function and does not compile in
    // a constructor.
    EXPECT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "grid.dat", instance_text(parsed.options));
    write_file(dir_.path() / "far.queries", "1 22500\n2 22499\n3 22498\n");
  }
  ProgramRun run(const std::string& program, const std::string& args) const {
    return run_program("{ '" + program + "' " + args + "; }", dir_.path());
  }
  ScratchDirectory dir_;
};

// Unreachable destinations leave the status at 0, a time limit makes it 3. The sweep over
// many.queries has two limits but still expects 3 destinations, one per query from vertex 4,
// whereas stopped searches count per limit: 3 queries x 2 limits = 6.
TEST_F(WarningsTest, OneLinePerRun) {
  const struct {
    std::string program, args;
    int status;
    // Only the start of standard error: texts that break off at "after " leave the rest of the
    // line unchecked.
    std::string err;
  } cases[] = {
      {MOSPP_SOLVE_PROGRAM, "tiny.dat --queries many.queries --threads 2 -q", 0,
       "mospp_solve: warning: 3 destinations cannot be reached; the first: query 1 (line 1): vertex 1 cannot be "
       "reached from vertex 4; there is no solution\n"},
      {MOSPP_SOLVE_PROGRAM, "tiny.dat --queries one.queries -q", 0,
       "mospp_solve: warning: query 2 (line 2): vertex 1 cannot be reached from vertex 4; there is no solution\n"},
      {MOSPP_SWEEP_PROGRAM, "tiny.dat --queries many.queries --limits 2,1 --runs 1 -q", 0,
       "mospp_sweep: warning: 3 destinations cannot be reached; the first: query 1 (line 1): vertex 1 cannot be "
       "reached from vertex 4; the quality columns stay empty\n"},
      {MOSPP_SWEEP_PROGRAM, "grid.dat --limits 50,40,30 --runs 1 --time-limit 0.001 -q", 3,
       "mospp_sweep: warning: 3 searches stopped at the time limit of 0.001 s; the first: with max_size 50 the "
       "search stopped at the time limit of 0.001 s after "},
      {MOSPP_SWEEP_PROGRAM,
       "grid.dat --queries far.queries --limits 50,40 --order index --runs 1 --time-limit 0.001 --threads 3 -q", 3,
       "mospp_sweep: warning: 6 searches stopped at the time limit of 0.001 s; the first: query 1: with max_size 50, "
       "rule geometric, order index the search stopped at the time limit of 0.001 s; its row holds what the "
       "destination held then\n"},
      {MOSPP_SOLVE_PROGRAM, "grid.dat --queries far.queries --max-size -1 --time-limit 0.001 -q", 3,
       "mospp_solve: warning: 3 searches stopped at the time limit of 0.001 s; the first: query 1 (line 1): the "
       "search stopped at the time limit of 0.001 s after "},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run(c.program, c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    // Together with a prefix that ends in a newline, this fixes the number of lines at that one.
    EXPECT_EQ(lines_of(r.err), 1u) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
  }
}

}  // namespace

}  // namespace mospp
