// Random query sets: drawn from the largest strongly connected component
// only, never a vertex to itself there, the same for the same seed, and
// written by mospp_generate queries as the query reader reads them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <mospp/generate.h>
#include <mospp/graph.h>
#include <mospp/instance.h>
#include <mospp/query_file.h>
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// 0 <-> 1 <-> 2 <-> 0 is the largest component; 3 -> 4 a spur that reaches
// it from outside, 5 -> 6 <-> 5 a pair apart.
ArcGraph spur_graph() {
  Graph g(7);
  for (const auto& [a, b] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 0}, {3, 4}, {4, 0}, {5, 6}, {6, 5}})
    g[a].emplace(b, Label{1.0f, 1.0f});
  return flatten(g);
}

TEST(QueryGeneratorTest, DrawsFromTheLargestComponentOnly) {
  const ArcGraph graph = spur_graph();
  EXPECT_EQ(largest_strong_component(graph), (std::vector<int>{0, 1, 2}));
  const auto queries = random_queries(graph, 300, 5);
  ASSERT_EQ(queries.size(), 300u);
  std::set<std::pair<int, int>> seen;
  for (const auto& [origin, destination] : queries) {
    EXPECT_LT(origin, 3);
    EXPECT_LT(destination, 3);
    EXPECT_NE(origin, destination);
    seen.emplace(origin, destination);
  }
  EXPECT_EQ(seen.size(), 6u);  // every ordered pair turns up
  EXPECT_EQ(random_queries(graph, 300, 5), queries);
  EXPECT_NE(random_queries(graph, 300, 6), queries);
}

TEST(QueryGeneratorTest, ProgramWritesAQueryFile) {
  ScratchDirectory dir;
  write_file(dir.path() / "tiny.dat", tiny_instance);
  const std::string program = MOSPP_GENERATE_PROGRAM;
  const ProgramRun run = run_program("'" + program + "' queries --count 4 --seed 9 tiny.dat -o q.txt", dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string text = read_file(dir.path() / "q.txt");
  EXPECT_EQ(text.rfind("# mospp_generate queries --count 4 --seed 9 tiny.dat\n", 0), 0u) << text;
  std::istringstream in(text);
  EXPECT_EQ(read_queries(in, "q.txt", 4).size(), 4u);
  // tiny.dat is acyclic: a warning, and queries from a vertex to itself.
  EXPECT_NE(run.err.find("warning: no two vertices reach each other"), std::string::npos) << run.err;
  EXPECT_EQ(run_program("'" + program + "' queries tiny.dat", dir.path()).status, 2);
  EXPECT_EQ(run_program("'" + program + "' queries --count 0 tiny.dat", dir.path()).status, 2);
  EXPECT_EQ(run_program("'" + program + "' queries --count 2", dir.path()).status, 2);
}

// Whether `to` can be reached from `from`, by a plain depth-first search.
bool reaches(const ArcGraph& graph, int from, int to) {
  std::vector<bool> seen(static_cast<std::size_t>(graph.vertex_count()), false);
  std::vector<int> stack{from};
  seen[static_cast<std::size_t>(from)] = true;
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    if (v == to) return true;
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k)
      if (!seen[static_cast<std::size_t>(graph.arcs[k].head)]) {
        seen[static_cast<std::size_t>(graph.arcs[k].head)] = true;
        stack.push_back(graph.arcs[k].head);
      }
  }
  return false;
}

TEST(QueryGeneratorTest, AnAcyclicGraphGivesReachablePairsOfTwoVertices) {
  // The shipped instance is acyclic: a lot-sizing network.
  const ArcGraph shipped = flatten(read_instance_file(MOSPP_SOURCE_DIR "/input/DLP_210.dat"));
  ASSERT_EQ(largest_strong_component(shipped).size(), 1u);
  // A chain with a spur: 0 -> 1 -> 2, 3 -> 2, and 4 alone with a loop.
  Graph chain(5);
  chain[0].emplace(1, Label{1, 1});
  chain[1].emplace(2, Label{1, 1});
  chain[3].emplace(2, Label{1, 1});
  chain[4].emplace(4, Label{1, 1});
  for (const ArcGraph& graph : {shipped, flatten(chain)}) {
    const auto queries = random_queries(graph, 400, 3);
    ASSERT_EQ(queries.size(), 400u);
    std::set<std::pair<int, int>> seen;
    for (const auto& [origin, destination] : queries) {
      EXPECT_NE(origin, destination);
      EXPECT_TRUE(reaches(graph, origin, destination)) << origin << " -> " << destination;
      seen.emplace(origin, destination);
    }
    EXPECT_GT(seen.size(), 3u);
    EXPECT_EQ(random_queries(graph, 400, 3), queries);
  }
  // 0 -> 1, 0 -> 2, 1 -> 2, 3 -> 2: every pair turns up.
  std::set<std::pair<int, int>> pairs;
  for (const auto& pair : random_queries(flatten(chain), 400, 3)) pairs.insert(pair);
  EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}, {3, 2}}));
  // Without an arc between two vertices there is no query.
  Graph loops(2);
  loops[1].emplace(1, Label{1, 1});
  EXPECT_THROW(random_queries(flatten(loops), 1, 1), std::invalid_argument);
}

TEST(QueryGeneratorTest, TheRecordedCommandMakesTheSameFile) {
  ScratchDirectory dir;
  write_file(dir.path() / "my map.d.gr", three_solutions_distance);
  write_file(dir.path() / "my map.t.gr", three_solutions_time);
  write_file(dir.path() / "it's.dat", tiny_instance);
  write_file(dir.path() / "apart.dat", "3\n1 1 1 1\n");
  const std::string program = MOSPP_GENERATE_PROGRAM;
  for (const char* graph : {"--dimacs 'my map.d.gr' 'my map.t.gr'", "\"it's.dat\""}) {
    const ProgramRun first = run_program("'" + program + "' queries --count 6 --seed 4 -q " + graph, dir.path());
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string command = first.out.substr(2, first.out.find('\n') - 2);
    ASSERT_EQ(command.rfind("mospp_generate queries ", 0), 0u) << first.out;
    const ProgramRun again = run_program("'" + program + "'" + command.substr(command.find(' ')) + " -q", dir.path());
    EXPECT_EQ(again.status, 0) << command << ": " << again.err;
    EXPECT_EQ(again.out, first.out) << command;
  }
  const ProgramRun none = run_program("'" + program + "' queries --count 2 -q apart.dat", dir.path());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "mospp_generate: apart.dat: no vertex has an arc to another: there is no query to draw\n");
}

}  // namespace

}  // namespace mospp
