// What the tools' output records about the run (version, instance by its
// SHA-256, query, solver, a stop at the time limit), and the figures the
// sweep refuses to print: a --front recorded for another query, or one that
// the search's own points show is not the exact front.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/solutions_csv.h>
#include "cli/common/sha256.h"
#include "cli/common/version.h"
#include "cli/options/generator_arguments.h"
#include "support/case_name.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

using Json = nlohmann::ordered_json;

const std::string solve_program = MOSPP_SOLVE_PROGRAM;
const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

TEST(Sha256Test, DigestsOfTheStandardsExamples) {
  const auto digest = [](const std::string& text, std::size_t piece) {
    Sha256 h;
    for (std::size_t i = 0; i < text.size(); i += piece) h.add(std::string_view(text).substr(i, piece));
    return h.hex_digest();
  };
  const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{1000}}) {
    EXPECT_EQ(digest("", piece), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digest("abc", piece), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digest(two_blocks, piece), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(digest(std::string(1000000, 'a'), piece),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  }
  // What passes through a HashingInput is hashed, in order.
  std::istringstream source(two_blocks);
  Sha256 h;
  HashingInput in(source, h);
  std::string word;
  in >> word;
  EXPECT_EQ(word, two_blocks);
  EXPECT_EQ(h.hex_digest(), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// The comment lines of a solutions CSV: written before the header, read
// back with their lines, and seen by the check before any row is read.
TEST(SolutionsCsvCommentTest, WrittenAndReadBack) {
  std::ostringstream out;
  SolutionSet solutions;
  solutions.insert({{2.0f, 3.0f}, {0, 1, 3}});
  write_solutions_csv(out, solutions, {{0, "from", "1"}, {0, "instance", "\"a b.dat\""}});
  EXPECT_EQ(out.str(), "# from: 1\n# instance: \"a b.dat\"\nfirst,second,path\n2,3,1 2 4\n");

  std::istringstream in("# from: 1\n#no member\n# to: 4\nfirst,second,path\n2,3,1 2 4\n");
  std::vector<SolutionsCsvComment> comments;
  EXPECT_EQ(read_solutions_csv(in, "f.csv", 4, 0, 3, &comments), (std::vector<Label>{{2.0f, 3.0f}}));
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[0].line, 1);
  EXPECT_EQ(comments[0].key + "=" + comments[0].value, "from=1");
  EXPECT_EQ(comments[1].line, 3);
  EXPECT_EQ(comments[1].key + "=" + comments[1].value, "to=4");

  // A bad row after the comments: the check comes first.
  std::istringstream bad("# to: 9\nfirst,second,path\nx,3,1 2 4\n");
  EXPECT_THROW(read_solutions_csv(bad, "f.csv", 4, 0, 3, nullptr,
                                  [](const std::vector<SolutionsCsvComment>&) { throw std::logic_error("checked"); }),
               std::logic_error);
  std::istringstream only_comments("# to: 9\n");
  try {
    read_solutions_csv(only_comments, "f.csv", 4, 0, 3);
    ADD_FAILURE() << "no header";
  } catch (const InstanceError& e) {
    EXPECT_STREQ(e.what(), "f.csv:2: expected the header 'first,second,path' after the comment lines");
  }
}

class RecordTest : public testing::Test {
 protected:
  RecordTest() {
    write_file(dir_.path() / "tiny.dat", tiny_instance);
    // tiny.dat with one cost changed: another instance with the same vertices.
    write_file(dir_.path() / "other.dat", "4 other\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 6 0.1\n");
    write_file(dir_.path() / "three-d.gr", three_solutions_distance);
    write_file(dir_.path() / "three-t.gr", three_solutions_time);
    const ParsedArguments parsed = parse_arguments({"grid", "--width", "150", "--height", "150"});
    EXPECT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "grid.dat", instance_text(parsed.options));
  }
  ProgramRun solve(const std::string& args) const {
    return run_program("{ '" + solve_program + "' --record comments " + args + "; }", dir_.path());
  }
  ProgramRun sweep(const std::string& args) const {
    return run_program("{ '" + sweep_program + "' " + args + "; }", dir_.path());
  }
  // The digest that sha256sum gives for `file`.
  std::string sha256sum(const std::string& file) const {
    const ProgramRun run = run_program("sha256sum '" + file + "'", dir_.path());
    return run.out.substr(0, 64);
  }
  ScratchDirectory dir_;
};

// The comment lines that open a CSV, as the JSON object they record.
Json comment_record(const std::string& csv) {
  Json record = Json::object();
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line) && line.rfind("# ", 0) == 0;) {
    const std::size_t colon = line.find(": ");
    EXPECT_NE(colon, std::string::npos) << line;
    record[line.substr(2, colon - 2)] = Json::parse(line.substr(colon + 2));
  }
  return record;
}

