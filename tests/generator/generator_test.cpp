// The instance generator: determinism, files that read back through the
// instance reader, each family's structure, the command line, the shipped
// instance, and the solver's soundness on generated instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>

#include <mospp/binary_graph.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/mospp.h>
#include "cli/common/sha256.h"
#include "cli/options/generator_arguments.h"
#include "support/case_name.h"
#include "support/program_runner.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

// Both paths come from macros that the build has to define: the program to run and the root of the
// source tree that holds the shipped instance.
const std::string program = MOSPP_GENERATE_PROGRAM;
const std::filesystem::path source_dir = MOSPP_SOURCE_DIR;

GeneratorOptions lot_sizing(int periods, int horizon, std::uint64_t seed = 1) {
  GeneratorOptions o;
  o.family = Family::lot_sizing;
  // The demand and holding ranges are left out, so they keep the defaults of the struct.
  o.lot_sizing = {periods, horizon};
  o.seed = seed;
  return o;
}

GeneratorOptions grid(int width, int height, double correlation, int max_cost = 100, std::uint64_t seed = 1) {
  GeneratorOptions o;
  o.family = Family::grid;
  o.grid = {width, height, correlation, max_cost};
  o.seed = seed;
  return o;
}

GeneratorOptions random_graph(int n, std::int64_t m, int zero_percent, bool acyclic, int max_cost = 100,
                              std::uint64_t seed = 1) {
  GeneratorOptions o;
  o.family = Family::random;
  // The order here differs from that of the parameters: max_cost comes before acyclic in the
  // struct but after it in the argument list.
  o.random = {n, m, zero_percent, max_cost, acyclic};
  o.seed = seed;
  return o;
}

GeneratorOptions road(int width, int height, int removed_percent = 20, std::uint64_t seed = 1) {
  GeneratorOptions o;
  o.family = Family::road;
  o.road = {width, height, removed_percent};
  o.seed = seed;
  return o;
}

Graph read_text(const std::string& text) {
  std::istringstream in(text);
  return read_instance(in, "generated.dat");
}

// Successors are kept by vertex, so a pair that occurs twice in a file counts once here. Comparing
// this with the number of generated arcs therefore also shows that no pair was repeated.
std::size_t arc_count(const Graph& g) {
  std::size_t count = 0;
  for (const auto& successors : g) count += successors.size();
  return count;
}

// The words after the vertex count on the first line of `text`.
std::vector<std::string> recorded_arguments(const std::string& text) {
  // If there is no line end, find gives npos and substr returns the whole text, which is then
  // taken as the first line.
  std::istringstream line(text.substr(0, text.find('\n')));
  std::vector<std::string> words;
  for (std::string w; line >> w;) words.push_back(w);
  // With fewer than two words begin() + 2 would run past the end, so such a line counts as one
  // without arguments.
  if (words.size() < 2) return {};
  return std::vector<std::string>(words.begin() + 2, words.end());  // drop the count and the program name
}

// A breadth-first search. A vertex is marked when it enters the queue, not when it leaves, so it
// enters at most once and the search ends on graphs with cycles. An origin equal to the
// destination counts as a route.
bool has_route(const Graph& g, int origin, int destination) {
  std::vector<bool> seen(g.size(), false);
  std::deque<int> queue = {origin};
  seen[static_cast<std::size_t>(origin)] = true;
  while (!queue.empty()) {
    const int v = queue.front();
    queue.pop_front();
    if (v == destination) return true;
    for (const auto& [next, cost] : g[static_cast<std::size_t>(v)])
      if (!seen[static_cast<std::size_t>(next)]) {
        seen[static_cast<std::size_t>(next)] = true;
        queue.push_back(next);
      }
  }
  return false;
}

