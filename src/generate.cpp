// Instance generator: the three families and their fixed-format output.
#include <mospp/generate.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include <mospp/binary_graph.h>
#include <mospp/instance.h>
#include <mospp/number_text.h>

#include "graph/reverse.h"

namespace mospp {

namespace {

// Uniform draws from a fixed engine with a fixed mapping to ranges, so that a
// seed gives the same numbers with every standard library.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}

  // Uniform in 0..n-1; n >= 1. Rejects the lowest 2^64 mod n values so that
  // every residue is equally likely.
  std::uint64_t below(std::uint64_t n) {
    const std::uint64_t rejected = (0 - n) % n;
    std::uint64_t x;
    do {
      x = engine_();
    } while (x < rejected);
    return x % n;
  }

  // Uniform in lo..hi; lo <= hi.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo) + 1));
  }

  // Uniform in [0, 1), a multiple of 2^-53.
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }

  // True with a chance of `percent` in 100.
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

 private:
  std::mt19937_64 engine_;
};

// ---------------------------------------------------------------- lot sizing

// Ranges of the per-period data. A hidden "cheapness" u in 0..1000 makes the
// setup cost rise and the rate fall with it, plus independent noise, so that
// cheap setups come with high rates and the two objectives conflict.
constexpr std::int64_t cheapness_high = 1000;
constexpr std::int64_t setup_base = 100, setup_noise = 100;
constexpr std::int64_t rate_base = 10, rate_noise = 10;
constexpr std::int64_t setup_high = setup_base + cheapness_high * 9 / 10 + setup_noise;
constexpr std::int64_t rate_high = rate_base + cheapness_high * 9 / 100 + rate_noise;

int effective_horizon(const LotSizingOptions& o) { return o.horizon == 0 ? o.periods : o.horizon; }

// A bound on either cost of any route from vertex 1: for the first, every
// setup paid and every demand carried for as many periods as the horizon
// allows at the highest holding cost; for the second, the highest rate in
// every period.
std::int64_t lot_sizing_cost_bound(const LotSizingOptions& o) {
  const std::int64_t t = o.periods, h = effective_horizon(o);
  // Sum over periods p = 1..t of min(p - 1, h - 1).
  const std::int64_t ramp = std::min(t, h);
  const std::int64_t carried = ramp * (ramp - 1) / 2 + (t - ramp) * (h - 1);
  // Both ranges are at most 2^24, so their product fits; past the limit the
  // exact value does not matter.
  const std::int64_t per_period = std::int64_t{o.demand_high} * o.holding_high;
  const std::int64_t holding_cost =
      per_period != 0 && carried > largest_exact_cost / per_period ? largest_exact_cost + 1 : per_period * carried;
  return std::max(t * setup_high + holding_cost, t * rate_high);
}

bool valid_range(int low, int high) { return low >= 0 && low <= high && high <= largest_exact_cost; }

constexpr LotSizingOptions default_lot_sizing{};

GeneratedInstance lot_sizing(const LotSizingOptions& o, Draw& draw) {
  const int t = o.periods;
  const int h = effective_horizon(o);
  // Index p holds period p + 1.
  std::vector<std::int64_t> demand(static_cast<std::size_t>(t)), holding(demand), setup(demand), rate(demand);
  for (std::size_t p = 0; p < demand.size(); ++p) {
    const std::int64_t cheapness = draw.between(0, cheapness_high);
    demand[p] = draw.between(o.demand_low, o.demand_high);
    holding[p] = draw.between(o.holding_low, o.holding_high);
    setup[p] = setup_base + cheapness * 9 / 10 + draw.between(0, setup_noise);
    rate[p] = rate_base + (cheapness_high - cheapness) * 9 / 100 + draw.between(0, rate_noise);
  }
  // carry[p]: holding cost of one unit from period 1 to period p + 1.
  std::vector<std::int64_t> carry(static_cast<std::size_t>(t) + 1, 0);
  for (std::size_t p = 0; p < holding.size(); ++p) carry[p + 1] = carry[p] + holding[p];

  GeneratedInstance instance;
  instance.vertex_count = t + 1;
  for (int i = 1; i <= t; ++i) {
    const auto pi = static_cast<std::size_t>(i - 1);
    std::int64_t held = 0;  // holding cost of the demand of periods i..j-1
    for (int j = i + 1; j <= std::min(i + h, t + 1); ++j) {
      const auto last = static_cast<std::size_t>(j - 2);
      held += demand[last] * (carry[last] - carry[pi]);
      instance.arcs.push_back(ArcRecord{i, j, setup[pi] + held, rate[pi]});
    }
  }
  return instance;
}

