// A --queries batch stopped by a signal keeps -o OUT as it was and its
// complete rows in OUT.partial; --resume continues it to the bytes of an
// uninterrupted run (times aside), and refuses the rows of another run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <mospp/generate.h>
#include "cli/options/generator_arguments.h"
#include "support/case_name.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

namespace fs = std::filesystem;

struct ResumeCase {
  const char* name;
  const char* program;
  std::vector<std::string> options;  // beyond the graph, --queries and -o
  std::vector<std::string> other;    // the options of another run, which must refuse the partial
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

// The output without what differs between two runs: JSON lines without
// their time members, CSV with every time (nine decimals) and the sweep's
// time_ratio (the ninth field) replaced by "T".
std::string without_times(const std::string& text) {
  static const std::regex seconds("[0-9]+\\.[0-9]{9}");
  static const std::regex sweep_ratio("^([0-9]+,[0-9]+,[0-9]+,[0-9]+,[a-z-]+,[a-z]+,T,T,)[^,]*");
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.front() == '{') {
      nlohmann::ordered_json row = nlohmann::ordered_json::parse(line);
      for (const char* member : {"cpu_seconds", "exact_cpu_seconds", "time_ratio", "cpu_seconds_median",
                                 "cpu_seconds_min", "cpu_seconds_max", "wall_seconds"})
        row.erase(member);
      out += row.dump() + '\n';
    } else {
      out += std::regex_replace(std::regex_replace(line, seconds, "T"), sweep_ratio, "$1T") + '\n';
    }
  }
  return out;
}

// A 150 x 150 grid: its exact front from corner to corner takes about a
// second, the queries near a corner milliseconds.
void write_grid(const fs::path& file) {
  const ParsedArguments parsed = parse_arguments({"grid", "--width", "150", "--height", "150"});
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  write_file(file, instance_text(parsed.options));
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += " '" + w + "'";
  return text;
}

class BatchResumeTest : public testing::TestWithParam<ResumeCase> {
 protected:
  BatchResumeTest() {
    write_grid(dir_.path() / "grid.dat");
    write_file(dir_.path() / "q.txt", "1 2\n2 152\n1 22500\n3 4\n");
    write_file(dir_.path() / "other.txt", "1 2\n2 152\n");
  }
  // The run of the case's options, or of `options` in their place.
  std::vector<std::string> args(const std::vector<std::string>& extra, const std::string& queries = "q.txt",
                                const std::vector<std::string>* options = nullptr) const {
    std::vector<std::string> all = {GetParam().program, "grid.dat", "--queries", queries, "--threads", "1", "-q"};
    if (options == nullptr) options = &GetParam().options;
    all.insert(all.end(), options->begin(), options->end());
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }
  ProgramRun run(const std::vector<std::string>& extra, const std::string& queries = "q.txt",
                 const std::vector<std::string>* options = nullptr) const {
    const std::vector<std::string> all = args(extra, queries, options);
    std::string command = "{";  // appended to, not prepended: GCC 12 warns of a prepended temporary
    command += joined(all);
    command += "; }";
    return run_program(command, dir_.path());
  }
  ScratchDirectory dir_;
};

// The summary table without its time ratios (the last three columns),
// which vary.
std::string without_time_ratios(const std::string& table) {
  std::istringstream in(table);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    for (int i = 0; i < 3; ++i) line.erase(line.rfind(','));
    out += line + '\n';
  }
  return out;
}