// The sample correlation in two passes: first the means, then the sums of products around them.
// Both lists must have the same length, and neither may be constant, because the division would
// then be by zero.
double pearson(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// ------------------------------------------------------ every family, alike

struct NamedOptions {
  const char* name;
  GeneratorOptions options;
};

void PrintTo(const NamedOptions& c, std::ostream* os) { *os << c.name; }

// Each test of GeneratedInstanceTest runs on all of these. They include the extremes of the
// families: single vertices, a single row or column, and random graphs with as many arcs as fit, 8
// * 7 = 56 with cycles and 9 * 8 / 2 = 36 without. Many are kept to 13 vertices or fewer so that
// the exhaustive comparison applies to them.
const std::vector<NamedOptions> small_instances = {
    {"lot_sizing_one_period", lot_sizing(1, 0)},
    {"lot_sizing_full_horizon", lot_sizing(12, 0)},
    {"lot_sizing_short_horizon", lot_sizing(40, 6, 3)},
    {"grid_single_vertex", grid(1, 1, 0.0)},
    {"grid_column", grid(1, 5, 0.5)},
    {"grid_square_few_costs", grid(3, 3, 0.0, 3)},
    {"grid_anticorrelated", grid(6, 4, -0.8, 50, 2)},
    {"random_two_vertices", random_graph(2, 1, 0, false)},
    {"random_sparse", random_graph(30, 60, 10, false, 100, 5)},
    {"random_complete", random_graph(8, 56, 0, false, 3)},
    {"random_acyclic_complete", random_graph(9, 36, 25, true, 2)},
    {"random_all_zero", random_graph(10, 20, 100, false)},
    {"road_single_vertex", road(1, 1)},
    {"road_row", road(7, 1, 100)},
    {"road_every_street_may_go", road(12, 9, 100, 4)},
    {"road_town", road(23, 17)},
};

class GeneratedInstanceTest : public testing::TestWithParam<NamedOptions> {};

TEST_P(GeneratedInstanceTest, SameSeedSameBytesOtherSeedOtherFile) {
  GeneratorOptions o = GetParam().options;
  const std::string text = instance_text(o);
  // Generating twice in one process also shows that no state is carried over from one call to the
  // next.
  EXPECT_EQ(instance_text(o), text);
  if (generate(o).arcs.empty()) return;  // a single vertex: no arcs to differ
  o.seed += 1;
  EXPECT_NE(instance_text(o), text);
}

TEST_P(GeneratedInstanceTest, ReadsBackExactlyThroughTheReader) {
  const GeneratedInstance instance = generate(GetParam().options);
  std::ostringstream out;
  write_instance(out, instance);
  const Graph g = read_text(out.str());
  // The vertices below are used as indices, so a wrong size has to stop the test.
  ASSERT_EQ(g.size(), static_cast<std::size_t>(instance.vertex_count));
  EXPECT_EQ(arc_count(g), instance.arcs.size());
  for (const ArcRecord& a : instance.arcs) {
    SCOPED_TRACE(std::to_string(a.from) + " -> " + std::to_string(a.to));
    // Generated records count vertices from 1 and the graph counts from 0.
    const auto& successors = g[static_cast<std::size_t>(a.from - 1)];
    const auto it = successors.find(a.to - 1);
    ASSERT_NE(it, successors.end());
    // Integer costs, exact in single precision.
    EXPECT_EQ(static_cast<double>(it->second.first), static_cast<double>(a.distance));
    // The expected value is formed from the record's own numbers and compared as double. A float
    // converts to double without loss, so rounding in the writer or the reader would show.
    EXPECT_EQ(static_cast<double>(it->second.second), static_cast<double>(a.length * std::abs(a.to - a.from)));
  }
}

TEST_P(GeneratedInstanceTest, FirstLineRecordsACommandThatRemakesTheFile) {
  const std::string text = instance_text(GetParam().options);
  const std::string first_line = text.substr(0, text.find('\n'));
  // The line must start with the vertex count, which the reader needs, followed by the program
  // name; the reader skips the rest.
  EXPECT_EQ(first_line.rfind(std::to_string(generate(GetParam().options).vertex_count) + " mospp_generate ", 0), 0u)
      << first_line;
  const ParsedArguments parsed = parse_arguments(recorded_arguments(text));
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  // The recorded command must name no output file, or running it again would write somewhere
  // unasked.
  EXPECT_EQ(parsed.output_path, "");
  // The whole text is compared, so the recorded options must include each one that affects the
  // arcs, the seed among them.
  EXPECT_EQ(instance_text(parsed.options), text);
}

TEST_P(GeneratedInstanceTest, SolverResultsAreSoundAndExactWithoutALimit) {
  const Graph g = read_text(instance_text(GetParam().options));
  // The destination is the last vertex. For a graph with a single vertex it is also the origin,
  // and a solution is still expected.
  const int destination = static_cast<int>(g.size()) - 1;
  // A limit of -1 means no limit. With a limit the solver may drop solutions, so those runs are
  // checked for soundness but not for completeness.
  for (const int limit : {-1, 1, 2, 5}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    const SolutionSet solutions = mospp(g, 0, destination, limit);
    ASSERT_EQ(check_solutions(g, 0, destination, limit, solutions), "");
    EXPECT_FALSE(solutions.empty());  // every family has a route from 1 to n
    // Listing all routes grows exponentially with the graph, so only small ones are compared. The
    // bound of 13 just admits the lot-sizing instance with 12 periods, which has 13 vertices.
    if (limit < 0 && g.size() <= 13) {
      EXPECT_EQ(front_of(solutions), brute_force_front(g, 0, destination));
    }
  }
}

// Written as it is made (a road network arc by arc), as text or as a binary
// graph: the bytes of the instance generated whole, and of that instance
// read and written as a binary graph.
TEST_P(GeneratedInstanceTest, WrittenAsItIsMadeTheSameAsWhole) {
  const GeneratorOptions& o = GetParam().options;
  const std::string text = instance_text(o);
  std::ostringstream streamed_text, streamed_binary, binary;
  write_generated(streamed_text, o, false);
  EXPECT_EQ(streamed_text.str(), text);
  write_generated(streamed_binary, o, true);
  std::istringstream in(text);
  // The expected binary graph is made from the text through the reader, so it does not depend on
  // the binary path of write_generated.
  write_binary_graph(binary, read_instance_arcs(in, "g.dat"));
  EXPECT_EQ(streamed_binary.str(), binary.str());
}

INSTANTIATE_TEST_SUITE_P(Families, GeneratedInstanceTest, testing::ValuesIn(small_instances), CaseName());

// ---------------------------------------------------------------- lot sizing

class LotSizingTest : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LotSizingTest, EveryArcWithinTheHorizonForwardOnly) {
  const auto [periods, horizon] = GetParam();
  const int h = horizon == 0 ? periods : horizon;
  const Graph g = read_text(instance_text(lot_sizing(periods, horizon)));
  // Periods are the steps between vertices, so there is one vertex more than there are periods.
  ASSERT_EQ(g.size(), static_cast<std::size_t>(periods + 1));
  for (int i = 0; i < periods; ++i) {
    const auto& successors = g[static_cast<std::size_t>(i)];
    // Exactly the arcs i -> i+1 .. min(i+h, periods).
    ASSERT_EQ(successors.size(), static_cast<std::size_t>(std::min(h, periods - i))) << "vertex " << i + 1;
    const Label& one_period = successors.at(i + 1);
    float previous_distance = 0.0f;
    for (int j = i + 1; j <= std::min(i + h, periods); ++j) {
      const Label& arc = successors.at(j);
      // One rate per production period; setup and holding grow with the periods covered.
      EXPECT_EQ(arc.second, one_period.second * static_cast<float>(j - i));
      // The first cost holds the setup and the holding, and it may stay equal but must not fall as
      // an arc covers more periods.
      EXPECT_GE(arc.first, previous_distance);
      previous_distance = arc.first;
    }
  }
  EXPECT_TRUE(g.back().empty());
}

