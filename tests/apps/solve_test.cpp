// End-to-end runs of mospp_solve on small instances: its CSV and JSON, the
// rules and orders of the bounded search, the exact solver and its integer
// sums, and the outcomes that need a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/quality.h>
#include "apps/tools_fixture.h"
#include "support/case_name.h"
#include "support/csv_text.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// With neither --from nor --to the route runs from vertex 1 to the last vertex, 4 here. Standard
// error is compared whole, so a stray warning fails the test as surely as a wrong count of arcs.
TEST_F(ToolsTest, SolvePrintsCsv) {
  const ProgramRun run = solve("tiny.dat");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, tiny_solutions_csv);
  EXPECT_EQ(run.err, "mospp_solve: read 4 vertices and 5 arcs from tiny.dat\n");
  // An instance in the text format charges length times the vertex distance as second cost: arc 2
  // -> 4 has length 1 and spans |4 - 2| = 2, hence (1, 2).
  EXPECT_EQ(solve("tiny.dat --from 2 --to 4 --max-size 5").out, "first,second,path\n1,2,2 4\n");
  // A DIMACS pair gives both costs as they stand, without that factor. The rows come by rising
  // first cost and, as none dominates another, by falling second cost.
  EXPECT_EQ(solve("--dimacs three-d.gr three-t.gr --max-size 10").out,
            "first,second,path\n4,9,1 2 4 5\n5,6,1 3 4 5\n7,4,1 3 5\n");
}

// Normalised by the three solutions of tiny: (0, 1), (1/6, 0.63), (1, 0).
// Alone, (2.5, 2) has the largest box; with a second point, (5, 0.3) adds
// more than (2, 3).
TEST_F(ToolsTest, SolvePrintsTheBestSubset) {
  EXPECT_EQ(solve("tiny.dat --best-subset 1").out, "first,second,path\n2.5,2,1 3 4\n");
  // The second pick does not hinge on the exact corner of the boxes: with one at (1 + d, 1 + d),
  // adding (1, 0) to (1/6, 0.63) gains 0.63 d, adding (0, 1) only d / 6. The two chosen are
  // printed in the order of the front, not in the order of choice.
  EXPECT_EQ(solve("tiny.dat --best-subset 2").out, "first,second,path\n2.5,2,1 3 4\n5,0.3,1 4\n");
  EXPECT_EQ(solve("tiny.dat --best-subset 3").out, tiny_solutions_csv);
  // A subset larger than the front is no error: --max-size 2 leaves at most two solutions, so
  // asking for the best 9 must change nothing.
  EXPECT_EQ(solve("tiny.dat --best-subset 9 --max-size 2").out, solve("tiny.dat --max-size 2").out);
  const nlohmann::json doc = nlohmann::json::parse(solve("tiny.dat --best-subset 1 --format json").out);
  EXPECT_EQ(doc.at("best_subset"), 1);
  ASSERT_EQ(doc.at("solutions").size(), 1u);
  EXPECT_EQ(doc.at("solutions")[0].at("path"), nlohmann::json({1, 3, 4}));
}