struct SolveRecordCase {
  const char* name;
  const char* args;
  const char* solver;  // what the record names
  int status;
};

class SolveRecordTest : public RecordTest, public testing::WithParamInterface<SolveRecordCase> {};

// The CSV's comment lines are the JSON's members but for the statistics and
// the solutions, in the same order, and name the instance by the digest
// that sha256sum gives.
TEST_P(SolveRecordTest, CsvAndJsonRecordTheRun) {
  const SolveRecordCase& c = GetParam();
  const ProgramRun csv = solve(std::string(c.args) + " -q");
  const ProgramRun json = solve(std::string(c.args) + " -q --format json");
  ASSERT_EQ(csv.status, c.status) << csv.err;
  ASSERT_EQ(json.status, c.status) << json.err;
  const Json record = comment_record(csv.out);
  Json doc = Json::parse(json.out);
  for (const char* statistic : {"offers", "labels_settled", "labels_extended", "labels_queued", "peak_bytes",
                                "bytes_per_settled_label", "cpu_seconds", "solutions"})
    doc.erase(statistic);
  EXPECT_EQ(record, doc);
  EXPECT_EQ(record.at("version"), std::string(project_version()));
  EXPECT_EQ(record.at("commit"), std::string(build_commit()));
  EXPECT_EQ(record.at("solver"), c.solver);
  EXPECT_EQ(record.at("stopped"), c.status == 3);
  const Json& instance = record.at("instance");
  const Json& sha256 = record.at("instance_sha256");
  if (instance == "-") {
    EXPECT_EQ(sha256, sha256sum("tiny.dat"));  // read from standard input
  } else if (instance.is_string()) {
    EXPECT_EQ(sha256, sha256sum(instance.get<std::string>()));
  } else {
    ASSERT_EQ(sha256.size(), 2u);
    EXPECT_EQ(sha256[0], sha256sum(instance[0].get<std::string>()));
    EXPECT_EQ(sha256[1], sha256sum(instance[1].get<std::string>()));
  }
  // After the comment lines, the header.
  EXPECT_NE(csv.out.find("\nfirst,second,path\n"), std::string::npos) << csv.out;
}

INSTANTIATE_TEST_SUITE_P(
    Solve, SolveRecordTest,
    testing::Values(SolveRecordCase{"default_is_exact", "tiny.dat", "exact", 0},
                    SolveRecordCase{"exact", "tiny.dat --exact --from 2", "exact", 0},
                    SolveRecordCase{"unlimited_bounded", "tiny.dat --max-size -1", "bounded", 0},
                    SolveRecordCase{"limited", "tiny.dat --max-size 2 --rule crowding", "bounded", 0},
                    SolveRecordCase{"best_subset", "tiny.dat --best-subset 1", "exact", 0},
                    SolveRecordCase{"dimacs", "--dimacs three-d.gr three-t.gr --max-size 1", "bounded", 0},
                    SolveRecordCase{"standard_input", "- <tiny.dat", "exact", 0},
                    SolveRecordCase{"stopped", "grid.dat --max-size -1 --time-limit 0.001", "bounded", 3}),
    CaseName());

TEST_F(RecordTest, AStoppedRunThatFoundNothingSaysSo) {
  // Stopped before the far corner holds a label: no row, but the record.
  const ProgramRun run = solve("grid.dat --max-size -1 --time-limit 0.001 -q");
  ASSERT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(comment_record(run.out).at("stopped"), true);
  EXPECT_EQ(run.out.substr(run.out.find("first,second,path")), "first,second,path\n");
}