// The horizon 0 gives the full one, and 1 leaves a single arc from each vertex but the last.
INSTANTIATE_TEST_SUITE_P(Horizons, LotSizingTest,
                         testing::Values(std::pair{1, 0}, std::pair{12, 0}, std::pair{12, 1}, std::pair{50, 7},
                                         std::pair{209, 30}));

TEST(LotSizingConflictTest, CheapSetupsComeWithHighRates) {
  // With a horizon of 1 each vertex has just the arc to the next, so the costs of one period are
  // read without any holding cost mixed in.
  const Graph g = read_text(instance_text(lot_sizing(300, 1, 9)));
  std::vector<double> setup, rate;
  for (std::size_t i = 0; i + 1 < g.size(); ++i) {
    // The one-period arc costs the setup alone and the rate once.
    setup.push_back(g[i].at(static_cast<int>(i) + 1).first);
    rate.push_back(g[i].at(static_cast<int>(i) + 1).second);
  }
  // Without this opposition one route could be best in both costs and there would be little to
  // trade off.
  EXPECT_LT(pearson(setup, rate), -0.8);
}

TEST(LotSizingConflictTest, LabelLimitBindsOnAShortHorizon) {
  // Even a short network has more trade-offs than a small limit keeps.
  const Graph g = read_text(instance_text(lot_sizing(30, 5, 4)));
  // The 30 periods make 31 vertices, so vertex 30 is the last one.
  EXPECT_GT(mospp(g, 0, 30, -1).size(), 10u);
}

