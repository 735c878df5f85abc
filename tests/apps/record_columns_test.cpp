// The record of a run in columns of every CSV row, so that a table reads in
// one call: the same record as the comment lines of --record comments, the
// same data, every row alike; read back as a front; and the sweep's summary
// in either format.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/solutions_csv.h>
#include "support/case_name.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

using Json = nlohmann::ordered_json;
using Table = std::vector<std::vector<std::string>>;

// CSV as RFC 4180 reads it: fields in double quotes may hold commas and
// doubled quotes.
Table csv_table(const std::string& text) {
  Table table;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) table.push_back(csv_line_fields(line));
  return table;
}

// The comment lines "# KEY: VALUE" that open a CSV, as a JSON object, and
// the rest of the text.
Json comment_record(const std::string& csv, std::string* rest) {
  Json record = Json::object();
  std::istringstream in(csv);
  std::string line;
  std::size_t used = 0;
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
    const std::size_t colon = line.find(": ");
    record[line.substr(2, colon - 2)] = Json::parse(line.substr(colon + 2));
    used += line.size() + 1;
  }
  *rest = csv.substr(used);
  return record;
}

// A record cell back as the JSON value it was: numbers and true/false as
// JSON, empty as null, anything else a string.
Json cell_value(const std::string& cell) {
  if (cell.empty()) return nullptr;
  const Json value = Json::parse(cell, nullptr, false);
  return value.is_discarded() || value.is_string() ? Json(cell) : value;
}

