// Parallel arcs of DIMACS pairs: the flat reader keeps every arc of a pair
// that no other arc of the pair dominates, and both solvers find the routes
// along each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include <mospp/dimacs.h>
#include <mospp/number_text.h>
#include <mospp/pareto_front.h>
#include "support/program_runner.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

struct FileArc {
  int from;  // 1-based
  int to;
  float first;
  float second;
};

// The DIMACS pair of `arcs`, the second file in another order (descending by
// end vertices; the k-th arc of a pair in one file matches the k-th in the
// other).
std::pair<std::string, std::string> pair_text(int n, const std::vector<FileArc>& arcs) {
  std::string a = "p sp " + std::to_string(n) + ' ' + std::to_string(arcs.size()) + '\n', b = a;
  for (const FileArc& arc : arcs)
    a += "a " + std::to_string(arc.from) + ' ' + std::to_string(arc.to) + ' ' + float_text(arc.first) + '\n';
  std::vector<FileArc> other = arcs;
  std::stable_sort(other.begin(), other.end(), [](const FileArc& x, const FileArc& y) {
    return std::pair(x.from, x.to) > std::pair(y.from, y.to);
  });
  for (const FileArc& arc : other)
    b += "a " + std::to_string(arc.from) + ' ' + std::to_string(arc.to) + ' ' + float_text(arc.second) + '\n';
  return {a, b};
}

ArcGraph read_arcs(int n, const std::vector<FileArc>& arcs) {
  const auto [a, b] = pair_text(n, arcs);
  std::istringstream first(a), second(b);
  return read_dimacs_pair_arcs(first, "d.gr", second, "t.gr");
}

TEST(ParallelArcsTest, TheFlatReaderKeepsTheArcsNoOtherArcOfThePairDominates) {
  // 1 -> 2 four times: (12, 6) is dominated by (10, 5), which stands twice.
  const ArcGraph g = read_arcs(3, {{1, 2, 10, 5}, {2, 3, 1, 1}, {1, 2, 7, 99}, {1, 2, 12, 6}, {1, 2, 10, 5}});
  EXPECT_EQ(g.first_out, (std::vector<std::uint32_t>{0, 2, 3, 3}));
  EXPECT_EQ(g.arcs, (std::vector<ArcGraph::Arc>{{1, {7, 99}}, {1, {10, 5}}, {2, {1, 1}}}));
  EXPECT_TRUE(is_well_formed(g));
  // The successor maps keep one arc a pair, the first.
  const auto [a, b] = pair_text(3, {{1, 2, 10, 5}, {2, 3, 1, 1}, {1, 2, 7, 99}});
  std::istringstream first(a), second(b);
  EXPECT_EQ(read_dimacs_pair(first, "d.gr", second, "t.gr"), make_graph(3, {{0, 1, 10, 5}, {1, 2, 1, 1}}));
}

// The non-dominated sums over all simple routes, every file arc taken, in
// single precision: the model the solvers must match.
std::vector<Label> brute_force_front(int n, const std::vector<FileArc>& arcs, int origin, int destination) {
  std::vector<Label> sums;
  std::vector<bool> on_path(static_cast<std::size_t>(n), false);
  const std::function<void(int, Label)> walk = [&](int v, Label sum) {
    if (v == destination) {
      sums.push_back(sum);
      return;
    }
    on_path[static_cast<std::size_t>(v)] = true;
    for (const FileArc& arc : arcs)
      if (arc.from - 1 == v && !on_path[static_cast<std::size_t>(arc.to - 1)])
        walk(arc.to - 1, {sum.first + arc.first, sum.second + arc.second});
    on_path[static_cast<std::size_t>(v)] = false;
  };
  walk(origin, {0.0f, 0.0f});
  std::vector<Label> front;
  for (const Label& s : sums)
    if (std::none_of(sums.begin(), sums.end(), [&](const Label& t) { return dominates(t, s); })) front.push_back(s);
  std::sort(front.begin(), front.end());
  front.erase(std::unique(front.begin(), front.end()), front.end());
  return front;
}