// ---------------------------------------------------------------------- grid

class GridStructureTest : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GridStructureTest, ArcsJoinNeighboursBothWays) {
  const auto [w, h] = GetParam();
  constexpr int max_cost = 20;
  const Graph g = read_text(instance_text(grid(w, h, 0.3, max_cost)));
  ASSERT_EQ(g.size(), static_cast<std::size_t>(w * h));
  // There are w * (h - 1) streets down and h * (w - 1) across, each with two arcs: a 7 by 5 grid
  // has 2 * (28 + 30) = 116.
  EXPECT_EQ(arc_count(g), static_cast<std::size_t>(2 * (w * (h - 1) + h * (w - 1))));
  for (int v = 0; v < w * h; ++v) {
    const auto& successors = g[static_cast<std::size_t>(v)];
    EXPECT_LE(successors.size(), 4u);
    for (const auto& [u, cost] : successors) {
      // The remainder by w is the column and the quotient the row. A wrap from the end of one row
      // to the start of the next would give dx = w - 1 and dy = 1, which the sum refuses if w is
      // more than 1.
      const int dx = std::abs(u % w - v % w), dy = std::abs(u / w - v / w);
      EXPECT_EQ(dx + dy, 1) << v + 1 << " -> " << u + 1;
      EXPECT_TRUE(g[static_cast<std::size_t>(u)].contains(v));
      // The second cost is w times a drawn cost in either direction.
      EXPECT_GE(cost.first, 1.0f);
      EXPECT_LE(cost.first, static_cast<float>(max_cost));
      // An arc down spans w vertex numbers and an arc across spans 1. For the same drawn cost k,
      // an arc across must therefore carry the length w * k to end at the same second cost;
      // dividing by w gives k back.
      const float k = cost.second / static_cast<float>(w);
      // A value equal to its floor is a whole number.
      EXPECT_EQ(k, std::floor(k));
      EXPECT_GE(k, 1.0f);
      EXPECT_LE(k, static_cast<float>(max_cost));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GridStructureTest,
                         testing::Values(std::pair{1, 1}, std::pair{1, 4}, std::pair{4, 1}, std::pair{2, 2},
                                         std::pair{7, 5}));

class GridCorrelationTest : public testing::TestWithParam<double> {};

TEST_P(GridCorrelationTest, CostsCorrelateAsAsked) {
  const double rho = GetParam();
  constexpr int w = 40;
  // A 40 by 40 grid has 2 * (40 * 39 + 40 * 39) = 6240 arcs, enough for the sample to come close
  // to the asked correlation. Costs up to 1000 keep the effect of whole numbers small.
  const Graph g = read_text(instance_text(grid(w, 40, rho, 1000, 11)));
  std::vector<double> first, second;
  for (const auto& successors : g)
    for (const auto& [u, cost] : successors) {
      first.push_back(cost.first);
      second.push_back(cost.second / w);
    }
  // The tolerance leaves room for the chance in the sample; the seed is fixed, so the result does
  // not vary between runs.
  EXPECT_NEAR(pearson(first, second), rho, 0.05);
}

// The ends -1 and 1 ask for costs that are fully tied to each other, and 0 for unrelated ones.
INSTANTIATE_TEST_SUITE_P(Correlations, GridCorrelationTest, testing::Values(-1.0, -0.6, 0.0, 0.3, 1.0));

// -------------------------------------------------------------------- random

class RandomStructureTest : public testing::TestWithParam<NamedOptions> {};

TEST_P(RandomStructureTest, RouteFromFirstToLastAndAsManyArcsAsAsked) {
  const RandomOptions& o = GetParam().options.random;
  // Twenty seeds are tried because a missing route may show only with some draws.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    GeneratorOptions options = GetParam().options;
    options.seed = seed;
    const Graph g = read_text(instance_text(options));
    ASSERT_EQ(g.size(), static_cast<std::size_t>(o.vertices));
    // The count must be met exactly: arcs that make the route count towards the number asked for
    // and do not come on top of it.
    ASSERT_EQ(arc_count(g), static_cast<std::size_t>(o.arcs));
    EXPECT_TRUE(has_route(g, 0, o.vertices - 1)) << "seed " << seed;
    std::size_t zero = 0;
    for (int v = 0; v < o.vertices; ++v)
      for (const auto& [u, cost] : g[static_cast<std::size_t>(v)]) {
        // A loop at a vertex would use up an arc without joining anything.
        EXPECT_NE(u, v);
        if (o.acyclic) {
          // Arcs that lead only to higher numbers cannot form a cycle.
          EXPECT_LT(v, u);
        }
        // An arc counts as zero only if both of its costs are zero.
        if (cost == Label{0.0f, 0.0f}) ++zero;
      }
    // The number of zero arcs is checked only at 0 and 100 percent, where it is known without
    // counting on the draw.
    if (o.zero_percent == 0) {
      EXPECT_EQ(zero, 0u);
    }
    if (o.zero_percent == 100) {
      EXPECT_EQ(zero, arc_count(g));
    }
  }
}

// In single_arc the one arc has to run from vertex 1 straight to vertex 50, as no other arc gives
// a route. In complete_acyclic 12 * 11 / 2 = 66 is the most that fits without a cycle.
INSTANTIATE_TEST_SUITE_P(Shapes, RandomStructureTest,
                         testing::Values(NamedOptions{"single_arc", random_graph(50, 1, 0, false)},
                                         NamedOptions{"sparse", random_graph(100, 150, 0, false)},
                                         NamedOptions{"sparse_acyclic", random_graph(100, 150, 30, true)},
                                         NamedOptions{"dense", random_graph(12, 120, 100, false)},
                                         NamedOptions{"complete_acyclic", random_graph(12, 66, 0, true)}),
                         CaseName());

// ---------------------------------------------------------------------- road

class RoadStructureTest : public testing::TestWithParam<NamedOptions> {};

// Streets join neighbours both ways with equal costs, every vertex reaches
// every other, the costs are rounded lengths and travel times of streets no
// longer than 368 metres, and faster classes take less time per metre.
TEST_P(RoadStructureTest, ConnectedStreetsBothWaysWithPlausibleCosts) {
  const RoadOptions& o = GetParam().options.road;
  const int w = o.width, n = o.width * o.height;
  const Graph g = read_text(instance_text(GetParam().options));
  ASSERT_EQ(g.size(), static_cast<std::size_t>(n));
  // The streets of the full grid before any is left out: 15 by 12 gives 15 * 11 + 12 * 14 = 333.
  const std::size_t streets = static_cast<std::size_t>(w * (o.height - 1) + o.height * (w - 1));
  // Joining n vertices takes at least n - 1 streets, and each street is two arcs.
  EXPECT_GE(arc_count(g), 2 * static_cast<std::size_t>(n - 1));  // a spanning tree at least
  EXPECT_LE(arc_count(g), 2 * streets);
  if (o.removed_percent == 0) {
    EXPECT_EQ(arc_count(g), 2 * streets);
  }
  // Routes from vertex 0 to v and back, for all v, are enough for routes between any two vertices,
  // since each can go through vertex 0.
  for (int v = 0; v < n; ++v) EXPECT_TRUE(has_route(g, 0, v) && has_route(g, v, 0)) << "vertex " << v + 1;
  double motorway_pace = 0, local_pace = 0;
  for (int v = 0; v < n; ++v)
    for (const auto& [u, cost] : g[static_cast<std::size_t>(v)]) {
      const int dx = std::abs(u % w - v % w), dy = std::abs(u / w - v / w);
      EXPECT_EQ(dx + dy, 1) << v + 1 << " -> " << u + 1;
      EXPECT_EQ(g[static_cast<std::size_t>(u)].at(v), cost) << v + 1 << " -> " << u + 1;
      // The second cost is w times the seconds, for streets across and down alike.
      const float seconds = cost.second / static_cast<float>(w);
      EXPECT_EQ(seconds, std::floor(seconds));
      EXPECT_GE(seconds, 1.0f);
      // A street of 368 metres at 30 km/h takes 368 * 0.12 = 44.16 seconds, so 45 leaves room for
      // rounding.
      EXPECT_LE(seconds, 45.0f);
      EXPECT_GE(cost.first, 1.0f);
      EXPECT_LE(cost.first, 368.0f);
      const int line = dx == 1 ? v / w : v % w;  // the row of a street across, the column of one down
      // The largest seconds per metre found is kept for each class. Streets on lines divisible by
      // 5 but not by 10 fall into neither class and are left out of the comparison.
      if (line % 10 == 0) motorway_pace = std::max(motorway_pace, double{seconds} / cost.first);
      if (line % 5 != 0) local_pace = std::max(local_pace, double{seconds} / cost.first);
    }
  // 100 km/h is 0.036 s/m and 30 km/h 0.12 s/m, give or take the rounding.
  if (motorway_pace > 0) {
    EXPECT_LT(motorway_pace, 0.06);
  }
  // A pace of 0 means that the shape has no street of the class, as in one_column, where the only
  // line is 0 and no street is local; there is then nothing to check.
  if (local_pace > 0) {
    EXPECT_GT(local_pace, 0.1);
  }
}

// Fixed bytes of road networks, those of the whole instance built in memory:
// making the network arc by arc must give the same.
TEST(RoadNetworkTest, SameBytesAsBeforeStreaming) {
  const std::vector<std::pair<GeneratorOptions, std::string>> cases = {
      {road(23, 17), "b0c66930aaf9ee2b929dcb0c365f3523a82888314d81e644d92c9c0ea065aa45"},
      {road(300, 200, 20, 5), "3ad04c6e76113bd9604cd94b4416a1d402b79fb57c98ad73995eeaed05e63e36"},
  };
  for (const auto& [options, digest] : cases) {
    Sha256 sha;
    // The digest covers the whole text, with the recorded command on its first line. A change to
    // the draws, to the number format or to that line therefore alters it.
    sha.add(instance_text(options));
    EXPECT_EQ(sha.hex_digest(), digest) << command_line(options);
  }
}

// The degrees and the count of arcs agree with the arcs.
TEST(RoadNetworkTest, DegreesCountTheArcs) {
  // The network takes the seed apart from the road options, so the 7 is given twice; only the
  // second one reaches it.
  const RoadNetwork network(road(31, 22, 20, 7).road, 7);
  // A vertex of the grid has at most four neighbours, so four places are enough. The array is used
  // again for each vertex, and only the first count entries belong to the current one.
  std::array<ArcRecord, 4> arcs{};
  std::int64_t total = 0;
  for (int v = 0; v < network.vertex_count(); ++v) {
    const int count = network.arcs_of(v, arcs);
    EXPECT_EQ(count, network.out_degree(v)) << v;
    total += count;
  }
  EXPECT_EQ(total, network.arc_count());
  // The class checks its options itself, so one made directly, without generate, must refuse a
  // width of 0 as well.
  EXPECT_THROW(RoadNetwork(road(0, 3).road, 1), std::invalid_argument);
}

// With all_local_may_go the share to remove is 100 percent, yet the network must stay connected.
INSTANTIATE_TEST_SUITE_P(Shapes, RoadStructureTest,
                         testing::Values(NamedOptions{"all_streets", road(15, 12, 0)},
                                         NamedOptions{"some_left_out", road(31, 22, 20, 7)},
                                         NamedOptions{"all_local_may_go", road(20, 20, 100, 2)},
                                         NamedOptions{"one_column", road(1, 9, 50)}),
                         CaseName());

// -------------------------------------------------------------- command line

TEST(GeneratorArgumentsTest, RejectsOptionsThatCannotBeMet) {
  // A table of options and a part of the message each must give.
  const std::vector<std::pair<GeneratorOptions, std::string>> cases = {
      {lot_sizing(0, 0), "--periods"},
      {lot_sizing(5, 6), "--horizon"},
      {lot_sizing(1000, 0), "32-bit float"},
      {grid(0, 3, 0.0), "--width"},
      {grid(3, 3, 1.5), "--correlation"},
      {grid(3, 3, std::nan("")), "--correlation"},
      {grid(3, 3, 0.0, 0), "--max-cost"},
      {random_graph(1, 1, 0, false), "--vertices"},
      {random_graph(4, 13, 0, false), "--arcs"},
      {random_graph(4, 7, 0, true), "--arcs"},
      {random_graph(4, 3, 101, false), "--zero-percent"},
      {road(0, 3), "--width"},
      {road(3, 3, 101), "--removed-percent"},
      {road(400000, 1), "--width must not exceed"},
      {road(5000, 5000), "more than"},
  };
  for (const auto& [options, message] : cases) {
    const std::string error = options_error(options);
    EXPECT_NE(error.find(message), std::string::npos) << command_line(options) << ": " << error;
    // The library must refuse the options by itself, since a caller may never have asked for the
    // error text.
    EXPECT_THROW(generate(options), std::invalid_argument);
  }
}

// The library reports a problem by field, and each front end words it: the
// command line with its flags, the library's own exception with the
// fields' names; never a flag outside the command line.
TEST(GeneratorArgumentsTest, ProblemsComeByFieldAndEachFrontEndWordsThem) {
  using F = GeneratorField;
  const auto ranges = [](int demand_low, int demand_high, int holding_low, int holding_high) {
    // The start is a valid instance, so the ranges passed in are the only thing that can be wrong.
    GeneratorOptions o = lot_sizing(5, 0);
    o.lot_sizing.demand_low = demand_low;
    o.lot_sizing.demand_high = demand_high;
    o.lot_sizing.holding_low = holding_low;
    o.lot_sizing.holding_high = holding_high;
    return o;
  };
  // The fields are compared in order. A limit on several options together names each of them: with
  // a width of 100000 and costs up to 1000 the second cost could reach 100000 * 1000 = 10^8, so
  // both are named.
  const std::vector<std::pair<GeneratorOptions, std::vector<F>>> cases = {
      {lot_sizing(0, 0), {F::periods}},
      {lot_sizing(5, 6), {F::horizon}},
      {ranges(9, 1, 1, 5), {F::demand}},
      {ranges(5, 60, 7, 2), {F::holding}},
      {lot_sizing(1000, 0), {F::periods, F::horizon, F::demand, F::holding}},
      {grid(0, 3, 0.0), {F::width, F::height}},
      {grid(3, 3, 1.5), {F::correlation}},
      {grid(100000, 1, 0.0, 1000), {F::max_cost, F::width}},
      {random_graph(1, 1, 0, false), {F::vertices}},
      {random_graph(4, 13, 0, false), {F::arcs}},
      {random_graph(4, 3, 101, false), {F::zero_percent}},
      {road(3, 3, 101), {F::removed_percent}},
      {road(5000, 5000), {F::width, F::height}},
  };
  for (const auto& [options, fields] : cases) {
    const std::optional<OptionsProblem> problem = options_problem(options);
    // The problem is dereferenced below, so the test must stop if there is none.
    ASSERT_TRUE(problem) << command_line(options);
    EXPECT_EQ(problem->fields, fields) << command_line(options);
    // The command line's words name a field by its flag, the library's by
    // its name; the rest of the text is the same.
    const std::string flags = options_error(options);
    std::string names;
    try {
      generate(options);
      // This records the failure and goes on, unlike FAIL(), so the checks on the empty text that
      // follow will report too.
      ADD_FAILURE() << "generated " << command_line(options);
    } catch (const std::invalid_argument& e) {
      names = e.what();
    }
    EXPECT_EQ(names.find("--"), std::string::npos) << names;
    EXPECT_EQ(names.find("LO:HI"), std::string::npos) << names;
    for (const OptionsProblem::Piece& piece : problem->pieces) {
      // Pieces without a field are plain text that both wordings share; only those with a field
      // are worded differently.
      if (!piece.field) continue;
      EXPECT_NE(flags.find(field_flag(*piece.field)), std::string::npos) << flags;
      EXPECT_NE(names.find(field_name(*piece.field)), std::string::npos) << names;
    }
  }
  EXPECT_FALSE(options_problem(lot_sizing(5, 0)));
  EXPECT_EQ(options_error(lot_sizing(5, 0)), "");
}

TEST(GeneratorProgramTest, HelpGoesToStdoutWithStatus0) {
  // Help must work with and without a family, and in a family's arguments even though the required
  // options are missing.
  for (const char* arguments : {"--help", "lot-sizing --help", "grid -h", "random --help"}) {
    const ScratchDirectory dir;
    const ProgramRun run = run_program("'" + program + "' " + arguments, dir.path());
    EXPECT_EQ(run.status, 0) << arguments;
    EXPECT_EQ(run.err, "") << arguments;
    EXPECT_NE(run.out.find("Usage: mospp_generate"), std::string::npos) << run.out;
  }
}

TEST(GeneratorProgramTest, OutputFileHoldsTheSameBytesAsStdout) {
  const ScratchDirectory dir;
  const std::string arguments = " random --vertices 20 --arcs 45 --zero-percent 10 --seed 7";
  const ProgramRun to_stdout = run_program("'" + program + "'" + arguments, dir.path());
  ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.err, "");
  // The options left out on the command line must have the same defaults as the helper, here a
  // largest cost of 100.
  EXPECT_EQ(to_stdout.out, instance_text(random_graph(20, 45, 10, false, 100, 7)));
  // The program runs in the scratch directory, so the relative name puts the file there.
  const ProgramRun to_file = run_program("'" + program + "'" + arguments + " -o out.dat", dir.path());
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  // With an output file nothing may go to standard output as well.
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file(dir.path() / "out.dat"), to_stdout.out);
}