struct FrontCase {
  const char* name;
  const char* solve_args;  // writes front.csv; empty: `front` is written as it stands
  const char* front;
  const char* sweep_args;
  const char* err;  // all of standard error
};

void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }

class FrontRefusalTest : public RecordTest, public testing::WithParamInterface<FrontCase> {};

TEST_P(FrontRefusalTest, RefusesAFrontThatCannotBeTheExactOne) {
  const FrontCase& c = GetParam();
  if (std::string(c.solve_args).empty()) {
    write_file(dir_.path() / "front.csv", c.front);
  } else {
    const ProgramRun written = solve(std::string(c.solve_args) + " -q -o front.csv");
    ASSERT_TRUE(written.status == 0 || written.status == 3) << written.err;
  }
  write_file(dir_.path() / "out.csv", "old\n");
  const ProgramRun run = sweep(std::string(c.sweep_args) + " --front front.csv --limits 1:3 --runs 1 -q -o out.csv");
  EXPECT_EQ(run.status, 1);
  std::string err = c.err;
  if (const std::size_t at = err.find("{other}"); at != std::string::npos) err.replace(at, 7, sha256sum("other.dat"));
  EXPECT_EQ(run.err, err);
  // No row of figures that cannot be true.
  EXPECT_EQ(read_file(dir_.path() / "out.csv"), "old\n");
}

INSTANTIATE_TEST_SUITE_P(
    Sweep, FrontRefusalTest,
    testing::Values(
        FrontCase{"another_instance", "other.dat", "", "tiny.dat",
                  "mospp_sweep: front.csv:4: the front was recorded for another instance (\"other.dat\", SHA-256 "
                  "\"{other}\"), not for this one (SHA-256 "
                  "\"c394f6104ed530f285fe0188d5b4cca2e562740be10de0025f3e5c0db7bc6536\")\n"},
        FrontCase{"another_destination", "tiny.dat --to 3", "", "tiny.dat --to 2",
                  "mospp_sweep: front.csv:6: the front was recorded for the query from 1 to 3, not from 1 to 2\n"},
        FrontCase{"a_label_limit", "tiny.dat --max-size 1", "", "tiny.dat",
                  "mospp_sweep: front.csv:8: the front was recorded with --max-size 1: it is not an exact front\n"},
        FrontCase{"a_best_subset", "tiny.dat --best-subset 2", "", "tiny.dat",
                  "mospp_sweep: front.csv:8: the front was recorded with --best-subset 2: it is not an exact front\n"},
        // The record's line of the order comes before that of stopped.
        FrontCase{"a_stopped_search", "grid.dat --to 150 --max-size -1 --time-limit 0.001", "", "grid.dat --to 150",
                  "mospp_sweep: front.csv:12: the front was recorded from a search stopped at the time limit: it is "
                  "not an exact front\n"},
        // Without a record: the search finds (2.5, 2) and (5, 0.3), which
        // no point of the file dominates.
        FrontCase{"points_it_does_not_dominate", "", "first,second,path\n2,3,1 2 4\n", "tiny.dat",
                  "mospp_sweep: 'front.csv' holds no point that weakly dominates (5, 0.3), which the search with "
                  "max_size 1 found: it is not the exact front of this query\n"},
        FrontCase{"a_front_of_another_graph", "", "first,second,path\n3,3,1 2 4\n6,1,1 4\n", "tiny.dat",
                  "mospp_sweep: 'front.csv' holds no point that weakly dominates (5, 0.3), which the search with "
                  "max_size 1 found: it is not the exact front of this query\n"}),
    CaseName());

TEST_F(RecordTest, AFrontWithoutARecordThatHoldsTheSearchsPointsIsTaken) {
  write_file(dir_.path() / "front.csv", "first,second,path\n2,3,1 2 4\n2.5,2,1 3 4\n5,0.3,1 4\n");
  const ProgramRun run = sweep("tiny.dat --front front.csv --limits 1:3 --runs 1 -q");
  EXPECT_EQ(run.status, 0) << run.err;
}