TEST_F(ToolsTest, SolveJsonParsesBack) {
  // A --max-size of -1 means no limit, so the whole front is expected; --to 4 only spells out the
  // default destination.
  const ProgramRun run = solve("tiny.dat --format json --max-size -1 --to 4");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  // The name is the one given on the command line, and the vertices count from 1 as they do there.
  EXPECT_EQ(doc.at("instance"), "tiny.dat");
  EXPECT_EQ(doc.at("from"), 1);
  EXPECT_EQ(doc.at("to"), 4);
  EXPECT_EQ(doc.at("max_size"), -1);
  EXPECT_EQ(doc.at("rule"), "geometric");
  EXPECT_EQ(doc.at("cycled"), false);
  EXPECT_GT(doc.at("offers").get<int>(), 0);
  EXPECT_GE(doc.at("cpu_seconds").get<double>(), 0.0);
  // The solutions of the CSV case, each member reading back to the same float.
  const struct {
    float first, second;
    std::vector<int> path;
  } expected[] = {{2, 3, {1, 2, 4}}, {2.5f, 2, {1, 3, 4}}, {5, 0.3f, {1, 4}}};
  const nlohmann::json& solutions = doc.at("solutions");
  // This has to stop the test on a mismatch: indexing a constant JSON array past its end is
  // undefined, so the loop below may only run once three solutions are certain.
  ASSERT_EQ(solutions.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The members are read as float because the comparison is exact: the double nearest to 0.3
    // differs from 0.3f widened to double, while 2.5 would pass either way.
    EXPECT_EQ(solutions[i].at("first").get<float>(), expected[i].first);
    EXPECT_EQ(solutions[i].at("second").get<float>(), expected[i].second);
    EXPECT_EQ(solutions[i].at("path").get<std::vector<int>>(), expected[i].path);
  }
}

// The expected outputs hold five points between them, none dominating another: (10, 19), (11, 18),
// (12, 17), (14, 9) and (17, 2). A limit of 4 forces one out, and each rule gives up a different
// one: geometric (12, 17), hypervolume the end point (17, 2), crowding (11, 18). The case without
// a rule shows that geometric is the default.
TEST_F(ToolsTest, SolveTakesTheRule) {
  const struct {
    const char* rule;
    std::string csv;
  } cases[] = {
      {"", "first,second,path\n10,19,1 3 7\n11,18,1 5 7\n14,9,1 6 7\n17,2,1 2 7\n"},
      {"--rule geometric", "first,second,path\n10,19,1 3 7\n11,18,1 5 7\n14,9,1 6 7\n17,2,1 2 7\n"},
      {"--rule hypervolume", "first,second,path\n10,19,1 3 7\n11,18,1 5 7\n12,17,1 4 7\n14,9,1 6 7\n"},
      {"--rule crowding", "first,second,path\n10,19,1 3 7\n12,17,1 4 7\n14,9,1 6 7\n17,2,1 2 7\n"},
  };
  for (const auto& c : cases) {
    // The order is fixed because a bounded search may keep other labels when they arrive in
    // another order. The rule is made a std::string since adding two C strings would not compile.
    const ProgramRun run = solve("--dimacs rules-d.gr rules-t.gr --max-size 4 --order index " + std::string(c.rule));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.csv) << c.rule;
  }
  // This run leaves the order at its default, so only the name of the rule is checked, not the
  // solutions.
  const ProgramRun json = solve("--dimacs rules-d.gr rules-t.gr --max-size 4 --rule crowding --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out).at("rule"), "crowding");
}

// The same graph is searched twice, with limits on both sides of the point where the search
// cycles: 3 labels a vertex cycle, 4 do not. Cycling is a warning and not a failure, so the status
// stays 0 and solutions are still printed.
TEST_F(ToolsTest, SolveWarnsWhenTheSearchCycled) {
  const ProgramRun run = solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 3 --order index --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  // A DIMACS pair is recorded as an array of its two file names, where a single instance file is a
  // plain string.
  EXPECT_EQ(doc.at("instance"), nlohmann::json({"cycle-d.gr", "cycle-t.gr"}));
  EXPECT_EQ(doc.at("cycled"), true);
  EXPECT_FALSE(doc.at("solutions").empty());
  EXPECT_NE(run.err.find("mospp_solve: warning:"), std::string::npos) << run.err;

  // --quiet drops the line about what was read but keeps warnings, so an empty standard error here
  // really shows that none was given.
  const ProgramRun calm =
      solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 4 --order index --format json --quiet");
  EXPECT_EQ(nlohmann::json::parse(calm.out).at("cycled"), false);
  EXPECT_EQ(calm.err, "");
}

