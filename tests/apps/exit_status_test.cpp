// How every program fails, in one table: for each program and each way to
// fail, the exit status, all of standard output (empty but for the
// benchmark's "Unable to open file"), how standard error begins or a part of
// it, and the usage lines exactly when the status is 2.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include <mospp/mospp.h>
#include "cli/common/exit_status.h"
#include "formats/reader_text.h"
#include "support/case_name.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

#ifndef MOSPP_GENERATE_PROGRAM
// An empty path stands for a program the build does not provide: path_of then returns an empty
// string and the tests that need the program skip instead of failing. MOSPP_BENCHMARK_PROGRAM has
// no such fallback here, so it has to be defined before this point or path_of does not compile.
#define MOSPP_GENERATE_PROGRAM ""
#endif
#ifndef MOSPP_SOLVE_PROGRAM
// Besides the table's cases for the solver, VertexCountCheckTest skips too when this is empty.
#define MOSPP_SOLVE_PROGRAM ""
#endif
#ifndef MOSPP_SWEEP_PROGRAM
#define MOSPP_SWEEP_PROGRAM ""
#endif

namespace mospp {

namespace {

// The value picks the executable, the usage text to look for and the files laid out before the
// run. A new enumerator therefore needs a case in path_of and in usage_of, and a decision in the
// test body about which files it gets.
enum class Program { benchmark, generate, solve, sweep };

// One row of the table: a command line, the surroundings it runs in and what must come of it. The
// rows use designated initializers, which have to follow the order of the fields here, so moving a
// field breaks the rows that name it. The fields up to `err` have no default and need a value in
// each row, since a null `err` cannot be compared; the later ones may be left out.
struct ExitCase {
  const char* name;
  Program program;
  // The text goes into a shell command unquoted, so the shell splits it into words and carries out
  // redirections such as "- <bad.dat" or "--help >/dev/full". An argument with spaces or special
  // characters would need its own quotes.
  const char* args;  // after the program's name; may redirect standard output
  int status;
  // With whole_err unset only the beginning is compared, which lets a row stop before text that
  // varies, such as the usage lines, an amount of memory or the path of the scratch directory.
  const char* err;            // how standard error begins
  // The default, an empty string, is found at the start of any text, so a row without this field
  // passes that check.
  const char* err_part = "";  // a part of standard error
  // Set it where nothing may follow the message, for instance to show that a failed write is
  // reported once and without usage lines.
  bool whole_err = false;     // `err` is all of standard error
  // It is placed before the braces around the program and so has to end in "&& ": "ulimit -v
  // 600000 && " lowers the limit in the shell, and the program started from it inherits the limit.
  // Should the prefix itself fail, the program does not run and the row fails on its status.
  const char* prefix = "";    // a shell prefix, such as a memory limit
  // The benchmark's ../input/DLP_210.dat; none when null.
  const char* benchmark_instance = nullptr;
  // This is compared in full, unlike standard error, so stray output of a failing program is
  // caught. Where `args` redirects standard output to /dev/full, the capture gets nothing and the
  // default applies.
  const char* out = "";  // all of standard output
  // AddressSanitizer ends the process on a failed allocation.
  bool needs_real_allocator = false;
};

// GoogleTest finds this overload through the namespace of ExitCase and uses it to print the
// parameter of a failed test; without it the message would show the raw bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

// The result is empty for a program that was not built, so a caller has to test it before making a
// command of it.
std::string path_of(Program program) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point at
  // this switch when one is added; the return after it serves values that no case names.
  switch (program) {
    case Program::benchmark:
      return MOSPP_BENCHMARK_PROGRAM;
    case Program::generate:
      return MOSPP_GENERATE_PROGRAM;
    case Program::solve:
      return MOSPP_SOLVE_PROGRAM;
    case Program::sweep:
      return MOSPP_SWEEP_PROGRAM;
  }
  // A program missing from the switch would end up here, and its rows would be skipped as if it
  // were not built.
  return "";
}

// What follows the message of a wrong command line.
std::string usage_of(Program program) {
  // The texts start with a line break, so they match only where the usage begins a line of its own
  // after the message. The benchmark's usage line is given in full; for the other programs the
  // text ends after the name, which leaves their lists of options free to change.
  switch (program) {
    case Program::benchmark:
      return "\nUsage: mospp_benchmark [--help | --version]\n";
    case Program::generate:
      return "\nUsage: mospp_generate ";
    case Program::solve:
      return "\nUsage: mospp_solve ";
    case Program::sweep:
      return "\nUsage: mospp_sweep ";
  }
  // An empty string is found in any output, so a program without a case above would seem to print
  // its usage each time, and its rows with status 1 would fail.
  return "";
}

// The files the tools' cases read.
void write_tool_files(const std::filesystem::path& dir) {
  // This is the valid graph, with vertices 1..4 as the expected messages show. Rows that use it
  // can fail only through their options, their front file or their output.
  write_file(dir / "tiny.dat", tiny_instance);
  write_file(dir / "bad.dat", "3\n1 2 1 1\n2 5 1 1\n");
  // The largest count a 32-bit int holds, with a single arc: it is to be refused by the estimate
  // of the memory it needs.
  write_file(dir / "huge.dat", "2147483647\n1 2 1 1\n");
  // This count is meant to pass the memory estimate and fail the next check: one arc touches at
  // most 2 vertices, so 2000000 is far more than the graph can use.
  write_file(dir / "big.dat", "2000000\n1 2 1 1\n");
  // The rows pass this file, and big.gr below, as both halves of the pair, so the two problem
  // lines agree and the vertex count alone is at fault.
  write_file(dir / "huge.gr", "p sp 2147483647 1\na 1 2 1\n");
  write_file(dir / "big.gr", "p sp 2000000 1\na 1 2 1\n");
  // These two halves belong together and declare 5 vertices.
  write_file(dir / "three-d.gr", three_solutions_distance);
  write_file(dir / "three-t.gr", three_solutions_time);
  // It declares 7 vertices, so pairing it with three-d.gr gives the mismatch of the row
  // dimacs_mismatch.
  write_file(dir / "cycle-t.gr", cycling_dimacs(true));
  // Exact fronts of tiny.dat that mospp_sweep --front refuses.
  write_file(dir / "front-empty.csv", "");
  write_file(dir / "front-header.csv", "2,3,1 2 4\n");
  write_file(dir / "front-short.csv", "first,second,path\n2,3,1 2 4\n2.5,2\n");
  // The field '3x' begins with a number; it must be refused as a whole and not read as 3.
  write_file(dir / "front-number.csv", "first,second,path\n2,3x,1 2 4\n");
  write_file(dir / "front-negative.csv", "first,second,path\n-2,3,1 2 4\n");
  // 1e39 is above the largest 32-bit float, about 3.4e38, though a double holds it, so a reader
  // that checked only the double would let it through.
  write_file(dir / "front-float.csv", "first,second,path\n1e39,3,1 2 4\n");
  // There are two spaces between 2 and 4: the numbers of a path are separated by exactly one.
  write_file(dir / "front-path.csv", "first,second,path\n2,3,1 2  4\n");
  // Vertex 9 is well written but outside the 1..4 of tiny.dat, so this error can be found only
  // with the graph's vertex count at hand.
  write_file(dir / "front-vertex.csv", "first,second,path\n2,3,1 9 4\n");
  // A well-formed path that starts at vertex 2, while the row's query runs from 1 to 4: the front
  // belongs to another question.
  write_file(dir / "front-query.csv", "first,second,path\n2,3,2 4\n");
}

// The fixture holds no state. The five tables below supply its parameters, and each row becomes a
// test of its own with its own scratch directory, so rows can run in any order.
class ExitStatusTest : public testing::TestWithParam<ExitCase> {};

// The body decides first whether the row can run here, then lays out the files, runs the command
// once and compares status, output and message. The expectations do not stop at the first
// mismatch, so one run shows each thing that is wrong with a row.
TEST_P(ExitStatusTest, MessageAndStatusAsDocumented) {
  const ExitCase& c = GetParam();
#ifdef __SANITIZE_ADDRESS__
  // Only the flagged rows are left out; the others run under the sanitizer as well. GTEST_SKIP
  // returns from the test, so nothing has been created yet.
  if (c.needs_real_allocator) GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation";
#endif
  const std::string program = path_of(c.program);
  // This has to come before the command is built: an empty path would make the shell run a command
  // named '' and the row would fail for the wrong reason.
  if (program.empty()) GTEST_SKIP() << "the program is not built";
  const ScratchDirectory dir;
  std::filesystem::path where = dir.path();
  if (c.program == Program::benchmark) {
    // The benchmark reads ../input/DLP_210.dat.
    if (c.benchmark_instance != nullptr) write_file(dir.path() / "input" / "DLP_210.dat", c.benchmark_instance);
    where = dir.path() / "src";
    // The program starts in src/, from where ../input/ is the directory beside it. It has to exist
    // before run_program starts there, and it is made even when no instance is written, so that
    // the row about a missing instance fails on the file and not on the working directory.
    std::filesystem::create_directories(where);
  } else if (c.program != Program::generate) {
    // The generator is left out because it reads none of these files and the last check of this
    // test needs its directory empty at the start.
    write_tool_files(dir.path());
  }
  // The braces let a case send standard output elsewhere than the capture.
  const ProgramRun run = run_program(std::string(c.prefix) + "{ '" + program + "' " + c.args + "; }", where);
  // Standard error is printed with a mismatch, since it usually tells why the status differs.
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  if (c.whole_err) {
    // Equality also catches a message that is printed twice or followed by more text.
    EXPECT_EQ(run.err, c.err);
  } else {
    // With the start position 0, rfind tries only the beginning of the text: it returns 0 when
    // `err` is a prefix and npos otherwise, so this is a starts-with test.
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
  }
  // The part may stand anywhere, even within the beginning already compared; it pins down one
  // word, such as '--periods', where the wording around it is left open.
  EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
  // Both sides are truth values, so the check works in both directions: a row with status 2 fails
  // if the usage is missing, and a row with status 1 fails if it is there.
  EXPECT_EQ(run.err.find(usage_of(c.program)) != std::string::npos, c.status == 2) << run.err;
  // A generator that fails leaves no file behind.
  if (c.program == Program::generate) {
    // This covers the row with "-o x.dat" and a stray argument, which must not create x.dat, and
    // the one with missing/out.dat, which must not create the directory missing/. It holds only as
    // long as nothing above writes into the generator's directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// Several rows supply a good instance so that the argument or the output is the only thing wrong.
// The row help_and_more supplies none and still expects empty standard output, so the arguments
// have to be judged before the instance is opened. Writing to /dev/full fails with "No space left
// on device"; without an instance as well, both messages have to appear, the missing file first.
// `ulimit -v` counts units of 1024 bytes, so 1000000 is about 1.02 GB.
INSTANTIATE_TEST_SUITE_P(
    Benchmark, ExitStatusTest,
    testing::Values(
        // benchmark_program_test.cpp checks the directory it names.
        ExitCase{.name = "missing_instance",
                 .program = Program::benchmark,
                 .args = "",
                 .status = 1,
                 .err = "mospp_benchmark: cannot open '../input/DLP_210.dat': No such file or directory (looked from /",
                 .err_part = "; start mospp_benchmark in a directory beside input/, such as src/)\n",
                 .out = "Unable to open file\n"},
        ExitCase{
            .name = "argument",
            .program = Program::benchmark,
            .args = "50",
            .status = 2,
            .err =
                "mospp_benchmark: takes no arguments, but was given '50'\nUsage: mospp_benchmark [--help | --version]\n"
                "Run 'mospp_benchmark --help' for more information.\n",
            .whole_err = true,
            .benchmark_instance = tiny_instance},
        ExitCase{.name = "unknown_option",
                 .program = Program::benchmark,
                 .args = "--runs 3",
                 .status = 2,
                 .err = "mospp_benchmark: takes no arguments, but was given '--runs' and more\n",
                 .benchmark_instance = tiny_instance},
        ExitCase{.name = "help_and_more",
                 .program = Program::benchmark,
                 .args = "--help x",
                 .status = 2,
                 .err = "mospp_benchmark: takes no arguments, but was given '--help' and more\n"},
        ExitCase{.name = "unwritable_output",
                 .program = Program::benchmark,
                 .args = ">/dev/full",
                 .status = 1,
                 .err = "mospp_benchmark: cannot write to standard output: No space left on device\n",
                 .whole_err = true,
                 .benchmark_instance = tiny_instance},
        ExitCase{
            .name = "unwritable_output_no_instance",
            .program = Program::benchmark,
            .args = ">/dev/full",
            .status = 1,
            .err = "mospp_benchmark: cannot open '../input/DLP_210.dat'",
            .err_part = "such as src/)\nmospp_benchmark: cannot write to standard output: No space left on device\n"},
        ExitCase{.name = "unwritable_help",
                 .program = Program::benchmark,
                 .args = "--help >/dev/full",
                 .status = 1,
                 .err = "mospp_benchmark: cannot write to standard output: No space left on device\n",
                 .whole_err = true},
        ExitCase{
            .name = "bad_instance",
            .program = Program::benchmark,
            .args = "",
            .status = 1,
            .err = "mospp_benchmark: ../input/DLP_210.dat:3: vertex number '5' in the field 'to' is outside 1..3\n",
            .whole_err = true,
            .benchmark_instance = "3\n1 2 1 1\n2 5 1 1\n"},
        ExitCase{.name = "vertex_count_beyond_memory",
                 .program = Program::benchmark,
                 .args = "",
                 .status = 1,
                 .err = "mospp_benchmark: ../input/DLP_210.dat:1: the vertex count '2147483647' needs about ",
                 .benchmark_instance = "2147483647\n1 2 1 1\n"},
        // A limit on the address space makes the allocation fail. The count
        // needs about 3 GiB by the memory check's estimate, so that the check
        // lets it through on any machine the tests run on, and the address
        // space of 1 GB then runs out while the graph is built.
        ExitCase{.name = "out_of_memory",
                 .program = Program::benchmark,
                 .args = "",
                 .status = 1,
                 .err = "mospp_benchmark: out of memory\n",
                 .whole_err = true,
                 .prefix = "ulimit -v 1000000 && ",
                 .benchmark_instance = "30000000\n1 2 1 1\n",
                 .needs_real_allocator = true}),
    CaseName());

// All rows but the last are wrong command lines with status 2. Where a number is refused, the
// message quotes the text as typed and gives the accepted range, so a changed limit has to be
// changed here too: 1..2147483647 for the periods, 0..18446744073709551615, which is 2^64 - 1, for
// the seed. A file that cannot be opened is no usage error, so the last row expects status 1 and
// the message alone.
INSTANTIATE_TEST_SUITE_P(
    Generator, ExitStatusTest,
    testing::Values(
        ExitCase{.name = "no_family",
                 .program = Program::generate,
                 .args = "",
                 .status = 2,
                 .err = "mospp_generate: ",
                 .err_part = "expected a family"},
        ExitCase{.name = "unknown_family",
                 .program = Program::generate,
                 .args = "tree --size 3",
                 .status = 2,
                 .err = "mospp_generate: ",
                 .err_part = "'tree'"},
        ExitCase{.name = "missing_required",
                 .program = Program::generate,
                 .args = "lot-sizing",
                 .status = 2,
                 .err = "mospp_generate: ",
                 .err_part = "--periods"},
        ExitCase{.name = "not_a_number",
                 .program = Program::generate,
                 .args = "lot-sizing --periods ten",
                 .status = 2,
                 .err = "mospp_generate: --periods: 'ten' is not a decimal integer in 1..2147483647\n"},
        ExitCase{.name = "zero_periods",
                 .program = Program::generate,
                 .args = "lot-sizing --periods 0",
                 .status = 2,
                 .err = "mospp_generate: --periods: '0' is not a decimal integer in 1..2147483647\n"},
        ExitCase{.name = "correlation_not_a_number",
                 .program = Program::generate,
                 .args = "grid --width 2 --height 2 --correlation x",
                 .status = 2,
                 .err = "mospp_generate: --correlation: 'x' is not a decimal number in -1..1\n"},
        ExitCase{.name = "leading_zero",
                 .program = Program::generate,
                 .args = "grid --width 08 --height 2",
                 .status = 2,
                 .err = "mospp_generate: ",
                 .err_part = "'08'"},
        ExitCase{.name = "negative_seed",
                 .program = Program::generate,
                 .args = "lot-sizing --periods 4 --seed -1",
                 .status = 2,
                 .err = "mospp_generate: --seed: '-1' is not a decimal integer in 0..18446744073709551615\n"},
        ExitCase{.name = "horizon_too_long",
                 .program = Program::generate,
                 .args = "lot-sizing --periods 4 --horizon 5",
                 .status = 2,
                 .err = "mospp_generate: ",
                 .err_part = "--horizon"},
        ExitCase{.name = "option_of_other_family",
                 .program = Program::generate,
                 .args = "grid --width 2 --height 2 --arcs 3",
                 .status = 2,
                 .err = "mospp_generate: ",
                 .err_part = "--arcs"},
        ExitCase{.name = "stray_argument",
                 .program = Program::generate,
                 .args = "random --vertices 3 --arcs 2 extra -o x.dat",
                 .status = 2,
                 .err = "mospp_generate: ",
                 .err_part = "extra"},
        ExitCase{.name = "unwritable_output_file",
                 .program = Program::generate,
                 .args = "lot-sizing --periods 3 -o missing/out.dat",
                 .status = 1,
                 .err = "mospp_generate: cannot open 'missing/out.dat' for writing: No such file or directory\n",
                 .whole_err = true}),
    CaseName());

// All rows expect status 2, even the two with a vertex outside the graph, which can be found only
// once the graph is read: the option is wrong, not the file. Text that is no integer and an
// integer out of range get different messages: 'abc' "is not an integer in" the range, while
// 2147483648, one above the largest int, "is not in" it. The sweep accepts the rule 'all' and the
// solver does not, so the sweep's row gives 'all' first and expects the complaint about 'best'.
INSTANTIATE_TEST_SUITE_P(
    ToolUsage, ExitStatusTest,
    testing::Values(ExitCase{.name = "no_graph",
                             .program = Program::solve,
                             .args = "",
                             .status = 2,
                             .err = "mospp_solve: no graph given"},
                    ExitCase{.name = "unknown_option",
                             .program = Program::solve,
                             .args = "tiny.dat --bogus",
                             .status = 2,
                             .err = "mospp_solve: "},
                    ExitCase{.name = "bad_format",
                             .program = Program::solve,
                             .args = "tiny.dat --format xml",
                             .status = 2,
                             .err = "mospp_solve: --format"},
                    ExitCase{.name = "best_subset_zero",
                             .program = Program::solve,
                             .args = "tiny.dat --best-subset 0",
                             .status = 2,
                             .err = "mospp_solve: --best-subset: 0 is not in 1..2147483647\n"},
                    ExitCase{.name = "unknown_rule",
                             .program = Program::solve,
                             .args = "tiny.dat --rule all",
                             .status = 2,
                             .err = "mospp_solve: --rule: 'all' is not a rule: expected one of geometric, "
                                    "hypervolume, crowding, geometric-sorted, hypervolume-sorted, crowding-sorted\n"},
                    ExitCase{.name = "both_sources",
                             .program = Program::solve,
                             .args = "tiny.dat --dimacs three-d.gr three-t.gr",
                             .status = 2,
                             .err = "mospp_solve: "},
                    ExitCase{.name = "destination_outside",
                             .program = Program::solve,
                             .args = "tiny.dat --to 5 --quiet",
                             .status = 2,
                             .err = "mospp_solve: --to 5 is not a vertex: the graph has vertices 1..4"},
                    ExitCase{.name = "origin_outside",
                             .program = Program::solve,
                             .args = "tiny.dat --from 9 --quiet",
                             .status = 2,
                             .err = "mospp_solve: --from 9 is not a vertex"},
                    ExitCase{.name = "max_size_not_an_integer",
                             .program = Program::solve,
                             .args = "tiny.dat --max-size abc",
                             .status = 2,
                             .err = "mospp_solve: --max-size: 'abc' is not an integer in -2147483648..2147483647\n"},
                    ExitCase{.name = "max_size_too_large",
                             .program = Program::solve,
                             .args = "tiny.dat --max-size 2147483648",
                             .status = 2,
                             .err = "mospp_solve: --max-size: 2147483648 is not in -2147483648..2147483647\n"},
                    ExitCase{.name = "origin_not_a_number",
                             .program = Program::solve,
                             .args = "tiny.dat --from one",
                             .status = 2,
                             .err = "mospp_solve: --from: 'one' is not an integer in -2147483648..2147483647\n"},
                    ExitCase{.name = "exact_with_max_size",
                             .program = Program::solve,
                             .args = "tiny.dat --exact --max-size -1",
                             .status = 2,
                             .err = "mospp_solve: --max-size excludes --exact\n"},
                    // The exact front solver takes --time-limit (limits_test.cpp), but not for every vertex.
                    ExitCase{.name = "to_all_with_time_limit",
                             .program = Program::solve,
                             .args = "tiny.dat --to all --time-limit 5",
                             .status = 2,
                             .err = "mospp_solve: --time-limit does not apply to --to all, which gives every vertex's "
                                    "front or none\n"},
                    ExitCase{.name = "default_with_rule",
                             .program = Program::solve,
                             .args = "tiny.dat --rule hypervolume",
                             .status = 2,
                             .err = "mospp_solve: --rule does not apply to the exact front solver (without "
                                    "--max-size K): the exact front solver gives no label way\n"},
                    ExitCase{.name = "exact_with_rule",
                             .program = Program::solve,
                             .args = "tiny.dat --exact --rule hypervolume",
                             .status = 2,
                             .err = "mospp_solve: --rule does not apply to --exact: the exact front solver gives no "
                                    "label way\n"},
                    ExitCase{.name = "dimacs_one_file",
                             .program = Program::solve,
                             .args = "--dimacs huge.gr",
                             .status = 2,
                             .err = "mospp_solve: --dimacs"},
                    ExitCase{.name = "origin_zero",
                             .program = Program::sweep,
                             .args = "tiny.dat --from 0",
                             .status = 2,
                             .err = "mospp_sweep: "},
                    ExitCase{.name = "zero_runs",
                             .program = Program::sweep,
                             .args = "tiny.dat --runs 0",
                             .status = 2,
                             .err = "mospp_sweep: --runs: 0 is not in 1..2147483647\n"},
                    ExitCase{.name = "negative_runs",
                             .program = Program::sweep,
                             .args = "tiny.dat --runs -3",
                             .status = 2,
                             .err = "mospp_sweep: --runs: -3 is not in 1..2147483647\n"},
                    ExitCase{.name = "runs_not_a_number",
                             .program = Program::sweep,
                             .args = "tiny.dat --runs=2x",
                             .status = 2,
                             .err = "mospp_sweep: --runs: '2x' is not an integer in 1..2147483647\n"},
                    ExitCase{.name = "limit_zero",
                             .program = Program::sweep,
                             .args = "tiny.dat --limits 3:0",
                             .status = 2,
                             .err = "mospp_sweep: --limits: the label limit 0 is below 1"},
                    ExitCase{.name = "limit_not_a_number",
                             .program = Program::sweep,
                             .args = "tiny.dat --limits 5,x",
                             .status = 2,
                             .err = "mospp_sweep: --limits: 'x' is not a limit or a range A:B of limits"},
                    ExitCase{.name = "unknown_rule_sweep",
                             .program = Program::sweep,
                             .args = "tiny.dat --rule all --rule best",
                             .status = 2,
                             .err = "mospp_sweep: --rule: 'best' is not a rule: expected one of geometric, "
                                    "hypervolume, crowding, geometric-sorted, hypervolume-sorted, crowding-sorted, "
                                    "all\n"},
                    ExitCase{.name = "time_limit_zero",
                             .program = Program::solve,
                             .args = "tiny.dat --time-limit 0",
                             .status = 2,
                             .err = "mospp_solve: --time-limit: '0' is not a number of seconds above 0\n"},
                    ExitCase{.name = "time_limit_text",
                             .program = Program::sweep,
                             .args = "tiny.dat --time-limit 1s",
                             .status = 2,
                             .err = "mospp_sweep: --time-limit: '1s' is not a number of seconds above 0\n"},
                    ExitCase{.name = "time_limit_infinite",
                             .program = Program::solve,
                             .args = "tiny.dat --time-limit inf",
                             .status = 2,
                             .err = "mospp_solve: --time-limit: 'inf' is not a number of seconds above 0\n"},
                    ExitCase{.name = "sweep_bad_format",
                             .program = Program::sweep,
                             .args = "tiny.dat --format xml",
                             .status = 2,
                             .err = "mospp_sweep: --format"},
                    ExitCase{.name = "dimacs_both_from_standard_input",
                             .program = Program::solve,
                             .args = "--dimacs - - <three-d.gr",
                             .status = 2,
                             .err = "mospp_solve: --dimacs: only one of the two files can be standard input ('-')\n"}),
    CaseName());

// Here the command lines are in order and a file is not, so the status is 1 and no usage may
// follow. Errors inside a file start with its name and line, with "standard input" as the name for
// '-'. The row dimacs_file_is_a_directory pairs the directory with huge.gr, whose vertex count
// would be refused too, and expects the message about the directory, so the second file has to be
// opened before the first one's count is judged.
INSTANTIATE_TEST_SUITE_P(
    ToolFiles, ExitStatusTest,
    testing::Values(
        ExitCase{.name = "missing_instance",
                 .program = Program::solve,
                 .args = "missing.dat",
                 .status = 1,
                 .err = "mospp_solve: cannot open 'missing.dat': No such file or directory\n"},
        ExitCase{.name = "bad_instance",
                 .program = Program::sweep,
                 .args = "bad.dat",
                 .status = 1,
                 .err = "mospp_sweep: bad.dat:3: vertex number '5' in the field 'to' is outside 1..3\n"},
        ExitCase{
            .name = "dimacs_mismatch",
            .program = Program::sweep,
            .args = "--dimacs three-d.gr cycle-t.gr",
            .status = 1,
            .err = "mospp_sweep: cycle-t.gr:1: the problem line declares 7 vertices, but 'three-d.gr' declares 5\n"},
        ExitCase{.name = "instance_is_a_directory",
                 .program = Program::solve,
                 .args = "sub",
                 .status = 1,
                 .err = "mospp_solve: cannot open 'sub': Is a directory\n",
                 .prefix = "mkdir -p sub && "},
        ExitCase{.name = "dimacs_file_is_a_directory",
                 .program = Program::sweep,
                 .args = "--dimacs huge.gr sub",
                 .status = 1,
                 .err = "mospp_sweep: cannot open 'sub': Is a directory\n",
                 .prefix = "mkdir -p sub && "},
        ExitCase{.name = "bad_standard_input",
                 .program = Program::solve,
                 .args = "- <bad.dat",
                 .status = 1,
                 .err = "mospp_solve: standard input:3: vertex number '5' in the field 'to' is outside 1..3\n"},
        ExitCase{.name = "front_missing",
                 .program = Program::sweep,
                 .args = "tiny.dat --front missing.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: cannot open 'missing.csv': No such file or directory\n",
                 .whole_err = true},
        ExitCase{.name = "front_empty",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-empty.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-empty.csv:1: the file is empty: expected the header "
                        "'first,second,path'\n"},
        ExitCase{.name = "front_without_header",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-header.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-header.csv:1: expected the header 'first,second,path', not "
                        "'2,3,1 2 4'\n"},
        ExitCase{.name = "front_short_line",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-short.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-short.csv:3: expected the three fields 'first,second,path', found 2: "
                        "'2.5,2'\n"},
        ExitCase{.name = "front_bad_number",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-number.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-number.csv:2: the field 'second' is not a number: '3x'\n"},
        ExitCase{.name = "front_negative_cost",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-negative.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-negative.csv:2: the cost '-2' in the field 'first' is negative\n"},
        ExitCase{.name = "front_cost_beyond_float",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-float.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-float.csv:2: the cost '1e39' in the field 'first' is out of the range "
                        "of a 32-bit float\n"},
        ExitCase{.name = "front_bad_path",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-path.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-path.csv:2: the field 'path' is not a list of vertex numbers: "
                        "'1 2  4'\n"},
        ExitCase{.name = "front_vertex_outside",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-vertex.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-vertex.csv:2: vertex number '9' in the field 'path' is outside 1..4\n"},
        ExitCase{.name = "front_of_another_query",
                 .program = Program::sweep,
                 .args = "tiny.dat --front front-query.csv -q",
                 .status = 1,
                 .err = "mospp_sweep: front-query.csv:2: the path runs from vertex 2 to vertex 4, but the query is "
                        "from 1 to 4\n"},
        ExitCase{.name = "output_directory_missing",
                 .program = Program::solve,
                 .args = "tiny.dat -o missing/out.csv -q",
                 .status = 1,
                 .err = "mospp_solve: cannot open 'missing/out.csv' for writing: No such file or directory\n",
                 .whole_err = true},
        ExitCase{.name = "output_is_a_directory",
                 .program = Program::sweep,
                 .args = "tiny.dat --limits 1 --runs 1 -q -o .",
                 .status = 1,
                 .err = "mospp_sweep: cannot open '.' for writing: Is a directory\n",
                 .whole_err = true}),
    CaseName());

// These rows depend on what the machine gives: memory, address space and room for output. 600000
// units of 1024 bytes are about 614 MB. An instance file has no arc count, so its message speaks
// of arc records, while the DIMACS message speaks of the arcs its problem line declares. Opening
// /dev/full succeeds and only writing fails, so "-o /dev/full" expects "cannot write to" with the
// file's name, where a missing directory gives "cannot open".
INSTANTIATE_TEST_SUITE_P(
    ToolMachine, ExitStatusTest,
    testing::Values(ExitCase{.name = "vertex_count_beyond_memory_solve",
                             .program = Program::solve,
                             .args = "huge.dat",
                             .status = 1,
                             .err = "mospp_solve: huge.dat:1: the vertex count '2147483647' needs about "},
                    ExitCase{.name = "vertex_count_beyond_memory_sweep",
                             .program = Program::sweep,
                             .args = "huge.dat --runs 1",
                             .status = 1,
                             .err = "mospp_sweep: huge.dat:1: the vertex count '2147483647' needs about "},
                    ExitCase{.name = "dimacs_vertex_count_beyond_memory",
                             .program = Program::solve,
                             .args = "--dimacs huge.gr huge.gr",
                             .status = 1,
                             .err = "mospp_solve: huge.gr:1: the vertex count '2147483647' needs about "},
                    // A vertex count far above what the arcs need is refused
                    // before any per-vertex memory is taken: within a small
                    // address space, where such counts would otherwise run out of
                    // memory (a count that fits the memory of any machine,
                    // so that the memory check does not answer first).
                    ExitCase{.name = "vertex_count_far_above_arcs_solve",
                             .program = Program::solve,
                             .args = "big.dat",
                             .status = 1,
                             .err = "mospp_solve: big.dat:1: the vertex count '2000000' is far above what the 1 "
                                    "arc records need (at most 2 vertices can have an arc)",
                             .prefix = "ulimit -v 600000 && ",
                             .needs_real_allocator = true},
                    ExitCase{.name = "vertex_count_far_above_arcs_sweep",
                             .program = Program::sweep,
                             .args = "big.dat --limits 1 --runs 1 --quiet",
                             .status = 1,
                             .err = "mospp_sweep: big.dat:1: the vertex count '2000000' is far above",
                             .prefix = "ulimit -v 600000 && ",
                             .needs_real_allocator = true},
                    ExitCase{.name = "vertex_count_far_above_arcs_dimacs",
                             .program = Program::solve,
                             .args = "--dimacs big.gr big.gr",
                             .status = 1,
                             .err = "mospp_solve: big.gr:1: the vertex count '2000000' is far above what the 1 "
                                    "declared arcs need",
                             .prefix = "ulimit -v 600000 && ",
                             .needs_real_allocator = true},
                    ExitCase{.name = "unwritable_output_solve",
                             .program = Program::solve,
                             .args = "tiny.dat --quiet >/dev/full",
                             .status = 1,
                             .err = "mospp_solve: cannot write to standard output: No space left on device\n"},
                    ExitCase{.name = "unwritable_output_sweep",
                             .program = Program::sweep,
                             .args = "tiny.dat --limits 2 --runs 1 --quiet >/dev/full",
                             .status = 1,
                             .err = "mospp_sweep: cannot write to standard output: No space left on device\n"},
                    ExitCase{.name = "output_file_full_solve",
                             .program = Program::solve,
                             .args = "tiny.dat -o /dev/full -q",
                             .status = 1,
                             .err = "mospp_solve: cannot write to '/dev/full': No space left on device\n",
                             .whole_err = true},
                    ExitCase{.name = "output_file_full_sweep",
                             .program = Program::sweep,
                             .args = "tiny.dat --limits 1 --runs 1 -q -o /dev/full",
                             .status = 1,
                             .err = "mospp_sweep: cannot write to '/dev/full': No space left on device\n",
                             .whole_err = true}),
    CaseName());

// A vertex count whose successor maps alone would fit into the memory
// available, but not with what the search needs per vertex, is refused
// before anything is allocated.
TEST(VertexCountCheckTest, CountWhoseSearchWouldNotFitIsRefusedAtOnce) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit below allows";
#endif
  const std::string program = path_of(Program::solve);
  if (program.empty()) GTEST_SKIP() << "the program is not built";
  // This is measured in the test's own process, and the solver takes its own measure later, so the
  // two figures can differ a little.
  const AvailableMemory memory = available_memory();
  // The divisor is one element of the graph plus 4 bytes, so this many elements just fit. For
  // example, with 5200000000 bytes available and an element of 48 bytes, the count is 5200000000 /
  // 52 = 100000000.
  const std::uint64_t count = memory.bytes / (sizeof(Graph::value_type) + 4);
  // A count above INT_MAX would be refused as a vertex count for another reason than memory. At 52
  // bytes per vertex that happens from about 112 GB of available memory on. Zero bytes would give
  // the count 0, with which there is nothing to test.
  if (memory.bytes == 0 || count > INT_MAX) GTEST_SKIP() << "more memory than 2^31 - 1 vertices need";
  // The premise of the test: the estimate has to exceed the available memory by more than a
  // quarter, so that memory freed before the solver measures does not let the count pass. In the
  // example above that asks for more than 65 bytes per vertex, as 100000000 * 65 is 5200000000
  // plus a quarter. If the estimate per vertex shrinks below that, the test stops here and the
  // solver is not run.
  ASSERT_GT(count * vertex_bytes_for_flat_reading(), memory.bytes + memory.bytes / 4);
  const ScratchDirectory dir;
  // With a single arc the count is also far above what the arcs need. The message expected below
  // is the one about memory, so that check has to come first.
  write_file(dir.path() / "large.dat", std::to_string(count) + "\n1 2 1 1\n");
  // Should the check let it pass, the limit on the address space ends the
  // run soon instead of letting it take the machine's memory.
  const ProgramRun run = run_program("ulimit -v 4000000 && '" + program + "' large.dat", dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // The comparison ends before the amount of memory, which depends on the machine.
  EXPECT_EQ(run.err.rfind("mospp_solve: large.dat:1: the vertex count '" + std::to_string(count) + "' needs about ", 0),
            0u)
      << run.err;
  // The two fixed pieces around the amounts are looked for separately, which tells the estimate
  // for reading and searching from other memory messages.
  EXPECT_NE(run.err.find(" of memory to be read and searched ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("more than is available ("), std::string::npos) << run.err;
}

// What a program writes when it fails, for each kind of failure.
TEST(FailureStatusTest, SaysWhatHappened) {
  // Each entry throws one kind of exception and states the status and the complete text that must
  // come of it. The text of a length_error, an OutputError or a UsageError is passed on as it is,
  // while bad_alloc gets the fixed words "out of memory". Only the UsageError leads to status 2
  // and to the usage text after the message.
  const struct {
    // It has to throw: the status is worked out in the handler below, which is reached no other
    // way.
    std::function<void()> fail;
    int status;
    const char* message;
  } cases[] = {
      {[] { throw std::length_error("too many labels at one vertex"); }, 1,
       "mospp_solve: too many labels at one vertex\n"},
      {[] { throw std::bad_alloc(); }, 1, "mospp_solve: out of memory\n"},
      {[] { throw OutputError("cannot write to standard output"); }, 1,
       "mospp_solve: cannot write to standard output\n"},
      {[] { throw UsageError("--runs: 0 is not in 1..2147483647"); }, 2,
       "mospp_solve: --runs: 0 is not in 1..2147483647\nUsage: mospp_solve X\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    // The message goes to std::cerr, so its buffer is exchanged for that of a string stream. The
    // old buffer is kept because std::cerr outlives `err`, which ends with each round of the loop.
    std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
    // No entry expects -1, so a `fail` that returned without throwing would show up as a wrong
    // status.
    int status = -1;
    try {
      c.fail();
    } catch (...) {
      // The function is not handed the exception and can learn of it only as the one being
      // handled, so the call has to stay inside a catch block. Catching everything here leaves the
      // sorting of the exception types to the function under test.
      status = failure_exit_status("mospp_solve", "Usage: mospp_solve X\n");
    }
    // The buffer is put back before the checks, so that nothing they print lands in `err`, and
    // before `err` is destroyed, which would leave std::cerr with a dangling buffer. The catch-all
    // above makes sure this line is reached after any exception from `fail`.
    std::cerr.rdbuf(saved);
    EXPECT_EQ(status, c.status) << c.message;
    // The whole text is compared: for the UsageError it is the program's name, the message, a line
    // break and then the usage as it was passed in.
    EXPECT_EQ(err.str(), c.message);
  }
}

}  // namespace

}  // namespace mospp
