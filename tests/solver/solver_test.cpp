// The one solver object against the direct calls it stands for and the
// reference model, for every solver kind over generated graphs; and every
// kind of stop (flag, seconds, callback) stopping every solver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/pareto_front.h>
#include <mospp/search.h>
#include <mospp/solver.h>
#include "model/model_mospp.h"

namespace mospp {

namespace {

struct Fixture {
  const char* name;
  Graph graph;
  ArcGraph arcs;
  std::vector<Query> queries;
};

// The generated text is read back through read_instance, and the flat arcs come from that same
// Graph, so the model (which takes `graph`) and the solvers (which take `arcs`) answer for one
// instance.
Fixture generated(const char* name, const GeneratorOptions& options) {
  std::istringstream in(instance_text(options));
  Fixture f{name, read_instance(in, name), {}, {}};
  // The arcs have to be filled before the queries are made: both the random list and the number of
  // the last vertex are taken from them.
  f.arcs = flatten(f.graph);
  f.queries = random_query_list(f.arcs, 4, 7);
  f.queries.push_back({0, f.arcs.vertex_count() - 1});
  // Origin and destination are the same here, so a route may be a single vertex with no arc to
  // sum.
  f.queries.push_back({1, 1});
  return f;
}

// Small graphs of every shape the solvers treat apart: cycles with
// conflicting costs, zero-cost arcs, a graph without cycles (the exact
// solver's merge) and long lot-sizing routes.
const std::vector<Fixture>& fixtures() {
  // Built at the first call and kept until the program ends, so tests may hold references into the
  // vector, as the solvers made from `f.arcs` do.
  static const std::vector<Fixture> all = [] {
    std::vector<Fixture> f;
    GeneratorOptions grid;
    grid.family = Family::grid;
    grid.seed = 3;
    grid.grid = {.width = 6, .height = 5, .correlation = -0.6, .max_cost = 100};
    f.push_back(generated("grid", grid));
    GeneratorOptions random;
    random.family = Family::random;
    random.seed = 5;
    random.random = {.vertices = 30, .arcs = 140, .zero_percent = 10, .max_cost = 50, .acyclic = false};
    f.push_back(generated("random", random));
    // Only this switch changes; seed, size and cost range stay as in the graph before, so the pair
    // differs in the rule about cycles.
    random.random.acyclic = true;
    f.push_back(generated("acyclic", random));
    GeneratorOptions lot;
    lot.seed = 9;
    lot.lot_sizing = {
        .periods = 25, .horizon = 0, .demand_low = 5, .demand_high = 60, .holding_low = 1, .holding_high = 5};
    f.push_back(generated("lot_sizing", lot));
    return f;
  }();
  return all;
}

// Every route runs along arcs of the graph and sums to its label.
void expect_routes_sum(const ArcGraph& g, const SolutionSet& solutions, Query q) {
  for (const auto& [label, route] : solutions) {
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), q.origin);
    EXPECT_EQ(route.back(), q.destination);
    Label sum{0.0f, 0.0f};
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
      bool found = false;
      // The arcs out of vertex v lie at first_out[v] up to, but not including, first_out[v + 1].
      // The scan ends at the first arc accepted.
      for (std::uint32_t k = g.first_out[route[i]]; k < g.first_out[route[i] + 1] && !found; ++k) {
        const ArcGraph::Arc& arc = g.arcs[k];
        if (arc.head != route[i + 1]) continue;
        const Label next{sum.first + arc.cost.first, sum.second + arc.cost.second};
        // Parallel arcs: any one of them may be the route's.
        if (i + 2 < route.size() || next == label) {
          sum = next;
          found = true;
        }
      }
      ASSERT_TRUE(found) << "no arc " << route[i] << " -> " << route[i + 1];
    }
    // After at least one arc the last step has already matched the label, so this decides for
    // routes of one vertex, whose label must be (0, 0).
    EXPECT_EQ(sum, label);
  }
}