// The costs columns of mospp_solve's CSV, without the routes.
std::string costs_of_csv(const std::string& text) {
  std::string costs;
  // The header is a row like the others, so an empty front gives "first,second" and not an empty
  // text. The costs stay text: two outputs agree only if they print the same digits.
  for (const auto& row : csv_rows(text)) costs += row.at(0) + ',' + row.at(1) + '\n';
  return costs;
}

// --exact and --max-size -1 give the same labels, in the same order, each
// with a route of the graph that sums to it (when several routes have the
// same costs, the two solvers may give different ones).
TEST_F(ToolsTest, ExactEqualsTheSearchWithoutALimit) {
  // Vertex 3 has no arc into it, which gives the case of an empty front; both solvers must then
  // give the same warning.
  write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
  // 12 by 12 makes 144 vertices, so the default destination is index 143 in the table below.
  write_generated("grid.dat", {"grid", "--width", "12", "--height", "12", "--correlation", "-0.6", "--seed", "3"});
  write_generated("random.dat", {"random", "--vertices", "60", "--arcs", "400", "--zero-percent", "15"});
  const struct {
    const char* args;
    const char* instance;  // the graph, read by the library; null for the cycling graph
    // The library counts vertices from 0 and the command line from 1: "--from 79 --to 1" stands
    // beside 78 and 0. Where the arguments leave out an end, the default must be written here, or
    // the check would look at other vertices than the run did.
    int origin, destination;
  } cases[] = {{"tiny.dat", "tiny.dat", 0, 3},
               {"tiny.dat --from 2", "tiny.dat", 1, 3},
               {"tiny.dat --to 1", "tiny.dat", 0, 0},
               {"apart.dat", "apart.dat", 0, 2},
               {"--dimacs three-d.gr three-t.gr", "three-d.gr", 0, 4},
               {"--dimacs cycle-d.gr cycle-t.gr --to 6", nullptr, 0, 5},
               {"--dimacs cycle-d.gr cycle-t.gr --from 3 --to 2", nullptr, 2, 1},
               {"grid.dat", "grid.dat", 0, 143},
               {"grid.dat --from 79 --to 1", "grid.dat", 78, 0},
               {"random.dat --from 7", "random.dat", 6, 59}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun exact = solve(std::string(c.args) + " --exact");
    const ProgramRun unlimited = solve(std::string(c.args) + " --max-size -1");
    ASSERT_EQ(exact.status, 0) << exact.err;
    // Both runs read the same files, so even the read line and any warning have to match word for
    // word.
    EXPECT_EQ(exact.err, unlimited.err);
    EXPECT_EQ(costs_of_csv(exact.out), costs_of_csv(unlimited.out));
    // A std::string must not be built from a null pointer, so the cycling graph is marked by an
    // empty name from here on.
    const std::string instance = c.instance == nullptr ? "" : c.instance;
    const Graph graph = instance.empty()           ? cycling_graph()
                        : instance == "three-d.gr" ? read_dimacs_pair_files((dir_.path() / "three-d.gr").string(),
                                                                            (dir_.path() / "three-t.gr").string())
                                                   : read_instance_file((dir_.path() / instance).string());
    // Agreement between the two solvers would not reveal a mistake they share, so the routes are
    // also checked against a graph obtained without the tool. An empty text means there was no
    // complaint.
    EXPECT_EQ(check_solutions(graph, c.origin, c.destination, -1, solutions_of_csv(exact.out)), "");
  }
}