TEST_P(BatchResumeTest, ASignalKeepsTheRowsAndResumeCompletesThem) {
  const bool sweep = std::string(GetParam().program) == MOSPP_SWEEP_PROGRAM;
  const ProgramRun full = run(sweep ? std::vector<std::string>{"-o", "full.out", "--summary", "full.summary"}
                                    : std::vector<std::string>{"-o", "full.out"});
  ASSERT_EQ(full.status, 0) << full.err;
  const std::string expected = without_times(read_file(dir_.path() / "full.out"));
  write_file(dir_.path() / "out", "old\n");
  const std::vector<std::string> before = names_in(dir_.path());

  // SIGTERM, as Slurm sends at a job's wall time, once the rows of the
  // two quick queries are in the partial file and the slow one runs.
  const pid_t pid = start_program(args({"-o", "out"}), dir_.path());
  ASSERT_GT(pid, 0);
  const fs::path partial = dir_.path() / "out.partial";
  const std::regex second_query("(^|\n)(2,|\\{[^\n]*\"query\":2,)");
  bool kept = false;
  for (int i = 0; i < 4000 && !kept; ++i) {
    kept = fs::exists(partial) && std::regex_search(read_file(partial), second_query);
    if (!kept) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(kept);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the batch ended before the signal: " << status;
  EXPECT_EQ(read_file(dir_.path() / "out"), "old\n");
  std::vector<std::string> with_partial = before;
  with_partial.push_back("out.partial");
  std::sort(with_partial.begin(), with_partial.end());
  EXPECT_EQ(names_in(dir_.path()), with_partial);

  // The partial file: the marks of a stopped run, then what OUT would
  // have held: a part of the complete output, through the second query.
  const std::string kept_text = read_file(partial);
  ASSERT_EQ(kept_text.rfind("# batch: \"stopped\"\n# resume: {", 0), 0u) << kept_text.substr(0, 200);
  const std::string rows = without_times(kept_text.substr(kept_text.find('\n', kept_text.find("# resume:")) + 1));
  EXPECT_EQ(expected.compare(0, rows.size(), rows), 0) << rows;
  EXPECT_EQ(rows.find("\n3,"), std::string::npos);

  // The rows of another run are refused, and the partial stays.
  const std::vector<std::string> resume_out = {"--resume", "out.partial", "-o", "out"};
  for (const ProgramRun& refused : {run(resume_out, "q.txt", &GetParam().other), run(resume_out, "other.txt")}) {
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("belong to another run"), std::string::npos) << refused.err;
  }
  // A new run would replace them: it is told to resume.
  const ProgramRun fresh = run({"-o", "out"});
  EXPECT_EQ(fresh.status, 2);
  EXPECT_NE(fresh.err.find("--resume out.partial"), std::string::npos) << fresh.err;
  EXPECT_EQ(read_file(partial), kept_text);

  std::vector<std::string> resume = {"--resume", "out.partial", "-o", "out"};
  if (sweep) resume.insert(resume.end(), {"--summary", "out.summary"});
  const ProgramRun resumed = run(resume);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(without_times(read_file(dir_.path() / "out")), expected);
  if (sweep) {
    // The kept rows count in the summary as computed ones do.
    EXPECT_EQ(without_time_ratios(read_file(dir_.path() / "out.summary")),
              without_time_ratios(read_file(dir_.path() / "full.summary")));
    fs::remove(dir_.path() / "out.summary");
  }
  EXPECT_EQ(names_in(dir_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BatchResumeTest,
    testing::Values(ResumeCase{"solve_csv", MOSPP_SOLVE_PROGRAM, {}, {"--max-size", "3"}},
                    ResumeCase{"solve_json", MOSPP_SOLVE_PROGRAM, {"--format", "json"}, {"--format", "csv"}},
                    ResumeCase{"sweep_csv",
                               MOSPP_SWEEP_PROGRAM,
                               {"--limits", "1:2", "--runs", "1", "--order", "lexicographic"},
                               {"--limits", "1", "--runs", "1", "--order", "lexicographic"}},
                    ResumeCase{"sweep_json",
                               MOSPP_SWEEP_PROGRAM,
                               {"--limits", "1:2", "--runs", "1", "--order", "lexicographic", "--format", "json"},
                               {"--limits", "1:2", "--runs", "2", "--order", "lexicographic", "--format", "json"}}),
    CaseName());

// Stopped before its first row, a batch leaves OUT.partial with no row,
// which --resume takes as it takes any other.
TEST(BatchResumeEmptyTest, StoppedBeforeTheFirstRow) {
  const ScratchDirectory dir;
  write_grid(dir.path() / "grid.dat");
  write_file(dir.path() / "q.txt", "1 22500\n1 2\n");
  const std::vector<std::string> solve = {MOSPP_SOLVE_PROGRAM, "grid.dat", "--queries", "q.txt",
                                          "--threads",         "1",        "-q"};
  std::vector<std::string> args = solve;
  args.insert(args.end(), {"-o", "out.csv"});
  const pid_t pid = start_program(args, dir.path());
  ASSERT_GT(pid, 0);
  const fs::path partial = dir.path() / "out.csv.partial";
  for (int i = 0; i < 4000 && !fs::exists(partial); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(fs::exists(partial));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(fs::exists(dir.path() / "out.csv"));
  const std::string kept = read_file(partial);
  EXPECT_EQ(kept.rfind("# batch: \"stopped\"\n# resume: {", 0), 0u);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 2);

  std::string resume = "{";
  resume += joined(solve);
  resume += " --resume out.csv.partial -o out.csv; }";
  const ProgramRun resumed = run_program(resume, dir.path());
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  std::string whole = "{";
  whole += joined(solve);
  whole += "; }";
  EXPECT_EQ(without_times(read_file(dir.path() / "out.csv")), without_times(run_program(whole, dir.path()).out));
  EXPECT_FALSE(fs::exists(partial));
}

// A query file on standard input has no bytes to read again: the run's key
// is made from the queries as read, and the batch writes -o as before.
TEST(BatchResumeKeyTest, QueriesFromStandardInput) {
  const ScratchDirectory dir;
  write_file(dir.path() / "tiny.dat", tiny_instance);
  const ProgramRun run = run_program(
      "{ printf '1 4\\n2 4\\n' | '" + std::string(MOSPP_SOLVE_PROGRAM) + "' tiny.dat --queries - -q -o out.csv; }",
      dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(read_file(dir.path() / "out.csv").find("\n2,2,4,"), std::string::npos);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"out.csv", "tiny.dat"}));
}