// One solver per fixture serves every mix of limit, rule, order and query, so anything a search
// left behind that changed a later one would show against the fresh direct call.
TEST(SolverTest, BoundedIsTheDirectSearchAndTheModel) {
  for (const Fixture& f : fixtures()) {
    Solver solver(f.arcs, SolverOptions{.solver = SolverKind::bounded});
    // -1 stands for no limit.
    for (const int limit : {1, 2, 3, -1})
      for (const ReplacementRule rule : replacement_rules)
        for (const SearchOrder order : search_orders) {
          solver.set_options(SolverOptions{.solver = SolverKind::bounded,
                                           .bounded = {.max_size = limit, .rule = rule, .order = order}});
          for (const Query q : f.queries) {
            SCOPED_TRACE(std::string(f.name) + " limit " + std::to_string(limit) + " " + std::string(rule_name(rule)) +
                         " " + std::string(order_name(order)) + " query " + std::to_string(q.origin) + "->" +
                         std::to_string(q.destination));
            const Answer a = solver.solve(q);
            const SearchResult direct =
                mospp_search(f.arcs, q.origin, q.destination, limit, SearchOptions{rule, order});
            EXPECT_EQ(a.solutions, direct.solutions);
            // Equal counters show that the solver did the same work as the direct call, not merely
            // that it reached the same answer. The model is compared by its solutions alone.
            EXPECT_EQ(a.search.offers, direct.stats.offers);
            EXPECT_EQ(a.search.vertices_taken, direct.stats.vertices_taken);
            EXPECT_FALSE(a.stopped);
            EXPECT_TRUE(a.integer_solutions.empty());
            EXPECT_EQ(
                a.solutions,
                model::mospp_search(f.graph, q.origin, q.destination, limit, SearchOptions{rule, order}).solutions);
            // A stop that never fires and a progress watch change nothing.
            std::uint64_t looks = 0;
            // The callback keeps answering false and the time allowed is far beyond what these
            // small graphs need, so the watched run has to end by itself with the same number of
            // offers.
            const Answer watched = solver.solve(q, Stop{.seconds = 1e6, .callback = [] { return false; }},
                                                [&looks](const SearchProgress&) { ++looks; });
            EXPECT_EQ(watched.solutions, a.solutions);
            EXPECT_EQ(watched.search.offers, a.search.offers);
            // At least one progress report is expected from each query, even from 1 -> 1.
            EXPECT_GT(looks, 0u);
          }
        }
  }
}

// Each answer is compared with the library's direct call for the same sums. The exact labels are
// then checked against the model, and serve as the reference that the epsilon answers must cover.
TEST(SolverTest, ExactAndEpsilonAreTheDirectFronts) {
  for (const Fixture& f : fixtures()) {
    // The graph's costs as integers given beside it.
    std::vector<IntegerPoint> costs;
    // Entry k holds the costs of arc k, so the order of `f.arcs.arcs` must be kept.
    for (const ArcGraph::Arc& arc : f.arcs.arcs)
      costs.emplace_back(static_cast<std::int64_t>(arc.cost.first), static_cast<std::int64_t>(arc.cost.second));
    Solver exact(f.arcs, SolverOptions{.solver = SolverKind::exact});
    Solver integer(f.arcs, SolverOptions{.solver = SolverKind::exact, .sums = Sums::integer});
    Solver given(f.arcs, SolverOptions{.solver = SolverKind::exact, .sums = Sums::integer}, &costs);
    // This object is reused for every query and epsilon, while the epsilon solvers below are made
    // anew, so the comparison also covers a reused search against a fresh one.
    ParetoFrontSearch direct(f.arcs);
    for (const Query q : f.queries) {
      SCOPED_TRACE(std::string(f.name) + " query " + std::to_string(q.origin) + "->" + std::to_string(q.destination));
      const Answer a = exact.solve(q);
      const ParetoFrontResult front = pareto_front_search(f.arcs, q.origin, q.destination);
      EXPECT_EQ(a.solutions, front.solutions);
      EXPECT_FALSE(a.stopped);
      EXPECT_EQ(a.front.guaranteed_epsilon, 0.0);
      expect_routes_sum(f.arcs, a.solutions, q);
      // The bounded search without a limit finds the same labels.
      std::vector<Label> model_front, labels;
      // Only the labels are compared, since two methods may keep different routes of equal cost.
      // The vectors are compared element by element, so both sets must also list their labels in
      // the same order.
      for (const auto& s : model::mospp_search(f.graph, q.origin, q.destination, -1).solutions)
        model_front.push_back(s.first);
      for (const auto& s : a.solutions) labels.push_back(s.first);
      EXPECT_EQ(labels, model_front);

      const Answer i = integer.solve(q);
      // With integer sums the answer is in `integer_solutions` and the single-precision set stays
      // empty.
      EXPECT_TRUE(i.solutions.empty());
      EXPECT_EQ(i.integer_solutions, pareto_front_integer(f.arcs, q.origin, q.destination).solutions);
      EXPECT_EQ(given.solve(q).integer_solutions,
                pareto_front_integer(f.arcs, costs, q.origin, q.destination).solutions);

      for (const double epsilon : {0.0, 0.05, 0.5}) {
        SCOPED_TRACE("epsilon " + std::to_string(epsilon));
        const SolverOptions options{.solver = SolverKind::epsilon, .epsilon = epsilon};
        Solver approximate(f.arcs, options);
        const Answer e = approximate.solve(q);
        const ParetoFrontResult r = direct.run(q.origin, q.destination, ParetoFrontOptions{epsilon});
        EXPECT_EQ(e.solutions, r.solutions);
        EXPECT_EQ(e.front.guaranteed_epsilon, r.stats.guaranteed_epsilon);
        expect_routes_sum(f.arcs, e.solutions, q);
        // Every point of the exact front is covered within 1 + epsilon.
        for (const Label& p : labels) {
          bool covered = false;
          for (const auto& s : e.solutions)
            covered =
                covered || (s.first.first <= (1 + epsilon) * p.first && s.first.second <= (1 + epsilon) * p.second);
          EXPECT_TRUE(covered) << p.first << "," << p.second;
        }
        Solver approximate_integer(
            f.arcs, SolverOptions{.solver = SolverKind::epsilon, .sums = Sums::integer, .epsilon = epsilon});
        EXPECT_EQ(approximate_integer.solve(q).integer_solutions,
                  direct.run_integer(q.origin, q.destination, ParetoFrontOptions{epsilon}).solutions);
      }
    }
  }
}