struct ColumnsCase {
  const char* name;
  const char* args;
  std::size_t data_columns;  // before the record's
  int status;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class RecordColumnsTest : public testing::Test {
 protected:
  RecordColumnsTest() {
    write_file(dir_.path() / "tiny.dat", tiny_instance);
    write_file(dir_.path() / "other.dat", "4 other\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 6 0.1\n");
    write_file(dir_.path() / "three-d.gr", three_solutions_distance);
    write_file(dir_.path() / "three-t.gr", three_solutions_time);
    write_file(dir_.path() / "a,\"b\".dat", tiny_instance);
    write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
    write_file(dir_.path() / "tiny.queries", "1 4\n2 4\n4 1\n");
  }
  ProgramRun run(const std::string& program, const std::string& args) const {
    return run_program("{ '" + program + "' " + args + "; }", dir_.path());
  }
  ScratchDirectory dir_;
};

class SolveColumnsTest : public RecordColumnsTest, public testing::WithParamInterface<ColumnsCase> {};

TEST_P(SolveColumnsTest, HoldTheRecordOfTheCommentLinesInEveryRow) {
  const ColumnsCase& c = GetParam();
  const ProgramRun columns = run(MOSPP_SOLVE_PROGRAM, std::string(c.args) + " -q");
  const ProgramRun comments = run(MOSPP_SOLVE_PROGRAM, std::string(c.args) + " -q --record comments");
  ASSERT_EQ(columns.status, c.status) << columns.err;
  ASSERT_EQ(comments.status, c.status) << comments.err;
  std::string data;
  const Json expected = comment_record(comments.out, &data);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(columns.out.find('#'), std::string::npos) << columns.out;

  const Table table = csv_table(columns.out), plain = csv_table(data);
  ASSERT_GE(table.size(), 2u) << columns.out;
  // The data columns as without the record; a table without a row gets one
  // with empty costs and path, for the record's sake.
  ASSERT_EQ(plain.front().size(), c.data_columns);
  const std::size_t rows = plain.size() == 1 ? 1 : plain.size() - 1;
  ASSERT_EQ(table.size(), rows + 1) << columns.out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    ASSERT_EQ(table[i].size(), table[0].size()) << "row " << i;
    std::vector<std::string> head(table[i].begin(), table[i].begin() + c.data_columns);
    std::vector<std::string> plain_row = i < plain.size() ? plain[i] : std::vector<std::string>{};
    // A batch's cpu_seconds (its fifth column) is measured in each run anew.
    if (c.data_columns > 4 && i > 0 && plain_row.size() > 4) head[4] = plain_row[4] = "";
    if (plain.size() == 1 && i == 1)
      EXPECT_EQ(head.back(), "") << "the row of no solution has an empty path";
    else
      EXPECT_EQ(head, plain_row);
  }
  // Every row holds the record: the comment lines' members, a DIMACS pair's
  // arrays of two in two columns each. A string stands as it is, even where
  // it reads as a number (the version "0.1").
  for (std::size_t i = 1; i < table.size(); ++i) {
    Json record = Json::object();
    for (std::size_t k = c.data_columns; k < table[0].size(); ++k) {
      const std::string& name = table[0][k];
      const bool text = expected.contains(name) && expected.at(name).is_string();
      const Json value = text ? Json(table[i][k]) : cell_value(table[i][k]);
      if (name == "instance_second")
        record["instance"] = Json::array({record.at("instance"), value});
      else if (name == "instance_second_sha256")
        record["instance_sha256"] = Json::array({record.at("instance_sha256"), value});
      else
        record[name] = value;
    }
    EXPECT_EQ(record, expected) << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Solve, SolveColumnsTest,
    testing::Values(ColumnsCase{"exact", "tiny.dat", 3, 0}, ColumnsCase{"bounded", "tiny.dat --max-size 2", 3, 0},
                    ColumnsCase{"dimacs", "--dimacs three-d.gr three-t.gr --max-size 1", 3, 0},
                    ColumnsCase{"quoted_name", "'a,\"b\".dat' --best-subset 2", 3, 0},
                    ColumnsCase{"unreachable", "apart.dat --to 3", 3, 0},
                    ColumnsCase{"integer_sums", "--dimacs three-d.gr three-t.gr --sums integer", 3, 0},
                    ColumnsCase{"to_all", "tiny.dat --to all", 4, 0},
                    ColumnsCase{"sizes", "tiny.dat --to all --sizes", 2, 0},
                    ColumnsCase{"batch_exact", "tiny.dat --queries tiny.queries --threads 2", 9, 0},
                    ColumnsCase{"batch_dimacs", "--dimacs three-d.gr three-t.gr --queries tiny.queries --max-size 2",
                                12, 0}),
    CaseName());

TEST(SolutionsCsvColumnsTest, TheLibraryReadsTheRecordColumnsAsItsMembers) {
  std::istringstream in(
      "first,second,path,instance,from,stopped,max_size\n"
      "2,3,1 2 4,\"a,\"\"b\"\".dat\",1,false,\n"
      ",,,\"a,\"\"b\"\".dat\",1,false,\n"
      "5,0.3,1 4,\"a,\"\"b\"\".dat\",1,false,\n");
  std::vector<SolutionsCsvComment> members;
  EXPECT_EQ(read_solutions_csv(in, "f.csv", 4, 0, 3, &members), (std::vector<Label>{{2.0f, 3.0f}, {5.0f, 0.3f}}));
  ASSERT_EQ(members.size(), 4u);
  const auto text = [&](std::size_t k) { return members[k].key + "=" + members[k].value; };
  EXPECT_EQ(text(0), "instance=\"a,\\\"b\\\".dat\"");
  EXPECT_EQ(text(1), "from=1");
  EXPECT_EQ(text(2), "stopped=false");
  EXPECT_EQ(text(3), "max_size=null");
  EXPECT_EQ(members[0].line, 2);
  // A row of another length, or a quote left open, names the line.
  for (const char* bad : {"first,second,path,from\n2,3,1 2 4,1,2\n", "first,second,path,from\n2,3,1 2 4,\"1\n",
                          "first,second,path,from\n2,3\n"}) {
    std::istringstream bad_in(bad);
    try {
      read_solutions_csv(bad_in, "f.csv", 4, 0, 3);
      ADD_FAILURE() << bad;
    } catch (const InstanceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("f.csv:2: expected the 4 fields of the header", 0), 0u) << e.what();
    }
  }
}