// 1 -> 2 -> 3 costs (2^24 + 1, 5) in integers; in single precision the sum
// rounds to 2^24, which then dominates the direct arc 1 -> 3 of (2^24, 6).
TEST_F(ToolsTest, SolveExactIntegerSums) {
  // Above 2^24 neighbouring floats are 2 apart, so 16777217 lies halfway between two of them and
  // the tie goes to the even one, 16777216.
  write_file(dir_.path() / "round-d.gr", "p sp 3 3\na 1 2 16777216\na 2 3 1\na 1 3 16777216\n");
  write_file(dir_.path() / "round-t.gr", "p sp 3 3\na 1 2 5\na 2 3 0\na 1 3 6\n");
  EXPECT_EQ(solve("-q --dimacs round-d.gr round-t.gr --exact").out, "first,second,path\n16777216,5,1 2 3\n");
  // Kept as integers, the two routes no longer dominate each other: 16777216 < 16777217 but 6 > 5,
  // so both stay in the front.
  const ProgramRun integer = solve("-q --dimacs round-d.gr round-t.gr --exact --sums integer");
  EXPECT_EQ(integer.status, 0) << integer.err;
  EXPECT_EQ(integer.out, "first,second,path\n16777216,6,1 3\n16777217,5,1 2 3\n");
  const ProgramRun json = solve("-q --dimacs round-d.gr round-t.gr --exact --sums integer --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc.at("sums"), "integer");
  // Reading this as a float would round it back to 16777216 and hide the very difference under
  // test.
  EXPECT_EQ(doc.at("solutions").at(1).at("first").get<std::int64_t>(), 16777217);
  // The same costs as float sums where nothing rounds (a route may differ
  // where two have the same costs).
  EXPECT_EQ(front_of(solutions_of_csv(solve("-q --dimacs three-d.gr three-t.gr --exact --sums integer").out)),
            front_of(solutions_of_csv(solve("-q --dimacs three-d.gr three-t.gr --exact").out)));
  // Status 2 is a request the tool refuses, as against 1 for an error in the run and 3 for a stop
  // at the time limit. A bounded search, a best subset and an unknown kind of sums are refused
  // along with integer sums on tiny.dat.
  EXPECT_EQ(solve("tiny.dat --sums integer").status, 2);
  EXPECT_EQ(solve("-q --dimacs three-d.gr three-t.gr --max-size 3 --sums integer").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --sums integer --best-subset 1").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --sums double").status, 2);
}

// --to all: every vertex's front, as the per-destination runs give it.
TEST_F(ToolsTest, SolveExactToAll) {
  const ProgramRun all = solve("-q --dimacs three-d.gr three-t.gr --exact --to all");
  ASSERT_EQ(all.status, 0) << all.err;
  const ProgramRun sizes = solve("-q --dimacs three-d.gr three-t.gr --exact --to all --sizes");
  ASSERT_EQ(sizes.status, 0) << sizes.err;
  // The expected texts are put together from one run per destination, each row led by its vertex:
  // "4,9,1 2 4 5" of vertex 5 becomes "5,4,9,1 2 4 5", and its three rows become "5,3" in the
  // sizes.
  std::string expected_all = "vertex,first,second,path\n", expected_sizes = "vertex,front_size\n";
  for (int v = 1; v <= 5; ++v) {
    const std::string one = solve("-q --dimacs three-d.gr three-t.gr --exact --to " + std::to_string(v)).out;
    // The header of the single run is skipped. A vertex without solutions would then add no row,
    // yet still get its line in the sizes with a count of 0.
    std::istringstream rows(one.substr(one.find('\n') + 1));
    int count = 0;
    for (std::string row; std::getline(rows, row); ++count) expected_all += std::to_string(v) + "," + row + "\n";
    expected_sizes += std::to_string(v) + "," + std::to_string(count) + "\n";
  }
  // Sizes hold no routes, so they can be compared as they are, unlike the full fronts.
  EXPECT_EQ(sizes.out, expected_sizes);
  // The points agree; a route may differ where two have the same costs.
  const auto costs = [](const std::string& csv) {
    std::istringstream in(csv);
    std::string costs;
    // The route is the last column and separates its vertices by spaces, so cutting at the last
    // comma removes it whole: "5,4,9,1 2 4 5" leaves "5,4,9".
    for (std::string row; std::getline(in, row);) costs += row.substr(0, row.rfind(',')) + "\n";
    return costs;
  };
  EXPECT_EQ(costs(all.out), costs(expected_all));
  // The exact front solver is the default: --to all without --exact.
  EXPECT_EQ(solve("-q --dimacs three-d.gr three-t.gr --to all").out, all.out);
  // Fronts for all vertices come neither from a bounded search nor as JSON, --sizes needs --to
  // all, and the sweep takes a single destination only.
  EXPECT_EQ(solve("tiny.dat --to all --max-size 5").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --to all --format json").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --sizes").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --to some").status, 2);
  EXPECT_EQ(sweep("tiny.dat --to all").status, 2);
}