// The refusals come at two moments: bounded with integer sums is turned down by the constructor,
// while bad vertices and a negative epsilon are turned down by solve.
TEST(SolverTest, RefusesWhatCannotRun) {
  const Fixture& f = fixtures().front();
  EXPECT_THROW(Solver(f.arcs, SolverOptions{.solver = SolverKind::bounded, .sums = Sums::integer}),
               std::invalid_argument);
  Solver exact(f.arcs, SolverOptions{.solver = SolverKind::exact});
  // Vertices count from 0, so vertex_count() is the first number out of range.
  EXPECT_THROW(exact.solve({0, f.arcs.vertex_count()}), std::out_of_range);
  // Still usable after the exception.
  EXPECT_EQ(exact.solve({0, 1}).solutions, pareto_front_search(f.arcs, 0, 1).solutions);
  Solver bounded(f.arcs, SolverOptions{.solver = SolverKind::bounded});
  EXPECT_THROW(bounded.solve({-1, 0}), std::out_of_range);
  // Made outside EXPECT_THROW on purpose of the check: construction has to succeed, and the
  // exception has to come from solve.
  Solver negative(f.arcs, SolverOptions{.solver = SolverKind::epsilon, .epsilon = -1.0});
  EXPECT_THROW(negative.solve({0, 1}), std::invalid_argument);
}

// A grid whose corner-to-corner search runs for minutes unstopped, for
// every solver.
const ArcGraph& long_grid() {
  // 90,000 vertices, generated once and shared by all the stop cases.
  static const ArcGraph g = [] {
    GeneratorOptions options;
    options.family = Family::grid;
    options.seed = 11;
    options.grid = {.width = 300, .height = 300, .correlation = -0.9, .max_cost = 100};
    std::istringstream in(instance_text(options));
    return read_instance_arcs(in, "grid");
  }();
  return g;
}

// flag_before has the flag up when solve starts; flag_during has another thread raise it while
// solve runs.
enum class StopBy { flag_before, flag_during, seconds, callback };

// `name` becomes the suffix of the test's name, so it must be unique and made of letters, digits
// and underscores.
struct StopCase {
  const char* name;
  SolverOptions options;
  StopBy by;
};