// ---------------------------------------------------------------------- grid

// Costs (c1, k) of one grid arc, both in 1..max_cost. With independent
// uniforms a and b, c1 follows a and k follows
//   (|rho| a' + sqrt(1 - rho^2) b) / (|rho| + sqrt(1 - rho^2)),
// with a' = a for rho >= 0 and 1 - a otherwise, whose correlation with a is
// rho before the rounding to integers.
std::pair<std::int64_t, std::int64_t> grid_costs(double rho, int max_cost, Draw& draw) {
  const double a = draw.unit();
  const double b = draw.unit();
  const double alpha = std::fabs(rho);
  const double beta = std::sqrt(1.0 - rho * rho);
  const double mixed = (alpha * (rho >= 0.0 ? a : 1.0 - a) + beta * b) / (alpha + beta);
  const auto to_cost = [max_cost](double u) {
    // u may round up to 1 in the mixing; the last value takes it.
    const auto level = static_cast<std::int64_t>(std::floor(u * max_cost));
    return 1 + std::min<std::int64_t>(level, max_cost - 1);
  };
  return {to_cost(a), to_cost(mixed)};
}

GeneratedInstance grid(const GridOptions& o, Draw& draw) {
  GeneratedInstance instance;
  instance.vertex_count = o.width * o.height;
  const int w = o.width;
  for (int y = 0; y < o.height; ++y) {
    for (int x = 0; x < w; ++x) {
      const int from = y * w + x + 1;
      // Neighbours in ascending order: up, left, right, down.
      const std::array<bool, 4> present = {y > 0, x > 0, x + 1 < w, y + 1 < o.height};
      const std::array<int, 4> to = {from - w, from - 1, from + 1, from + w};
      for (std::size_t d = 0; d < 4; ++d) {
        if (!present[d]) continue;
        const auto [c1, k] = grid_costs(o.correlation, o.max_cost, draw);
        // The reader multiplies `length` by |to - from|, which is 1 across and
        // `w` down or up; writing w * k across and k down or up gives every
        // arc the second cost w * k.
        const bool vertical = d == 0 || d == 3;
        instance.arcs.push_back(ArcRecord{from, to[d], c1, vertical ? k : k * w});
      }
    }
  }
  return instance;
}

// -------------------------------------------------------------------- random

std::int64_t random_arc_capacity(const RandomOptions& o) {
  const std::int64_t n = o.vertices;
  return o.acyclic ? n * (n - 1) / 2 : n * (n - 1);
}