// --format binary, or an output that ends in .bin, writes a binary graph;
// --format text keeps the text whatever the name.
TEST(GeneratorProgramTest, BinaryByOptionOrByName) {
  const ScratchDirectory dir;
  const std::string arguments = " road --width 9 --height 7 --seed 3";
  std::ostringstream binary;
  write_generated(binary, road(9, 7, 20, 3), true);
  const std::string text = instance_text(road(9, 7, 20, 3));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" -o g.bin", binary.str()},
      {" --format binary -o g.bin", binary.str()},
      {" --format text -o g.bin", text},
      {" --format binary -o g.dat", binary.str()},
  };
  // The runs share one directory, so the second and third write over the g.bin of the run before.
  // The third replaces a binary graph with text and must leave nothing of it behind.
  for (const auto& [options, bytes] : cases) {
    const ProgramRun run = run_program("'" + program + "'" + arguments + options, dir.path());
    ASSERT_EQ(run.status, 0) << options << ": " << run.err;
    // The file name is the last word of the options.
    const std::string file = options.substr(options.rfind(' ') + 1);
    EXPECT_EQ(read_file(dir.path() / file), bytes) << options;
  }
  const ProgramRun bad = run_program("'" + program + "'" + arguments + " --format xml", dir.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--format: 'xml' is neither text nor binary"), std::string::npos) << bad.err;
}

