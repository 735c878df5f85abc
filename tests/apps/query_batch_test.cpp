// mospp_solve --queries: every query of a file answered as a single query
// would be, the same bytes on one thread and on several (the times aside),
// shards that make up the whole, and bad query files named by their line.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/generate.h>
#include "cli/options/generator_arguments.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string solve_program = MOSPP_SOLVE_PROGRAM;

class QueryBatchTest : public testing::Test {
 protected:
  QueryBatchTest() {
    // A road-like network: two-way streets, every vertex reaches every other.
    const ParsedArguments parsed = parse_arguments({"road", "--width", "9", "--height", "8", "--seed", "3"});
    EXPECT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "road.dat", instance_text(parsed.options));
    std::string queries = "# origin destination\n";
    for (int i = 0; i < 24; ++i)
      queries += std::to_string(1 + (i * 7) % 72) + ' ' + std::to_string(72 - (i * 5) % 72) + '\n';
    queries += "q 5 5\n";  // origin and destination alike
    write_file(dir_.path() / "road.queries", queries);
  }
  ProgramRun solve(const std::string& args) const {
    return run_program("{ '" + solve_program + "' --record comments " + args + "; }", dir_.path());
  }
  ScratchDirectory dir_;
};

// The CSV without its cpu_seconds column (the fifth); comment lines kept.
std::string without_times(const std::string& csv) {
  std::istringstream in(csv);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) {
      out += line + '\n';
      continue;
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    fields.erase(fields.begin() + 4);
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    out += '\n';
  }
  return out;
}

// The comment lines "# KEY: VALUE" that open a CSV, as one JSON object.
nlohmann::ordered_json comment_record(const std::string& csv) {
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line) && line.rfind("# ", 0) == 0;) {
    const std::size_t colon = line.find(": ");
    record[line.substr(2, colon - 2)] = nlohmann::ordered_json::parse(line.substr(colon + 2));
  }
  return record;
}

// The CSV past its comment lines.
std::string past_comments(const std::string& csv) {
  std::size_t at = 0;
  while (csv.compare(at, 2, "# ") == 0) at = csv.find('\n', at) + 1;
  return csv.substr(at);
}

// Exact and bounded: one thread and five give the same rows, and each
// query's rows hold the solutions of the single query.
class QueryBatchSolverTest : public QueryBatchTest, public testing::WithParamInterface<std::string> {};

TEST_P(QueryBatchSolverTest, ThreadsChangeNothingButTheTimes) {
  const ProgramRun one = solve("road.dat --queries road.queries --threads 1 " + GetParam());
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.err.find("25 queries on 1 thread"), std::string::npos) << one.err;
  for (const char* threads : {"2", "5", "40"}) {
    const ProgramRun many =
        solve("road.dat --queries road.queries --threads " + std::string(threads) + " " + GetParam());
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(without_times(many.out), without_times(one.out)) << threads;
  }
  // The rows of each query against mospp_solve --from --to.
  std::map<std::string, std::string> rows_of;  // "from,to" -> "first,second,path" lines
  std::istringstream in(past_comments(one.out));
  std::string line;
  std::getline(in, line);
  const std::size_t cost_fields = line.find("first,second,path");
  ASSERT_NE(cost_fields, std::string::npos);
  const std::size_t skip = std::count(line.begin(), line.begin() + cost_fields, ',');
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    std::size_t at = 0;
    for (std::size_t k = 0; k < skip; ++k) at = line.find(',', at) + 1;
    rows_of[fields[1] + ' ' + fields[2]] += line.substr(at) + '\n';
  }
  EXPECT_EQ(rows_of.size(), 25u);
  for (const auto& [ends, rows] : rows_of) {
    const std::size_t space = ends.find(' ');
    const ProgramRun single =
        solve("road.dat -q --from " + ends.substr(0, space) + " --to " + ends.substr(space + 1) + " " + GetParam());
    ASSERT_EQ(single.status, 0) << single.err;
    // Past the comment lines that record the single run.
    EXPECT_EQ("first,second,path\n" + rows, single.out.substr(single.out.find("first,second,path\n"))) << ends;
  }
}

INSTANTIATE_TEST_SUITE_P(Solvers, QueryBatchSolverTest,
                         testing::Values("--exact", "--max-size 3", "--max-size 1 --rule hypervolume-sorted"));

// The batch records what holds for all its queries: the CSV in comment
// lines, every JSON line in its first members; the same instance, hash and
// build as the single run's record, the query file, and the solver's
// settings.
struct BatchRecordCase {
  std::string args;
  nlohmann::ordered_json settings;  // the members after "queries"
};

class QueryBatchRecordTest : public QueryBatchTest, public testing::WithParamInterface<BatchRecordCase> {};

