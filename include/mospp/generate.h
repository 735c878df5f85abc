// Deterministic instance generator: lot-sizing networks, grids with correlated
// costs, random digraphs and road-like networks, written in the instance file
// format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mospp/graph.h>

namespace mospp {

// The program name recorded on the first line of every generated file.
inline constexpr const char* generator_name = "mospp_generate";

// Limits that keep an instance in memory and its costs exact: every arc cost
// is an integer no larger than `largest_exact_cost` (2^24), which a 32-bit
// float holds exactly; in lot-sizing networks every route cost is, too.
inline constexpr int largest_vertex_count = 10'000'000;
inline constexpr std::int64_t largest_arc_count = 10'000'000;
inline constexpr std::int64_t largest_exact_cost = std::int64_t{1} << 24;
// Road networks come arc by arc (RoadNetwork), without the whole instance in
// memory: up to 4900 x 4900 vertices, the size of a continent's road graph
// (the DIMACS graph of the USA has 23,947,347 vertices).
inline constexpr int largest_road_vertex_count = 4900 * 4900;

enum class Family { lot_sizing, grid, random, road };
// Every family, in the order the help lists them.
inline constexpr std::array<Family, 4> families = {Family::lot_sizing, Family::grid, Family::random, Family::road};
// The family's name on the command line and in the command a file records:
// "lot-sizing", "grid", "random", "road".
std::string family_name(Family family);

// Uncapacitated single-item lot sizing over `periods` periods: vertices
// 1..periods+1, an arc i -> j for every i < j <= min(i + horizon, periods + 1),
// meaning "produce in period i for the demand of periods i..j-1".
struct LotSizingOptions {
  int periods = 0;
  // Longest run of periods one production covers; 0 means `periods`.
  int horizon = 0;
  // The demand of a period is drawn in demand_low..demand_high, the holding
  // cost of one unit over one period in holding_low..holding_high. Smaller
  // ranges keep the route costs of long networks exact.
  int demand_low = 5;
  int demand_high = 60;
  int holding_low = 1;
  int holding_high = 5;
};

// A `width` x `height` grid, vertex (x, y) numbered y * width + x + 1, with
// arcs to the four neighbours in both directions.
struct GridOptions {
  int width = 0;
  int height = 0;
  // Pearson correlation, -1..1, of the two costs drawn for an arc.
  double correlation = 0.0;
  // Each drawn cost lies in 1..max_cost.
  int max_cost = 100;
};

// `vertices` vertices and `arcs` distinct arcs without self-loops, among them
// a route from vertex 1 to vertex `vertices`.
struct RandomOptions {
  int vertices = 0;
  std::int64_t arcs = 0;
  // Chance in percent that an arc costs (0, 0).
  int zero_percent = 0;
  // Other arcs get `distance` and `length` in 1..max_cost.
  int max_cost = 100;
  // Arcs only from lower to higher vertex numbers.
  bool acyclic = false;
};

// A road-like network: vertex (x, y), numbered y * width + x + 1, stands
// near the point (200 x, 200 y) of the plane (metres), moved by up to 70 in
// each direction. Streets join neighbours across and down, in both
// directions with the same costs: the distance is the rounded length in
// metres, the travel time that length at the speed of the street's class in
// seconds, rounded (at least 1 each). Every tenth row and column is a
// motorway (100 km/h), every fifth otherwise an arterial road (60 km/h), the
// rest local streets (30 km/h). Some local streets are left out, but never
// one that the network needs to stay connected, so that every vertex can
// reach every other. Distance and time are positively correlated, as in road
// networks, and the fast classes make detours worth their length.
struct RoadOptions {
  int width = 0;
  int height = 0;
  // Chance in percent that a local street is left out.
  int removed_percent = 20;
};

// Everything that decides an instance; only the block of `family` is used.
struct GeneratorOptions {
  Family family = Family::lot_sizing;
  std::uint64_t seed = 1;
  LotSizingOptions lot_sizing;
  GridOptions grid;
  RandomOptions random;
  RoadOptions road;
};

// One record of the file. The reader turns it into an arc from-1 -> to-1 with
// the costs (distance, length * |to - from|).
struct ArcRecord {
  int from;
  int to;
  std::int64_t distance;
  std::int64_t length;
  bool operator==(const ArcRecord&) const = default;
};

// The road network of RoadOptions and a seed, arc by arc, in the order of
// the file (generate() of the family road gives the same arcs): it holds 4
// bytes a vertex (where each vertex was moved, and which of its streets to
// the right and down are kept), not the arcs.
class RoadNetwork {
 public:
  // Throws std::invalid_argument, the options_problem() worded with the
  // names of the fields, when the options are invalid.
  RoadNetwork(const RoadOptions& options, std::uint64_t seed);
  int vertex_count() const { return static_cast<int>(streets_.size()); }
  std::int64_t arc_count() const { return arc_count_; }
  // The arcs of vertex v (0-based): 0 to 4.
  int out_degree(int v) const;
  // Puts the records of v's arcs (vertices 1-based, as in the file) in
  // ascending order of the head into `arcs`; returns their number.
  int arcs_of(int v, std::array<ArcRecord, 4>& arcs) const;