// True when some choice among the parallel arcs of `path` sums to `label`.
bool is_route(const ArcGraph& g, const std::vector<int>& path, Label label) {
  const std::function<bool(std::size_t, Label)> from = [&](std::size_t i, Label sum) {
    if (i + 1 == path.size()) return sum == label;
    const int v = path[i];
    for (std::uint32_t k = g.first_out[v]; k < g.first_out[v + 1]; ++k)
      if (g.arcs[k].head == path[i + 1] &&
          from(i + 1, {sum.first + g.arcs[k].cost.first, sum.second + g.arcs[k].cost.second}))
        return true;
    return false;
  };
  return from(0, {0.0f, 0.0f});
}

TEST(ParallelArcsTest, BothSolversFindTheRoutesAlongEachParallelArc) {
  std::mt19937_64 rng(20);
  for (int round = 0; round < 200; ++round) {
    const int n = 2 + static_cast<int>(rng() % 5);
    std::vector<FileArc> arcs;
    const int m = static_cast<int>(rng() % 14);
    for (int k = 0; k < m; ++k) {
      const int from = 1 + static_cast<int>(rng() % n), to = 1 + static_cast<int>(rng() % n);
      // Some pairs again, often with another cost.
      const int copies = rng() % 3 == 0 ? 3 : 1;
      for (int c = 0; c < copies; ++c)
        arcs.push_back({from, to, static_cast<float>(rng() % 10), static_cast<float>(rng() % 10)});
    }
    const ArcGraph g = read_arcs(n, arcs);
    ASSERT_TRUE(is_well_formed(g));
    const int destination = n - 1;
    const std::vector<Label> expected = brute_force_front(n, arcs, 0, destination);
    const SolutionSet exact = pareto_front(g, 0, destination);
    const SolutionSet bounded = mospp(g, 0, destination, -1);
    std::vector<Label> exact_labels, bounded_labels;
    for (const auto& [label, path] : exact) {
      exact_labels.push_back(label);
      EXPECT_TRUE(is_route(g, path, label)) << "round " << round;
    }
    for (const auto& [label, path] : bounded) {
      bounded_labels.push_back(label);
      EXPECT_TRUE(is_route(g, path, label)) << "round " << round;
    }
    bounded_labels.erase(std::unique(bounded_labels.begin(), bounded_labels.end()), bounded_labels.end());
    EXPECT_EQ(exact_labels, expected) << "round " << round;
    EXPECT_EQ(bounded_labels, expected) << "round " << round;
  }
}

#ifdef MOSPP_SOLVE_PROGRAM
TEST(ParallelArcsTest, TheExactToolFindsTheRouteAlongTheSecondArc) {
  ScratchDirectory dir;
  write_file(dir.path() / "d.gr", "p sp 2 2\na 1 2 10\na 1 2 7\n");
  write_file(dir.path() / "t.gr", "p sp 2 2\na 1 2 5\na 1 2 99\n");
  const ProgramRun run =
      run_program(std::string(MOSPP_SOLVE_PROGRAM) + " --dimacs d.gr t.gr --exact -q --record comments", dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // Past the comment lines that record the run.
  EXPECT_EQ(run.out.substr(run.out.find("first,second,path\n")), "first,second,path\n7,99,1 2\n10,5,1 2\n");
}
#endif

#ifdef MOSPP_CONVERT_PROGRAM
TEST(ParallelArcsTest, AnInstanceFileCannotHoldThem) {
  ScratchDirectory dir;
  write_file(dir.path() / "d.gr", "p sp 2 3\na 1 2 10\na 1 2 7\na 1 2 11\n");
  write_file(dir.path() / "t.gr", "p sp 2 3\na 1 2 5\na 1 2 99\na 1 2 6\n");
  const ProgramRun run = run_program(std::string(MOSPP_CONVERT_PROGRAM) + " dimacs d.gr t.gr -o x.dat -q", dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the arcs 1 -> 2 are parallel"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.dat"));
  // Only dominated parallel arcs: they are dropped, and the instance holds the rest.
  write_file(dir.path() / "t.gr", "p sp 2 3\na 1 2 5\na 1 2 5\na 1 2 6\n");
  const ProgramRun kept = run_program(std::string(MOSPP_CONVERT_PROGRAM) + " dimacs d.gr t.gr -o x.dat -q", dir.path());
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(read_file(dir.path() / "x.dat").substr(read_file(dir.path() / "x.dat").find('\n') + 1), "1 2 7 5\n");
}
#endif

}  // namespace

}  // namespace mospp
