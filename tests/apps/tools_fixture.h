// What the end-to-end runs of mospp_solve and mospp_sweep on small instances
// share: the fixture with its instances, the table of outcomes and the
// reading of what the programs write. The tests of one suite sit in several
// files (solve_test.cpp, sweep_test.cpp, solve_and_sweep_test.cpp,
// make_plots_test.cpp) and GoogleTest wants one fixture class for a suite,
// so nothing here is in an unnamed namespace.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include "support/program_runner.h"

namespace mospp {

inline const std::string solve_program = MOSPP_SOLVE_PROGRAM;
inline const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

class ToolsTest : public testing::Test {
 protected:
  ToolsTest();
  // The braces let `args` redirect standard input and output.
  // The run with the comment lines that open the CSV (the record of the
  // run, which RecordTest checks) taken off, so that `out` is the data.
  ProgramRun solve(const std::string& args) const;
  ProgramRun solve_raw(const std::string& args) const;
  ProgramRun sweep(const std::string& args) const;
  // grid.dat: a 150 x 150 grid whose search without a limit takes seconds,
  // and under the limit 50 a tenth of that, for the time limit and the
  // progress display.
  void write_long_grid() const;
  // `file`: the instance that mospp_generate writes for `args`.
  void write_generated(const std::string& file, const std::vector<std::string>& args) const;

  ScratchDirectory dir_;
};

// The columns of a sweep's CSV row.
inline constexpr std::size_t sweep_columns = 23;

// A sweep's CSV without the columns of the spread of its calls and of its
// record (cpu_seconds_median .. commit, before the instance), so that a row
// reads as max_size,...,from,to,instance.
std::string without_spread_and_record(const std::string& text);

// mospp_solve's CSV as a solution set: labels and 0-based routes.
SolutionSet solutions_of_csv(const std::string& text);

// The output without its timings, which differ from run to run.
std::string untimed(const std::string& text);

// Results that need a word: what each program prints, says and returns.
struct OutcomeCase {
  const char* name;
  bool sweep;
  const char* args;
  int status;
  const char* out;  // a part of standard output
  const char* err;  // a part of standard error; "" for none at all
};

inline void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class ToolOutcomeTest : public ToolsTest, public testing::WithParamInterface<OutcomeCase> {};

}  // namespace mospp