 private:
  int width_;
  std::vector<std::int8_t> jitter_;    // per vertex its move in x and in y
  std::vector<std::uint8_t> streets_;  // per vertex: bit 0 the street to the right kept, bit 1 the one down
  std::int64_t arc_count_ = 0;
};

struct GeneratedInstance {
  int vertex_count = 0;
  // The canonical command line that makes this instance (see command_line).
  std::string command;
  // Sorted by (from, to); no pair of vertices twice.
  std::vector<ArcRecord> arcs;
};

// A parameter of the generator, by its field in the options (demand and
// holding are the ranges demand_low..demand_high and
// holding_low..holding_high).
enum class GeneratorField {
  periods,
  horizon,
  demand,
  holding,
  width,
  height,
  correlation,
  max_cost,
  vertices,
  arcs,
  zero_percent,
  removed_percent
};
// The field's name in the options: "periods", "max_cost", "demand", ...
std::string_view field_name(GeneratorField field);
// The flag of mospp_generate that sets it, as command_line() writes it:
// "--periods", "--max-cost", "--demand", ...
std::string_view field_flag(GeneratorField field);

// What is wrong with options, by field, for each front end to word in its
// own terms: the message is its pieces one after the other, each a text,
// the name of a field, or the form a range of two integers takes there.
struct OptionsProblem {
  struct Piece {
    std::string text;                     // when neither of the others
    std::optional<GeneratorField> field;  // the field's name
    bool range = false;                   // the form of a range, then " <= LIMIT" as text
  };
  // The fields to change, the one the message names first first.
  std::vector<GeneratorField> fields;
  std::vector<Piece> pieces;
};
// What is wrong with `options`, or nothing when they are valid.
std::optional<OptionsProblem> options_problem(const GeneratorOptions& options);

// How a front end words a problem: its name of each field, and its form of
// a range LOW..HIGH up to the limit that follows ("a range LO:HI with 0 <=
// LO <= HI" on mospp_generate's command line).
struct OptionWords {
  std::string (*name)(GeneratorField field);
  std::string range;
};
std::string worded(const OptionsProblem& problem, const OptionWords& words);

// The command line, program name first, that gives `options` back when
// parsed: the family and every one of its parameters, defaults included, in
// a fixed order and notation; only the lot-sizing ranges --demand and
// --holding appear just when they differ from their defaults, so that files
// made before those options existed keep their first line. Invalid options
// give a line that the generator's command line (apps/cli/options/generator_arguments.h)
// rejects.
std::string command_line(const GeneratorOptions& options);

// The instance of `options`: the same options give the same instance on every
// platform. Throws std::invalid_argument, the options_problem() worded with
// the names of the fields, when the options are invalid.
GeneratedInstance generate(const GeneratorOptions& options);

// Writes `instance` in the file format: the vertex count and the command on
// the first line, then one "from to distance length" record per line.
void write_instance(std::ostream& out, const GeneratedInstance& instance);

// Writes the instance of `options` as write_instance(out, generate(options))
// does, or with `binary` as a binary graph (mospp/binary_graph.h): the graph
// that reading the text gives. Road networks go out arc by arc, in the
// memory of a RoadNetwork beside the output's buffer; the other families are
// generated whole first. Throws std::invalid_argument as generate() does.
void write_generated(std::ostream& out, const GeneratorOptions& options, bool binary);

// The whole file text of generate(options).
std::string instance_text(const GeneratorOptions& options);

// `count` random queries (origin, destination), 0-based, each destination
// reachable from its origin and another vertex. From the vertices of the
// largest strongly connected component of `graph` (ascending, as
// largest_strong_component gives them): the origin is the member at a
// uniform position, the destination one of the others, uniform. When that
// component has one vertex (no two vertices reach each other: an acyclic
// graph), the origin is drawn uniformly among the vertices with an arc to
// another, the destination uniformly among the others it reaches (in
// ascending order). The same graph, count and seed give the same queries on
// every platform (std::mt19937_64 with the generator's mapping to ranges).
// Throws std::invalid_argument when no vertex has an arc to another.
std::vector<std::pair<int, int>> random_queries(const ArcGraph& graph, std::int64_t count, std::uint64_t seed);

}  // namespace mospp