// Every signal that ends a batch (an interrupt, a hang-up, a quit, the CPU
// time limit, an alarm) keeps the complete rows, not only SIGTERM.
class BatchSignalTest : public testing::TestWithParam<int> {};

TEST_P(BatchSignalTest, KeepsTheRows) {
  const ScratchDirectory dir;
  write_grid(dir.path() / "grid.dat");
  write_file(dir.path() / "q.txt", "1 2\n1 22500\n");
  write_file(dir.path() / "out.csv", "old\n");
  struct rlimit previous {
  }, no_core{};
  getrlimit(RLIMIT_CORE, &previous);
  setrlimit(RLIMIT_CORE, &no_core);
  const pid_t pid = start_program(
      {MOSPP_SOLVE_PROGRAM, "grid.dat", "--queries", "q.txt", "--threads", "1", "-q", "-o", "out.csv"}, dir.path());
  ASSERT_GT(pid, 0);
  const fs::path partial = dir.path() / "out.csv.partial";
  bool kept = false;
  for (int i = 0; i < 4000 && !kept; ++i) {
    kept = fs::exists(partial) && read_file(partial).find("\n1,1,2,") != std::string::npos;
    if (!kept) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(kept);
  kill(pid, GetParam());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  EXPECT_EQ(read_file(dir.path() / "out.csv"), "old\n");
  EXPECT_EQ(read_file(partial).rfind("# batch: \"stopped\"\n", 0), 0u);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"grid.dat", "out.csv", "out.csv.partial", "q.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchSignalTest, testing::Values(SIGINT, SIGHUP, SIGQUIT, SIGXCPU, SIGALRM),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace

}  // namespace mospp