// ---------------------------------------------------------- shipped instance

TEST(ShippedInstanceTest, RegeneratesByteForByte) {
  const std::string shipped = read_file(source_dir / "input" / "DLP_210.dat");
  // An unreadable or empty file would give no arguments to parse, so the test stops here with a
  // clear cause.
  ASSERT_FALSE(shipped.empty());
  const ParsedArguments parsed = parse_arguments(recorded_arguments(shipped));
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  EXPECT_EQ(parsed.options.family, Family::lot_sizing);
  EXPECT_EQ(parsed.options.lot_sizing.periods, 209);
  // The first line of the shipped file is the only source of the options, so the file must be left
  // exactly as the generator wrote it. A change in what the generator draws also breaks this and
  // calls for a new file.
  EXPECT_EQ(instance_text(parsed.options), shipped);
  // The 209 periods give 210 vertices.
  EXPECT_EQ(read_text(shipped).size(), 210u);

  // The program itself, writing elsewhere, gives the same bytes.
  const ScratchDirectory dir;
  std::string command = "'" + program + "'";
  // The arguments need no quotes, since they come from splitting a line at white space. The
  // program's path can contain spaces and is quoted.
  for (const std::string& a : recorded_arguments(shipped)) command += " " + a;
  const ProgramRun run = run_program(command + " -o regenerated.dat", dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(dir.path() / "regenerated.dat"), shipped);
}

}  // namespace

}  // namespace mospp