GeneratedInstance random_digraph(const RandomOptions& o, Draw& draw) {
  const int n = o.vertices;
  const auto key = [n](int from, int to) {
    return static_cast<std::uint64_t>(from - 1) * static_cast<std::uint64_t>(n) + static_cast<std::uint64_t>(to - 1);
  };
  std::unordered_set<std::uint64_t> taken;
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(static_cast<std::size_t>(o.arcs));
  const auto take = [&](int from, int to) {
    if (taken.insert(key(from, to)).second) pairs.emplace_back(from, to);
  };

  // The route 1 -> v1 -> ... -> vk -> n through k distinct inner vertices,
  // in ascending order when the graph is acyclic.
  std::vector<int> inner(static_cast<std::size_t>(n - 2));
  std::iota(inner.begin(), inner.end(), 2);
  const std::int64_t most_inner = std::min<std::int64_t>(n - 2, o.arcs - 1);
  const auto k = static_cast<std::size_t>(draw.below(static_cast<std::uint64_t>(most_inner) + 1));
  for (std::size_t i = 0; i < k; ++i)
    std::swap(inner[i], inner[i + static_cast<std::size_t>(draw.below(inner.size() - i))]);
  inner.resize(k);
  if (o.acyclic) std::sort(inner.begin(), inner.end());
  int previous = 1;
  for (const int v : inner) {
    take(previous, v);
    previous = v;
  }
  take(previous, n);

  const auto wanted = static_cast<std::size_t>(o.arcs);
  const std::int64_t capacity = random_arc_capacity(o);
  if (2 * o.arcs <= capacity) {
    // Sparse: draw pairs and drop repeats.
    while (pairs.size() < wanted) {
      int from = static_cast<int>(draw.between(1, n));
      int to = static_cast<int>(draw.between(1, n - 1));
      if (to >= from) ++to;  // every vertex but `from`
      if (o.acyclic && from > to) std::swap(from, to);
      take(from, to);
    }
  } else {
    // Dense: choose among all free pairs, fewer than twice the arcs wanted.
    std::vector<std::pair<int, int>> free;
    free.reserve(static_cast<std::size_t>(capacity) - pairs.size());
    for (int from = 1; from <= n; ++from)
      for (int to = o.acyclic ? from + 1 : 1; to <= n; ++to)
        if (to != from && !taken.contains(key(from, to))) free.emplace_back(from, to);
    for (std::size_t i = 0; pairs.size() < wanted; ++i) {
      std::swap(free[i], free[i + static_cast<std::size_t>(draw.below(free.size() - i))]);
      pairs.push_back(free[i]);
    }
  }
  std::sort(pairs.begin(), pairs.end());

  GeneratedInstance instance;
  instance.vertex_count = n;
  instance.arcs.reserve(pairs.size());
  for (const auto& [from, to] : pairs) {
    if (draw.chance(o.zero_percent)) {
      instance.arcs.push_back(ArcRecord{from, to, 0, 0});
    } else {
      const std::int64_t distance = draw.between(1, o.max_cost);
      instance.arcs.push_back(ArcRecord{from, to, distance, draw.between(1, o.max_cost)});
    }
  }
  return instance;
}

// ---------------------------------------------------------------------- road

constexpr int road_spacing = 200;  // metres between neighbouring cells
constexpr int road_jitter = 70;    // largest move of a vertex in x and in y
// The slowest class, in km/h, and a bound on the travel time of a street in
// seconds: neighbours lie at most spacing + 2 * jitter = 340 apart along the
// street and 2 * jitter = 140 across it, at most 368 metres, which take 44.2
// seconds at the slowest speed.
constexpr int road_slowest_speed = 30;
constexpr std::int64_t road_longest_time = 45;

int road_speed(int line) { return line % 10 == 0 ? 100 : line % 5 == 0 ? 60 : road_slowest_speed; }

struct Components {
  std::vector<int> parent;
  explicit Components(int n) : parent(static_cast<std::size_t>(n)) { std::iota(parent.begin(), parent.end(), 0); }
  int root(int v) {
    while (parent[static_cast<std::size_t>(v)] != v) {
      int& up = parent[static_cast<std::size_t>(v)];
      up = parent[static_cast<std::size_t>(up)];
      v = up;
    }
    return v;
  }
  // Joins the components of a and b; false when they were one already.
  bool join(int a, int b) {
    a = root(a);
    b = root(b);
    if (a == b) return false;
    parent[static_cast<std::size_t>(a)] = b;
    return true;
  }
};

// The bits of RoadNetwork::streets_.
constexpr std::uint8_t street_right = 1;  // the street to the right (across) is kept
constexpr std::uint8_t street_down = 2;   // the street down is kept

