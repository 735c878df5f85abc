// The programs under memory limits and with files whose counts lie: what
// the readers reserve, the benchmark's vertex-count check, a batch whose
// threads cannot all start, and searches that are stopped.
#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

struct LimitCase {
  const char* name;
  const char* program;  // path of the program
  const char* command;  // after the program's name
  int status;
  const char* err_part;     // a part of standard error
  const char* prefix = "";  // a shell prefix, such as a memory limit
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitTest : public testing::TestWithParam<LimitCase> {};

// The files of the cases: counts that lie about what the file holds.
void write_lying_files(const std::filesystem::path& dir) {
  write_file(dir / "many.gr", "p sp 3 9999999999\na 1 2 1\n");
  write_file(dir / "big.dat", "2000000\n1 2 1 1\n");
  // 20 MB of blank lines around two records.
  write_file(dir / "blank.dat", "3\n" + std::string(20'000'000, '\n') + "1 2 1 1\n2 3 1 1\n");
  write_file(dir / "input" / "DLP_210.dat", "2000000\n1 2 1 1\n");
  std::filesystem::create_directories(dir / "src");
}

TEST_P(LimitTest, StatusAndMessage) {
  const LimitCase& c = GetParam();
#ifdef __SANITIZE_ADDRESS__
  if (std::string(c.prefix).find("ulimit -v") != std::string::npos)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#endif
  const ScratchDirectory dir;
  write_lying_files(dir.path());
  const ProgramRun run =
      run_program(std::string(c.prefix) + "{ '" + c.program + "' " + c.command + "; }", dir.path() / "src");
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
  if (c.status != 0) {
    EXPECT_EQ(run.out, "");
  }
}

// Under an address space of 200 MB: a count the file cannot hold reserves
// nothing for it, and blank lines reserve no records; the benchmark and
// mospp_compare refuse a vertex count far above the arcs at once, as the
// tools do, rather than spend half a minute on it.
INSTANTIATE_TEST_SUITE_P(
    Counts, LimitTest,
    testing::Values(
        LimitCase{"dimacs_arc_count_beyond_file", MOSPP_SOLVE_PROGRAM, "--dimacs ../many.gr ../many.gr --quiet", 1,
                  "many.gr:1: the problem line declares 9999999999 arcs, but the file holds 1", "ulimit -v 200000 && "},
        LimitCase{"instance_blank_lines", MOSPP_SOLVE_PROGRAM, "../blank.dat --from 1 --to 3 >/dev/null", 0,
                  "read 3 vertices and 2 arcs", "ulimit -v 200000 && "},
        LimitCase{"benchmark_vertex_count_far_above_arcs", MOSPP_BENCHMARK_PROGRAM, "", 1,
                  "the vertex count '2000000' is far above what the 1 arc records need", "ulimit -t 10 && "},
        LimitCase{"compare_vertex_count_far_above_arcs", MOSPP_COMPARE_PROGRAM, "../big.dat --runs 1", 1,
                  "the vertex count '2000000' is far above what the 1 arc records need", "ulimit -t 10 && "}),
    CaseName());

// A batch under an address-space limit, on a graph whose searches need
// next to nothing: the threads' stacks are what does not fit. Too many
// threads for the limit are refused with the number that would fit; a
// number the check lets through goes on with the threads that can start
// (the malloc arenas of the first threads take address space too), and gives
// what one thread gives. Neither ends in std::terminate (status 134).
TEST(BatchThreadsTest, StacksBeyondTheAddressSpaceAreRefusedOrTheBatchGoesOn) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#endif
  const ScratchDirectory dir;
  write_file(dir.path() / "tiny.dat", "4\n1 2 1 1\n2 4 1 1\n1 3 2 1\n3 4 1 1\n");
  std::string queries;
  for (int i = 0; i < 64; ++i) queries += "1 4\n";
  write_file(dir.path() / "q.txt", queries);
  const std::string solve = std::string("'") + MOSPP_SOLVE_PROGRAM + "' tiny.dat --queries q.txt --quiet";
  const std::string limit = "ulimit -s 8192 && ulimit -v 300000 && ";
  // The rows without their cpu_seconds column (the fifth).
  const std::string rows = " >out.csv; s=$?; grep -v '^#' out.csv | cut -d, -f1-4,6-; exit $s";

  const ProgramRun refused = run_program(limit + solve + " --threads 64", dir.path());
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("mospp_solve: --threads 64: 64 threads need about 512 MiB of address space (8 MiB "
                             "of stack each"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("threads would fit"), std::string::npos) << refused.err;

  const ProgramRun one = run_program(solve + " --threads 1" + rows, dir.path());
  ASSERT_EQ(one.status, 0) << one.err;
  for (const char* threads : {"20", "30"}) {
    const ProgramRun many = run_program(limit + solve + " --threads " + threads + rows, dir.path());
    EXPECT_EQ(many.status, 0) << threads << ": " << many.err;
    EXPECT_EQ(many.out, one.out) << threads;
    EXPECT_EQ(many.err.find("terminate"), std::string::npos) << many.err;
  }
}