TEST_F(ToolsTest, SolveExactJson) {
  const ProgramRun run = solve("tiny.dat --exact --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("solver"), "exact");
  EXPECT_EQ(doc.at("stopped"), false);
  // A positive count also keeps the quotient checked below from dividing by zero.
  EXPECT_GT(doc.at("labels_settled").get<int>(), 0);
  EXPECT_GT(doc.at("peak_bytes").get<double>(), 0);
  EXPECT_DOUBLE_EQ(doc.at("bytes_per_settled_label").get<double>(),
                   doc.at("peak_bytes").get<double>() / doc.at("labels_settled").get<double>());
  EXPECT_GE(doc.at("cpu_seconds").get<double>(), 0.0);
  // The bounded search's members that have no meaning for the exact solver.
  for (const char* member : {"max_size", "cycled", "offers"}) EXPECT_FALSE(doc.contains(member)) << member;
  // The solutions of the CSV, each member reading back to the same float.
  const SolutionSet csv = solutions_of_csv(solve("tiny.dat --exact").out);
  const nlohmann::json& solutions = doc.at("solutions");
  ASSERT_EQ(solutions.size(), csv.size());
  // The CSV solutions and the JSON array are both in the order of the front, so one index walks
  // them side by side.
  std::size_t i = 0;
  for (const auto& [label, path] : csv) {
    EXPECT_EQ(solutions[i].at("first").get<float>(), label.first);
    EXPECT_EQ(solutions[i].at("second").get<float>(), label.second);
    std::vector<int> vertices;
    // The paths read from the CSV count vertices from 0, those in the JSON from 1.
    for (const int v : path) vertices.push_back(v + 1);
    EXPECT_EQ(solutions[i].at("path").get<std::vector<int>>(), vertices);
    ++i;
  }
  // JSON Lines: the whole object, its fifteen members (the record of the run
  // opens it: version, commit, instance_sha256 besides the query) and the
  // array of solutions, on one line.
  EXPECT_EQ(doc.size(), 15u);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
  const nlohmann::json best = nlohmann::json::parse(solve("tiny.dat --exact --best-subset 1 --format json").out);
  EXPECT_EQ(best.at("best_subset"), 1);
  // The middle solution, (2.5, 2), is the best single one, as in the CSV. array() is spelled out
  // because braces around one JSON value may merely copy it with some compilers instead of
  // wrapping it.
  EXPECT_EQ(best.at("solutions"), nlohmann::json::array({solutions[1]}));
}

TEST_F(ToolsTest, SolveTakesTheOrder) {
  const Graph graph =
      read_dimacs_pair_files((dir_.path() / "rules-d.gr").string(), (dir_.path() / "rules-t.gr").string());
  // Walking the library's own list means that an order added there is tested here without a
  // change.
  for (const SearchOrder order : search_orders) {
    const ProgramRun run = solve(
        "--dimacs rules-d.gr rules-t.gr --max-size 3 --rule hypervolume-sorted --format json "
        "--order " +
        std::string(order_name(order)));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    // The record names the order, whichever it is.
    EXPECT_EQ(doc.at("order"), order_name(order));
    // The library runs the same search directly, with vertices 0 and 6 for 1 and 7. Comparing the
    // number of offers tests more than the name: a tool that recorded one order but searched in
    // another would be caught wherever their counts differ.
    const SearchResult result = mospp_search(graph, 0, 6, 3, SearchOptions{ReplacementRule::hypervolume_sorted, order});
    EXPECT_EQ(doc.at("solutions").size(), result.solutions.size());
    EXPECT_EQ(doc.at("offers"), result.stats.offers);
  }
  // The order belongs to the bounded search, so the exact solver refuses it rather than ignoring
  // it.
  EXPECT_EQ(solve("--dimacs rules-d.gr rules-t.gr --exact --order lexicographic").status, 2);
  EXPECT_EQ(solve("--dimacs rules-d.gr rules-t.gr --order sideways").status, 2);
}

TEST_F(ToolsTest, SolveJsonIsOneLine) {
  // JSON Lines, as every JSON the tools write: one object on one line.
  const ProgramRun run = solve("tiny.dat --max-size -1 --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("solutions").size(), 3u);
  // Eleven members (the order among them) and the four of the record
  // (version, commit, instance_sha256, solver), on one line.
  EXPECT_EQ(doc.size(), 11u + 4u);
  // One newline in all, and that one at the very end, means that the object is not split and
  // nothing follows it, so outputs can be appended to one another and read line by line.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(doc.at("stopped"), false);
}

// The body that runs these cases is the TEST_P in solve_and_sweep_test.cpp, so both have to be
// linked into one program. The texts are looked for inside the output, but an empty last field
// demands an empty standard error. The arguments pass through a shell, which is what makes
// "<tiny.dat" work. The progress case needs its 1.5 s, because the line it looks for appears only
// after a full second of searching.
INSTANTIATE_TEST_SUITE_P(
    Solve, ToolOutcomeTest,
    testing::Values(
        OutcomeCase{"unreachable", false, "apart.dat", 0, "first,second,path\n",
                    "mospp_solve: warning: vertex 3 cannot be reached from vertex 1; there is no solution\n"},
        OutcomeCase{"max_size_zero", false, "tiny.dat --max-size 0", 0, "first,second,path\n",
                    "mospp_solve: warning: with --max-size 0 no vertex but the origin keeps a label, so vertex 4 holds "
                    "no solution\n"},
        OutcomeCase{"max_size_zero_at_the_origin", false, "tiny.dat --max-size 0 --to 1 -q", 0,
                    "first,second,path\n0,0,1\n", ""},
        OutcomeCase{"time_limit_not_reached", false, "tiny.dat --max-size -1 --time-limit 60 --format json -q", 0,
                    "\"stopped\":false", ""},
        OutcomeCase{"time_limit", false, "grid.dat --max-size -1 --time-limit 0.001 --format json", 3,
                    "\"stopped\":true", "mospp_solve: warning: the search stopped at the time limit of 0.001 s after "},
        OutcomeCase{"progress", false, "grid.dat --max-size -1 --time-limit 1.5 --progress", 3, "first,second,path\n",
                    "mospp_solve: search: 1 s, "},
        OutcomeCase{"standard_input", false, "- <tiny.dat", 0, tiny_solutions_csv,
                    "mospp_solve: read 4 vertices and 5 arcs from standard input\n"},
        OutcomeCase{"standard_input_quiet", false, "- -q <tiny.dat", 0, tiny_solutions_csv, ""},
        OutcomeCase{"exact_unreachable", false, "apart.dat --exact", 0, "first,second,path\n",
                    "mospp_solve: warning: vertex 3 cannot be reached from vertex 1; there is no solution\n"},
        OutcomeCase{"exact_at_the_origin", false, "tiny.dat --exact --to 1 --progress -q", 0,
                    "first,second,path\n0,0,1\n", ""},
        OutcomeCase{"dimacs_standard_input", false, "--dimacs three-d.gr - --max-size 10 <three-t.gr", 0,
                    "first,second,path\n4,9,1 2 4 5\n5,6,1 3 4 5\n7,4,1 3 5\n",
                    "mospp_solve: read 5 vertices and 7 arcs from three-d.gr and standard input\n"}),
    CaseName());

}  // namespace

}  // namespace mospp