GeneratedInstance road(const GeneratorOptions& options) {
  const RoadNetwork network(options.road, options.seed);
  GeneratedInstance instance;
  instance.vertex_count = network.vertex_count();
  instance.arcs.reserve(static_cast<std::size_t>(network.arc_count()));
  std::array<ArcRecord, 4> arcs{};
  for (int v = 0; v < network.vertex_count(); ++v) {
    const int count = network.arcs_of(v, arcs);
    instance.arcs.insert(instance.arcs.end(), arcs.begin(), arcs.begin() + count);
  }
  return instance;
}

// ------------------------------------------------------ the command it records

std::invalid_argument invalid_options(const OptionsProblem& problem);

}  // namespace

RoadNetwork::RoadNetwork(const RoadOptions& options, std::uint64_t seed) : width_(options.width) {
  GeneratorOptions all;
  all.family = Family::road;
  all.road = options;
  if (const std::optional<OptionsProblem> problem = options_problem(all)) throw invalid_options(*problem);
  const int w = options.width, h = options.height;
  const int n = w * h;
  Draw draw(seed);
  jitter_.resize(2 * static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < jitter_.size(); ++i)
    jitter_[i] = static_cast<std::int8_t>(draw.between(-road_jitter, road_jitter));
  // Streets from vertex v to its right (across) and lower (down) neighbour,
  // in the order of v, right before down; the draws decide which local ones
  // stay out.
  streets_.assign(static_cast<std::size_t>(n), 0);
  for (int v = 0; v < n; ++v) {
    const int x = v % w, y = v / w;
    std::uint8_t& kept = streets_[static_cast<std::size_t>(v)];
    if (x + 1 < w && (road_speed(y) != road_slowest_speed || !draw.chance(options.removed_percent)))
      kept |= street_right;
    if (y + 1 < h && (road_speed(x) != road_slowest_speed || !draw.chance(options.removed_percent)))
      kept |= street_down;
  }
  // Streets left out that join two parts of the kept network come back, in
  // the same order.
  Components parts(n);
  for (int v = 0; v < n; ++v) {
    const std::uint8_t kept = streets_[static_cast<std::size_t>(v)];
    if (kept & street_right) parts.join(v, v + 1);
    if (kept & street_down) parts.join(v, v + w);
  }
  for (int v = 0; v < n; ++v) {
    const int x = v % w, y = v / w;
    std::uint8_t& kept = streets_[static_cast<std::size_t>(v)];
    if (x + 1 < w && !(kept & street_right) && parts.join(v, v + 1)) kept |= street_right;
    if (y + 1 < h && !(kept & street_down) && parts.join(v, v + w)) kept |= street_down;
  }
  for (int v = 0; v < n; ++v) arc_count_ += out_degree(v);
}

int RoadNetwork::out_degree(int v) const {
  const std::size_t i = static_cast<std::size_t>(v);
  int degree = 0;
  if (v >= width_ && (streets_[i - static_cast<std::size_t>(width_)] & street_down)) ++degree;
  if (v % width_ > 0 && (streets_[i - 1] & street_right)) ++degree;
  if (streets_[i] & street_right) ++degree;
  if (streets_[i] & street_down) ++degree;
  return degree;
}