TEST_F(RecordColumnsTest, TheSweepChecksAFrontsRecordColumns) {
  ASSERT_EQ(run(MOSPP_SOLVE_PROGRAM, "other.dat -q -o other.csv").status, 0);
  ASSERT_EQ(run(MOSPP_SOLVE_PROGRAM, "tiny.dat -q -o tiny.csv").status, 0);
  ASSERT_EQ(run(MOSPP_SOLVE_PROGRAM, "--dimacs three-d.gr three-t.gr -q -o three.csv").status, 0);
  const ProgramRun other = run(MOSPP_SWEEP_PROGRAM, "tiny.dat --front other.csv --limits 1 --runs 1 -q");
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err.rfind("mospp_sweep: other.csv:2: the front was recorded for another instance (\"other.dat\"", 0),
            0u)
      << other.err;
  // A DIMACS pair's two digests, from their two columns.
  const ProgramRun swapped = run(MOSPP_SWEEP_PROGRAM, "--dimacs three-t.gr three-d.gr --front three.csv --limits 1 -q");
  EXPECT_EQ(swapped.status, 1);
  EXPECT_NE(swapped.err.find("another instance ([\"three-d.gr\",\"three-t.gr\"]"), std::string::npos) << swapped.err;
  // The front of the same run is taken, and the sweep measures against it as
  // against the one it computes.
  for (const char* args : {"tiny.dat --front tiny.csv", "--dimacs three-d.gr three-t.gr --front three.csv"}) {
    const ProgramRun with = run(MOSPP_SWEEP_PROGRAM, std::string(args) + " --limits 2:1 --runs 1 -q");
    ASSERT_EQ(with.status, 0) << with.err;
    EXPECT_EQ(csv_table(with.out).size(), 3u);
  }
}

TEST_F(RecordColumnsTest, TheSweepSummaryFollowsTheFormatWithTheRecord) {
  const std::string args = "tiny.dat --queries tiny.queries --limits 2,1 --runs 1 -q ";
  ASSERT_EQ(run(MOSPP_SWEEP_PROGRAM, args + "-o rows.csv --summary summary.csv").status, 0);
  ASSERT_EQ(run(MOSPP_SWEEP_PROGRAM, args + "--format json -o rows.jsonl --summary summary.jsonl").status, 0);
  const Table csv = csv_table(read_file(dir_.path() / "summary.csv"));
  std::istringstream json(read_file(dir_.path() / "summary.jsonl"));
  std::size_t i = 1;
  for (std::string line; std::getline(json, line); ++i) {
    const Json row = Json::parse(line);
    ASSERT_LT(i, csv.size());
    std::size_t k = 0;
    for (const auto& [key, value] : row.items()) {
      ASSERT_LT(k, csv[0].size());
      EXPECT_EQ(key, csv[0][k]);
      // The same number text in both gives the same double; times are
      // measured in each run anew.
      if (key.rfind("time_ratio", 0) == 0)
        EXPECT_TRUE(value.is_number() || value.is_null()) << key;
      else if (value.is_string())
        EXPECT_EQ(csv[i][k], value.get<std::string>()) << key;
      else
        EXPECT_EQ(cell_value(csv[i][k]), value) << key;
      ++k;
    }
    EXPECT_EQ(k, csv[0].size());
    EXPECT_EQ(row.at("instance"), "tiny.dat");
    EXPECT_EQ(row.at("instance_sha256"), "c394f6104ed530f285fe0188d5b4cca2e562740be10de0025f3e5c0db7bc6536");
  }
  EXPECT_EQ(i, csv.size());
  // The rows are JSON Lines too.
  std::istringstream rows(read_file(dir_.path() / "rows.jsonl"));
  std::size_t count = 0;
  for (std::string line; std::getline(rows, line); ++count) EXPECT_TRUE(Json::parse(line).is_object());
  EXPECT_EQ(count, csv_table(read_file(dir_.path() / "rows.csv")).size() - 1);
}

}  // namespace

}  // namespace mospp