TEST_P(QueryBatchRecordTest, CsvCommentsAndJsonLinesRecordTheBatch) {
  const ProgramRun csv = solve("road.dat --queries road.queries -q --threads 3 " + GetParam().args);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const ProgramRun single = solve("road.dat -q --from 1 --to 72");
  ASSERT_EQ(single.status, 0) << single.err;
  const nlohmann::ordered_json one = comment_record(single.out);
  nlohmann::ordered_json expected = nlohmann::ordered_json::object();
  for (const char* key : {"version", "commit", "instance", "instance_sha256"}) expected[key] = one.at(key);
  expected["queries"] = "road.queries";
  for (const auto& [key, value] : GetParam().settings.items()) expected[key] = value;
  EXPECT_EQ(comment_record(csv.out), expected);
  EXPECT_EQ(past_comments(csv.out).rfind("query,from,to,front_size,cpu_seconds,", 0), 0u) << csv.out;

  const ProgramRun json = solve("road.dat --queries road.queries -q --threads 3 --format json " + GetParam().args);
  ASSERT_EQ(json.status, 0) << json.err;
  std::istringstream in(json.out);
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(line);
    nlohmann::ordered_json first = nlohmann::ordered_json::object();
    auto member = doc.begin();
    for (std::size_t k = 0; k < expected.size() && member != doc.end(); ++k, ++member) first[member.key()] = *member;
    EXPECT_EQ(first, expected) << line;
    EXPECT_EQ(member.key(), "query");
  }
  EXPECT_EQ(lines, 25);
}

INSTANTIATE_TEST_SUITE_P(
    Solvers, QueryBatchRecordTest,
    testing::Values(
        BatchRecordCase{"--exact", {{"solver", "exact"}}},
        // The record names the order, the index order too.
        BatchRecordCase{"--max-size 3 --order index",
                        {{"solver", "bounded"}, {"max_size", 3}, {"rule", "geometric"}, {"order", "index"}}},
        BatchRecordCase{"--max-size -1 --rule crowding --order lexicographic",
                        {{"solver", "bounded"}, {"max_size", -1}, {"rule", "crowding"}, {"order", "lexicographic"}}}));

TEST_F(QueryBatchTest, JsonHasOneLinePerQueryInOrder) {
  const ProgramRun run = solve("road.dat --queries road.queries --exact --format json --threads 4");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream in(run.out);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json doc = nlohmann::json::parse(line);
    EXPECT_EQ(doc.at("query"), ++number);
    EXPECT_EQ(doc.at("solver"), "exact");
    EXPECT_EQ(doc.at("front_size"), doc.at("solutions").size());
    EXPECT_GE(doc.at("cpu_seconds").get<double>(), 0.0);
    EXPECT_GE(doc.at("labels_settled").get<int>(), 1);
  }
  EXPECT_EQ(number, 25);
}

TEST_F(QueryBatchTest, ShardsMakeUpTheWhole) {
  const ProgramRun whole = solve("road.dat --queries road.queries --exact -q");
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::map<int, std::string> rows;  // query -> its rows
  for (int i = 0; i < 3; ++i) {
    const ProgramRun part = solve("road.dat --queries road.queries --exact -q --shard " + std::to_string(i) +
                                  "/3 -o part-" + std::to_string(i) + ".csv");
    ASSERT_EQ(part.status, 0) << part.err;
    const std::string text = read_file(dir_.path() / ("part-" + std::to_string(i) + ".csv"));
    // The comment lines hold for the whole batch: each part has the whole's.
    EXPECT_EQ(comment_record(text), comment_record(whole.out)) << i;
    std::istringstream in(without_times(past_comments(text)));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      const int query = std::stoi(line.substr(0, line.find(',')));
      EXPECT_EQ((query - 1) % 3, i) << line;
      rows[query] += line + '\n';
    }
  }
  std::string merged = "query,from,to,front_size,labels_settled,first,second,path\n";
  for (const auto& [query, text] : rows) merged += text;
  EXPECT_EQ(merged, without_times(past_comments(whole.out)));
  // The merge of docs/real-maps.md: the comment lines and the header of one
  // part, then the rows of all in query order.
  const ProgramRun recipe = run_program(
      "{ grep '^#' part-0.csv; grep -v '^#' part-0.csv | head -n 1; "
      "grep -h -v -e '^#' -e '^query,' part-*.csv | sort -t, -k1,1n -s; }",
      dir_.path());
  ASSERT_EQ(recipe.status, 0) << recipe.err;
  EXPECT_EQ(without_times(recipe.out), without_times(whole.out));
}

TEST_F(QueryBatchTest, BadQueriesAndUsage) {
  write_file(dir_.path() / "bad.queries", "1 2\n# next\n3 99\n");
  const ProgramRun bad = solve("road.dat --queries bad.queries --exact -o out.csv");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("bad.queries:3: the destination 99 is not a vertex: the graph has vertices 1..72"),
            std::string::npos)
      << bad.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "out.csv"));
  EXPECT_EQ(solve("road.dat --queries missing.queries").status, 1);
  EXPECT_EQ(solve("road.dat --queries road.queries --from 2").status, 2);
  EXPECT_EQ(solve("road.dat --threads 2").status, 2);
  EXPECT_EQ(solve("road.dat --queries road.queries --shard 3/3").status, 2);
  EXPECT_EQ(solve("road.dat --queries road.queries --threads 0").status, 2);
  EXPECT_EQ(solve("road.dat --queries road.queries --best-subset 2").status, 2);
}

}  // namespace

}  // namespace mospp