int RoadNetwork::arcs_of(int v, std::array<ArcRecord, 4>& arcs) const {
  const int w = width_;
  const auto point = [this, w](int u) {
    const std::size_t i = 2 * static_cast<std::size_t>(u);
    return std::pair<std::int64_t, std::int64_t>{std::int64_t{u % w} * road_spacing + jitter_[i],
                                                 std::int64_t{u / w} * road_spacing + jitter_[i + 1]};
  };
  int count = 0;
  // The street between a and b (a < b), `across` or down, from v to `to`.
  const auto add = [&](int a, int b, bool across, int to) {
    const auto [ax, ay] = point(a);
    const auto [bx, by] = point(b);
    const int speed = road_speed(across ? a / w : a % w);
    const double metres = std::hypot(static_cast<double>(bx - ax), static_cast<double>(by - ay));
    const std::int64_t distance = std::max<std::int64_t>(1, std::llround(metres));
    const std::int64_t seconds = std::max<std::int64_t>(1, std::llround(metres * 3.6 / speed));
    // As in the grid: the reader multiplies `length` by |to - from|, 1
    // across and w down or up, so every arc's second cost is w * seconds.
    arcs[static_cast<std::size_t>(count++)] = ArcRecord{v + 1, to + 1, distance, across ? seconds * w : seconds};
  };
  // In ascending order of the neighbour: up, left, right, down.
  const std::size_t i = static_cast<std::size_t>(v);
  if (v >= w && (streets_[i - static_cast<std::size_t>(w)] & street_down)) add(v - w, v, false, v - w);
  if (v % w > 0 && (streets_[i - 1] & street_right)) add(v - 1, v, true, v - 1);
  if (streets_[i] & street_right) add(v, v + 1, true, v + 1);
  if (streets_[i] & street_down) add(v, v + w, false, v + w);
  return count;
}

namespace {

// Every field with its name and its flag, in the order of the enumeration.
struct FieldWords {
  GeneratorField field;
  std::string_view name;
  std::string_view flag;
};
constexpr FieldWords field_words[] = {
    {GeneratorField::periods, "periods", "--periods"},
    {GeneratorField::horizon, "horizon", "--horizon"},
    {GeneratorField::demand, "demand", "--demand"},
    {GeneratorField::holding, "holding", "--holding"},
    {GeneratorField::width, "width", "--width"},
    {GeneratorField::height, "height", "--height"},
    {GeneratorField::correlation, "correlation", "--correlation"},
    {GeneratorField::max_cost, "max_cost", "--max-cost"},
    {GeneratorField::vertices, "vertices", "--vertices"},
    {GeneratorField::arcs, "arcs", "--arcs"},
    {GeneratorField::zero_percent, "zero_percent", "--zero-percent"},
    {GeneratorField::removed_percent, "removed_percent", "--removed-percent"},
};

const FieldWords& words_of(GeneratorField field) {
  const FieldWords& words = field_words[static_cast<std::size_t>(field)];
  assert(words.field == field);
  return words;
}

}  // namespace

std::string_view field_name(GeneratorField field) { return words_of(field).name; }
std::string_view field_flag(GeneratorField field) { return words_of(field).flag; }

namespace {

using Piece = OptionsProblem::Piece;
using F = GeneratorField;

Piece field(GeneratorField f) { return Piece{.text = {}, .field = f, .range = false}; }
Piece text(std::string t) { return Piece{.text = std::move(t), .field = std::nullopt, .range = false}; }
Piece range_up_to(std::int64_t limit) {
  return Piece{.text = " <= " + std::to_string(limit), .field = std::nullopt, .range = true};
}

// A problem of `fields` (empty: those that `pieces` name, in their order).
OptionsProblem problem(std::vector<Piece> pieces, std::vector<GeneratorField> fields = {}) {
  if (fields.empty())
    for (const Piece& p : pieces)
      if (p.field && std::find(fields.begin(), fields.end(), *p.field) == fields.end()) fields.push_back(*p.field);
  OptionsProblem result;
  result.fields = std::move(fields);
  result.pieces = std::move(pieces);
  return result;
}

// The width and height of a family laid out as W x H vertices: each at least
// 1, and `whole` ("the grid") of at most `most` vertices.
std::optional<OptionsProblem> size_problem(int width, int height, std::int64_t most, const std::string& whole) {
  if (width < 1 || height < 1)
    return problem({field(F::width), text(" and "), field(F::height), text(" must be at least 1")});
  if (static_cast<std::int64_t>(width) * height > most)
    return problem({text(whole + " has more than " + std::to_string(most) + " vertices")}, {F::width, F::height});
  return std::nullopt;
}

}  // namespace