// The exact front solver stops at --time-limit, in a single query and in a
// batch, and says so as the bounded search does: status 3, "stopped" in the
// record and in every row, a warning; in time, the run is the one without a
// limit. The option is not refused (status 2).
TEST(ExactTimeLimitTest, StopsSingleQueriesAndBatchesAndSaysSo) {
  const ScratchDirectory dir;
  const std::string solve = std::string("'") + MOSPP_SOLVE_PROGRAM + "' ";
  // A grid whose exact front from corner to corner takes minutes.
  ASSERT_EQ(run_program(std::string("'") + MOSPP_GENERATE_PROGRAM + "' grid --width 300 --height 300 --seed 1 -o g.dat",
                        dir.path())
                .status,
            0);
  write_file(dir.path() / "tiny.dat", "4\n1 2 1 1\n2 4 1 1\n1 3 2 1\n3 4 1 1\n");
  write_file(dir.path() / "q.txt", "1 90000\n1 2\n");

  const ProgramRun single = run_program(solve + "g.dat --exact --time-limit 0.2 --format json -q", dir.path());
  EXPECT_EQ(single.status, 3) << single.err;
  EXPECT_NE(single.out.find("\"stopped\":true"), std::string::npos);
  EXPECT_NE(single.err.find("mospp_solve: warning: the exact front solver stopped at the time limit of 0.2 s"),
            std::string::npos)
      << single.err;

  const ProgramRun batch =
      run_program(solve + "g.dat --queries q.txt --time-limit 0.2 --threads 2 -q --record comments", dir.path());
  EXPECT_EQ(batch.status, 3) << batch.err;
  EXPECT_NE(batch.out.find("\nquery,from,to,front_size,cpu_seconds,labels_settled,stopped,first,second,path\n"),
            std::string::npos);
  // The first query stopped; the second, one arc long, did not.
  EXPECT_NE(batch.out.find("\n1,1,90000,"), std::string::npos);
  EXPECT_NE(batch.out.find(",true,"), std::string::npos);
  EXPECT_NE(batch.out.find("\n2,1,2,1,"), std::string::npos);
  EXPECT_NE(batch.out.find(",false,"), std::string::npos);
  EXPECT_NE(batch.err.find("query 1 (line 1): the exact front solver stopped at the time limit of 0.2 s"),
            std::string::npos)
      << batch.err;

  // In time: what the run without a limit gives, with its status.
  const std::string no_times = " | grep -v cpu_seconds";
  const ProgramRun quick = run_program(solve + "tiny.dat --time-limit 60 --format json -q" + no_times, dir.path());
  const ProgramRun plain = run_program(solve + "tiny.dat --format json -q" + no_times, dir.path());
  EXPECT_EQ(quick.out, plain.out);
  EXPECT_EQ(run_program(solve + "tiny.dat --time-limit 60 -q", dir.path()).status, 0);
}

// The tools' bounded search takes the lexicographic order unless told
// otherwise, and the record names the order either way; the index order,
// the benchmark's, is one --order index away and gives the library's
// default search (mospp_search).
TEST(DefaultOrderTest, ToolsSearchLexicographicallyAndSaySo) {
  const ScratchDirectory dir;
  write_file(dir.path() / "tiny.dat", "4\n1 2 1 1\n2 4 1 1\n1 3 2 1\n3 4 1 1\n1 4 5 0.1\n");
  write_file(dir.path() / "q.txt", "1 4\n");
  const std::string solve = std::string("'") + MOSPP_SOLVE_PROGRAM + "' tiny.dat -q --max-size 2 ";
  const std::string sweep = std::string("'") + MOSPP_SWEEP_PROGRAM + "' tiny.dat -q --limits 2 --runs 1 ";
  const struct {
    std::string command;
    std::string part;  // of standard output
  } cases[] = {
      {solve + "--format json", "\"order\":\"lexicographic\""},
      {solve + "--order index --format json", "\"order\":\"index\""},
      {solve + "--queries q.txt --record comments", "# order: \"lexicographic\"\n"},
      {solve + "--queries q.txt --order index --record comments", "# order: \"index\"\n"},
      {sweep, ",geometric,lexicographic,1,4,"},
      {sweep + "--queries q.txt", ",lexicographic,"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_program(c.command, dir.path());
    EXPECT_EQ(run.status, 0) << c.command << ": " << run.err;
    EXPECT_NE(run.out.find(c.part), std::string::npos) << c.command << ":\n" << run.out;
  }
  // The same search, in the order given or by default.
  const auto offers = [&](const std::string& args) {
    const std::string out = run_program(solve + args + " --format json", dir.path()).out;
    const std::size_t at = out.find("\"offers\":");
    return at == std::string::npos ? std::string() : out.substr(at, out.find(',', at) - at);
  };
  EXPECT_EQ(offers(""), offers("--order lexicographic"));
  EXPECT_NE(offers(""), "");
}

}  // namespace

}  // namespace mospp