// The row of each limit: the spread of its timed calls, and every record
// column.
TEST_F(RecordTest, SweepRowsHoldTheSpreadOfTheCallsAndTheRecord) {
  for (const char* format : {"csv", "json"}) {
    const ProgramRun run = sweep(std::string("tiny.dat --limits 1:3 --runs 5 -q --format ") + format);
    ASSERT_EQ(run.status, 0) << run.err;
    Json rows = Json::array();
    if (std::string(format) == "json") {
      // JSON Lines: one object a line.
      std::istringstream in(run.out);
      for (std::string line; std::getline(in, line);) rows.push_back(Json::parse(line));
    } else {
      std::istringstream in(run.out);
      std::string header;
      std::getline(in, header);
      std::vector<std::string> names;
      std::stringstream fields(header);
      for (std::string name; std::getline(fields, name, ',');) names.push_back(name);
      for (std::string line; std::getline(in, line);) {
        Json row;
        std::stringstream values(line);
        std::size_t i = 0;
        for (std::string value; std::getline(values, value, ',');) row[names.at(i++)] = value;
        rows.push_back(row);
      }
    }
    ASSERT_EQ(rows.size(), 3u);
    const auto number = [](const Json& v) { return v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>(); };
    for (const Json& row : rows) {
      SCOPED_TRACE(row.dump());
      const double mean = number(row.at("cpu_seconds")), median = number(row.at("cpu_seconds_median"));
      const double least = number(row.at("cpu_seconds_min")), most = number(row.at("cpu_seconds_max"));
      // Each shown rounded to nine decimals.
      EXPECT_LE(least, median);
      EXPECT_LE(median, most);
      EXPECT_LE(least, mean + 1e-9);
      EXPECT_LE(mean, most + 1e-9);
      EXPECT_GT(number(row.at("wall_seconds")), 0.0);
      EXPECT_GT(number(row.at("peak_rss_kib")), 0.0);
      EXPECT_EQ(row.at("instance_sha256"), sha256sum("tiny.dat"));
      EXPECT_EQ(row.at("version"), std::string(project_version()));
      EXPECT_EQ(row.at("commit"), std::string(build_commit()));
    }
  }
}

// The help explains every column the sweep writes.
TEST_F(RecordTest, SweepHelpExplainsEveryColumn) {
  const ProgramRun help = sweep("--help");
  const ProgramRun run = sweep("tiny.dat --limits 1 --runs 1 -q --order all");
  ASSERT_EQ(run.status, 0) << run.err;
  std::stringstream header(run.out.substr(0, run.out.find('\n')));
  for (std::string name; std::getline(header, name, ',');)
    EXPECT_NE(help.out.find("\n  " + name + "  "), std::string::npos) << name;
}

// A front the search did not reach: its epsilons are empty in the CSV and
// null in the JSON, as every measure that has no finite value.
TEST_F(RecordTest, AnEmptyLimitedFrontIsWrittenAlikeInCsvAndJson) {
  const std::string args = "grid.dat --limits 50 --runs 1 --time-limit 0.001 -q";
  const ProgramRun csv = sweep(args);
  const ProgramRun json = sweep(args + " --format json");
  ASSERT_EQ(csv.status, 3) << csv.err;
  ASSERT_EQ(json.status, 3) << json.err;
  const std::string row = csv.out.substr(csv.out.find('\n') + 1);
  // max_size,cpu_seconds,solutions,hypervolume_ratio,best_hypervolume_ratio,
  // epsilon_additive,epsilon_multiplicative: empty epsilons.
  std::vector<std::string> fields;
  std::stringstream in(row);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  ASSERT_GT(fields.size(), 6u);
  ASSERT_EQ(fields[2], "0") << "the search reached the far corner within 1 ms";
  EXPECT_EQ(fields[3], "0");
  EXPECT_EQ(fields[5], "");
  EXPECT_EQ(fields[6], "");
  // JSON Lines: the one row on one line.
  const Json doc = Json::array({Json::parse(json.out)});
  ASSERT_EQ(doc.at(0).at("solutions"), 0);
  EXPECT_EQ(doc.at(0).at("hypervolume_ratio"), 0.0);
  EXPECT_TRUE(doc.at(0).at("epsilon_additive").is_null());
  EXPECT_TRUE(doc.at(0).at("epsilon_multiplicative").is_null());
}

}  // namespace

}  // namespace mospp