class SolverStopTest : public testing::TestWithParam<StopCase> {};

// Sets up one kind of stop, times a search far too long to finish, and then, except for the
// bounded solver, runs a short query on the same solver with the same Stop to see that nothing of
// the first stop remains.
TEST_P(SolverStopTest, Stops) {
  const ArcGraph& g = long_grid();
  Solver solver(g, GetParam().options);
  // The flag and the counter are declared before `stop` and `setter`, which refer to them, and so
  // outlive both. They are atomic because another thread may touch them during the search.
  std::atomic<bool> flag{GetParam().by == StopBy::flag_before};
  std::atomic<int> calls{0};
  Stop stop;
  std::thread setter;
  switch (GetParam().by) {
    case StopBy::flag_before:
      stop.flag = &flag;
      break;
    case StopBy::flag_during:
      stop.flag = &flag;
      setter = std::thread([&flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flag.store(true);
      });
      break;
    case StopBy::seconds:
      stop.seconds = 0.05;
      break;
    case StopBy::callback:
      // The first two calls answer false and the third true, so the count checked below shows that
      // the search went on polling after a refusal.
      stop.callback = [&calls] { return ++calls >= 3; };
      stop.poll_seconds = 0.01;
      break;
  }
  const auto start = std::chrono::steady_clock::now();
  const Query corner{0, g.vertex_count() - 1};
  const Answer a = solver.solve(corner, stop);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The join comes before the early return, since destroying a joinable thread ends the program.
  // It also makes sure that the setter's store(true) is over before the flag is lowered for the
  // next query.
  if (setter.joinable()) setter.join();
  EXPECT_TRUE(a.stopped);
  EXPECT_FALSE(a.stop_unwatched);
  EXPECT_LT(seconds, 20.0);  // generous for a loaded machine; unstopped it takes minutes
  if (GetParam().by == StopBy::callback) {
    EXPECT_GE(calls.load(), 3);
  }
  // The next query of an exact solver (short: towards a neighbour) runs to
  // its end under the same kind of stop, the alarm of the one before
  // cleared. (The bounded search from a corner explores the whole grid.)
  if (GetParam().options.solver == SolverKind::bounded) return;
  flag = false;
  // The callback now answers true only at its 1,000,003rd call, far more polls than the short
  // query should need.
  calls = -1'000'000;
  // In the seconds cases the limit of 0.05 s is still set, so this query must finish within it,
  // counted from its own start.
  const Answer next = solver.solve({0, 1}, stop);
  EXPECT_FALSE(next.stopped);
  // Which of the two sets is filled depends on the solver's sums, so one that is not empty is
  // enough.
  EXPECT_FALSE(next.solutions.empty() && next.integer_solutions.empty());
}

constexpr SolverOptions bounded_options{.solver = SolverKind::bounded, .bounded = {.max_size = -1}};
constexpr SolverOptions exact_options{.solver = SolverKind::exact};
constexpr SolverOptions integer_options{.solver = SolverKind::exact, .sums = Sums::integer};
constexpr SolverOptions epsilon_options{.solver = SolverKind::epsilon, .epsilon = 1e-4};

INSTANTIATE_TEST_SUITE_P(Solvers, SolverStopTest,
                         testing::Values(StopCase{"bounded_flag_before", bounded_options, StopBy::flag_before},
                                         StopCase{"bounded_flag_during", bounded_options, StopBy::flag_during},
                                         StopCase{"bounded_seconds", bounded_options, StopBy::seconds},
                                         StopCase{"bounded_callback", bounded_options, StopBy::callback},
                                         StopCase{"exact_flag_before", exact_options, StopBy::flag_before},
                                         StopCase{"exact_flag_during", exact_options, StopBy::flag_during},
                                         StopCase{"exact_seconds", exact_options, StopBy::seconds},
                                         StopCase{"exact_callback", exact_options, StopBy::callback},
                                         StopCase{"integer_seconds", integer_options, StopBy::seconds},
                                         StopCase{"integer_callback", integer_options, StopBy::callback},
                                         StopCase{"epsilon_seconds", epsilon_options, StopBy::seconds},
                                         StopCase{"epsilon_callback", epsilon_options, StopBy::callback}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace mospp