std::optional<OptionsProblem> options_problem(const GeneratorOptions& options) {
  switch (options.family) {
    case Family::lot_sizing: {
      const LotSizingOptions& o = options.lot_sizing;
      if (o.periods < 1 || o.periods >= largest_vertex_count)
        return problem({field(F::periods), text(" must lie in 1.." + std::to_string(largest_vertex_count - 1))});
      if (o.horizon < 0 || o.horizon > o.periods)
        return problem({field(F::horizon), text(" must lie in 1..periods (" + std::to_string(o.periods) + ")")});
      if (!valid_range(o.demand_low, o.demand_high))
        return problem({field(F::demand), text(" must be "), range_up_to(largest_exact_cost)});
      if (!valid_range(o.holding_low, o.holding_high))
        return problem({field(F::holding), text(" must be "), range_up_to(largest_exact_cost)});
      const std::int64_t h = effective_horizon(o);
      const std::int64_t arcs = h * o.periods - h * (h - 1) / 2;
      if (arcs > largest_arc_count)
        return problem({text("periods and horizon give " + std::to_string(arcs) + " arcs, more than " +
                             std::to_string(largest_arc_count))},
                       {F::periods, F::horizon});
      if (lot_sizing_cost_bound(o) > largest_exact_cost)
        return problem(
            {text("periods and horizon too large: route costs could exceed " + std::to_string(largest_exact_cost) +
                  ", beyond the integers a 32-bit float holds exactly; lower "),
             field(F::periods), text(", "), field(F::horizon), text(", or the upper ends of "), field(F::demand),
             text(" and "), field(F::holding)});
      return std::nullopt;
    }
    case Family::grid: {
      const GridOptions& o = options.grid;
      if (std::optional<OptionsProblem> p = size_problem(o.width, o.height, largest_vertex_count, "the grid")) return p;
      if (!(o.correlation >= -1.0 && o.correlation <= 1.0))
        return problem({field(F::correlation), text(" must lie in -1..1")});
      if (o.max_cost < 1) return problem({field(F::max_cost), text(" must be at least 1")});
      if (static_cast<std::int64_t>(o.max_cost) * o.width > largest_exact_cost)
        return problem({field(F::max_cost), text(" times "), field(F::width),
                        text(" must not exceed " + std::to_string(largest_exact_cost))});
      return std::nullopt;
    }
    case Family::random: {
      const RandomOptions& o = options.random;
      if (o.vertices < 2 || o.vertices > largest_vertex_count)
        return problem({field(F::vertices), text(" must lie in 2.." + std::to_string(largest_vertex_count))});
      const std::int64_t capacity = std::min(random_arc_capacity(o), largest_arc_count);
      if (o.arcs < 1 || o.arcs > capacity)
        return problem({field(F::arcs), text(" must lie in 1.." + std::to_string(capacity))});
      if (o.zero_percent < 0 || o.zero_percent > 100)
        return problem({field(F::zero_percent), text(" must lie in 0..100")});
      if (o.max_cost < 1) return problem({field(F::max_cost), text(" must be at least 1")});
      if (static_cast<std::int64_t>(o.max_cost) * (o.vertices - 1) > largest_exact_cost)
        return problem(
            {field(F::max_cost), text(" times (vertices - 1) must not exceed " + std::to_string(largest_exact_cost))},
            {F::max_cost, F::vertices});
      return std::nullopt;
    }
    case Family::road: {
      const RoadOptions& o = options.road;
      if (std::optional<OptionsProblem> p = size_problem(o.width, o.height, largest_road_vertex_count, "the network"))
        return p;
      if (o.removed_percent < 0 || o.removed_percent > 100)
        return problem({field(F::removed_percent), text(" must lie in 0..100")});
      if (road_longest_time * o.width > largest_exact_cost)
        return problem(
            {field(F::width), text(" must not exceed " + std::to_string(largest_exact_cost / road_longest_time) +
                                   ": the second costs, travel time times the width, would exceed " +
                                   std::to_string(largest_exact_cost))});
      return std::nullopt;
    }
  }
  return problem({text("unknown family")});
}

