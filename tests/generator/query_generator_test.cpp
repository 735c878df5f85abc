// Random query sets: drawn from the largest strongly connected component
// only, never a vertex to itself there, the same for the same seed, and
// written by mospp_generate queries as the query reader reads them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include <mospp/generate.h>
#include <mospp/graph.h>
#include "fixtures.h"
#include "formats/query_file.h"
#include "program_runner.h"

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

}  // namespace