namespace {

// The problem of invalid `options` in the library's words: the names of the
// fields of the options.
std::invalid_argument invalid_options(const OptionsProblem& problem) {
  return std::invalid_argument(
      worded(problem, OptionWords{.name = [](GeneratorField f) { return std::string(field_name(f)); },
                                  .range = "a range low..high with 0 <= low <= high"}));
}

}  // namespace

std::string worded(const OptionsProblem& problem, const OptionWords& words) {
  std::string message;
  for (const Piece& p : problem.pieces) {
    if (p.field) message += words.name(*p.field);
    if (p.range) message += words.range;
    message += p.text;
  }
  return message;
}

std::string command_line(const GeneratorOptions& options) {
  std::string text = std::string(generator_name) + " " + family_name(options.family);
  const auto add = [&text](GeneratorField field, const std::string& value) {
    text += ' ';
    text += field_flag(field);
    text += ' ';
    text += value;
  };
  switch (options.family) {
    case Family::lot_sizing:
      add(GeneratorField::periods, std::to_string(options.lot_sizing.periods));
      add(GeneratorField::horizon, std::to_string(effective_horizon(options.lot_sizing)));
      if (options.lot_sizing.demand_low != default_lot_sizing.demand_low ||
          options.lot_sizing.demand_high != default_lot_sizing.demand_high)
        add(GeneratorField::demand,
            std::to_string(options.lot_sizing.demand_low) + ":" + std::to_string(options.lot_sizing.demand_high));
      if (options.lot_sizing.holding_low != default_lot_sizing.holding_low ||
          options.lot_sizing.holding_high != default_lot_sizing.holding_high)
        add(GeneratorField::holding,
            std::to_string(options.lot_sizing.holding_low) + ":" + std::to_string(options.lot_sizing.holding_high));
      break;
    case Family::grid:
      add(GeneratorField::width, std::to_string(options.grid.width));
      add(GeneratorField::height, std::to_string(options.grid.height));
      add(GeneratorField::correlation, double_text(options.grid.correlation));
      add(GeneratorField::max_cost, std::to_string(options.grid.max_cost));
      break;
    case Family::random:
      add(GeneratorField::vertices, std::to_string(options.random.vertices));
      add(GeneratorField::arcs, std::to_string(options.random.arcs));
      add(GeneratorField::zero_percent, std::to_string(options.random.zero_percent));
      add(GeneratorField::max_cost, std::to_string(options.random.max_cost));
      if (options.random.acyclic) text += " --acyclic";
      break;
    case Family::road:
      add(GeneratorField::width, std::to_string(options.road.width));
      add(GeneratorField::height, std::to_string(options.road.height));
      add(GeneratorField::removed_percent, std::to_string(options.road.removed_percent));
      break;
  }
  text += " --seed " + std::to_string(options.seed);
  return text;
}

GeneratedInstance generate(const GeneratorOptions& options) {
  if (const std::optional<OptionsProblem> problem = options_problem(options)) throw invalid_options(*problem);
  Draw draw(options.seed);
  GeneratedInstance instance;
  switch (options.family) {
    case Family::lot_sizing:
      instance = lot_sizing(options.lot_sizing, draw);
      break;
    case Family::grid:
      instance = grid(options.grid, draw);
      break;
    case Family::random:
      instance = random_digraph(options.random, draw);
      break;
    case Family::road:
      instance = road(options);
      break;
  }
  instance.command = command_line(options);
  return instance;
}

void write_instance(std::ostream& out, const GeneratedInstance& instance) {
  InstanceWriter writer(out, instance.vertex_count, instance.command);
  for (const ArcRecord& a : instance.arcs) writer.record(a.from, a.to, a.distance, a.length);
  writer.finish();
}

void write_generated(std::ostream& out, const GeneratorOptions& options, bool binary) {
  if (options.family != Family::road) {
    if (!binary) {
      write_instance(out, generate(options));
      return;
    }
    std::istringstream text(instance_text(options));
    write_binary_graph(out, read_graph_arcs(text, "generated"));
    return;
  }
  const RoadNetwork network(options.road, options.seed);
  std::array<ArcRecord, 4> arcs{};
  if (!binary) {
    InstanceWriter writer(out, network.vertex_count(), command_line(options));
    for (int v = 0; v < network.vertex_count(); ++v) {
      const int count = network.arcs_of(v, arcs);
      for (int k = 0; k < count; ++k) {
        const ArcRecord& a = arcs[static_cast<std::size_t>(k)];
        writer.record(a.from, a.to, a.distance, a.length);
      }
    }
    writer.finish();
    return;
  }
  BinaryGraphWriter writer(out, static_cast<std::uint64_t>(network.vertex_count()),
                           static_cast<std::uint64_t>(network.arc_count()));
  for (int v = 0; v < network.vertex_count(); ++v) writer.out_degree(static_cast<std::uint32_t>(network.out_degree(v)));
  for (int v = 0; v < network.vertex_count(); ++v) {
    const int count = network.arcs_of(v, arcs);
    for (int k = 0; k < count; ++k) {
      const ArcRecord& a = arcs[static_cast<std::size_t>(k)];
      // The costs as the instance reader makes them: each number rounded to
      // a float, the length times |to - from| in single precision.
      const auto distance = static_cast<float>(a.distance);
      const float second = static_cast<float>(a.length) * static_cast<float>(std::abs(a.to - a.from));
      writer.arc(a.to - 1, distance, second);
    }
  }
  writer.finish();
}

std::string instance_text(const GeneratorOptions& options) {
  std::ostringstream out;
  write_instance(out, generate(options));
  return out.str();
}

std::vector<std::pair<int, int>> random_queries(const ArcGraph& graph, std::int64_t count, std::uint64_t seed) {
  const std::vector<int> members = largest_strong_component(graph);
  std::vector<std::pair<int, int>> queries;
  if (members.empty() || count <= 0) return queries;
  Draw draw(seed);
  const std::uint64_t size = members.size();
  queries.reserve(static_cast<std::size_t>(count));
  if (size > 1) {
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint64_t origin = draw.below(size);
      std::uint64_t destination = draw.below(size - 1);
      if (destination >= origin) ++destination;
      queries.emplace_back(members[origin], members[destination]);
    }
    return queries;
  }
  // No two vertices reach each other (an acyclic graph): the origin among
  // the vertices with an arc to another, the destination among the vertices
  // it reaches, found by a breadth-first search from it.
  std::vector<int> origins;
  for (int v = 0; v < graph.vertex_count(); ++v)
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k)
      if (graph.arcs[k].head != v) {
        origins.push_back(v);
        break;
      }
  if (origins.empty()) throw std::invalid_argument("no vertex has an arc to another: there is no query to draw");
  graph_kit::ReachedFrom reach(graph);
  for (std::int64_t i = 0; i < count; ++i) {
    const int origin = origins[draw.below(origins.size())];
    std::vector<int>& reached = reach.search(origin);
    // reached[0] is the origin; ascending, so that the draw does not depend
    // on the order of the search.
    std::sort(reached.begin() + 1, reached.end());
    queries.emplace_back(origin, reached[1 + draw.below(reached.size() - 1)]);
  }
  return queries;
}

std::string family_name(Family family) {
  switch (family) {
    case Family::lot_sizing:
      return "lot-sizing";
    case Family::grid:
      return "grid";
    case Family::random:
      return "random";
    case Family::road:
      return "road";
  }
  return "";
}

}  // namespace mospp
