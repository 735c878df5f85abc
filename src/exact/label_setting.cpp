// The exact front, by one of two searches. When the vertices on routes from
// the origin to the destination hold no cycle (self-loops aside), they are
// taken once each in topological order and the staircases of labels are
// merged along the arcs (see DagMerge). Otherwise a label-setting search
// runs, described here.
//
// Labels leave one queue in lexicographic order of (key, first, second),
// where the key is a lower bound on the first cost of every completion of the
// label to the destination. A label taken at v is dominated by, or equal to,
// a label already settled at v exactly when its second cost is not below the
// best second cost settled there, and it cannot improve the front when a
// lower bound on the second cost of its completions is not below the best
// second cost settled at the destination. Why both tests are exact under
// single-precision sums is argued below, next to the code that needs it.
//
// Monotonicity. For a non-negative float c the map x -> fl(x + c) is
// non-decreasing and never below x (rounding to nearest is monotone, and
// x + c >= x is rounded to a float >= x since x is a float). Hence the cost
// of a route grows along it, the cost at the end of a fixed arc sequence is a
// non-decreasing function of the cost at its start, and a cycle never helps:
// removing a closed walk from a route gives a final cost no larger in either
// member. Labels that are equal are redundant; a label dominated at a vertex
// has every completion weakly dominated by the same completion of the label
// that dominates it.
#include <mospp/pareto_front.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <stdexcept>

namespace {

constexpr std::uint32_t no_record = std::numeric_limits<std::uint32_t>::max();
// Above the bits of every non-negative float, +infinity included.
constexpr std::uint32_t nothing_settled = std::numeric_limits<std::uint32_t>::max();

// The bits of a non-negative float, which order like its value. No label or
// bound is -0: they are sums that start at +0, and +0 + -0 = +0.
std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }
float float_of(std::uint32_t b) { return std::bit_cast<float>(b); }

// The largest float not above x (x non-negative).
float float_below(double x) {
  float f = static_cast<float>(x);
  if (static_cast<double>(f) > x) f = std::nextafter(f, 0.0f);
  return f;
}

// The exponent of the lowest set bit of a positive finite float: the float is
// a multiple of 2^result.
int lowest_bit_exponent(float c) {
  const std::uint32_t b = std::bit_cast<std::uint32_t>(c);
  const int exponent = static_cast<int>((b >> 23) & 0xFFu);
  std::uint32_t mantissa = b & 0x7FFFFFu;
  if (exponent == 0) return -149 + std::countr_zero(mantissa);
  mantissa |= 0x800000u;
  return exponent - 150 + std::countr_zero(mantissa);
}

// The arcs into every vertex, for the searches towards the destination.
struct Reverse {
  std::vector<std::uint32_t> first_in;
  std::vector<int> tail;
  std::vector<Label> cost;
};

Reverse reverse_of(const ArcGraph& graph) {
  const int n = graph.vertex_count();
  Reverse r;
  r.first_in.assign(static_cast<std::size_t>(n) + 1, 0);
  for (const ArcGraph::Arc& a : graph.arcs) ++r.first_in[static_cast<std::size_t>(a.head) + 1];
  for (int v = 0; v < n; ++v) r.first_in[static_cast<std::size_t>(v) + 1] += r.first_in[static_cast<std::size_t>(v)];
  r.tail.resize(graph.arcs.size());
  r.cost.resize(graph.arcs.size());
  std::vector<std::uint32_t> next(r.first_in.begin(), r.first_in.end() - 1);
  for (int v = 0; v < n; ++v) {
    for (std::uint32_t k = graph.first_out[static_cast<std::size_t>(v)]; k < graph.first_out[static_cast<std::size_t>(v) + 1];
         ++k) {
      const ArcGraph::Arc& a = graph.arcs[k];
      const std::uint32_t slot = next[static_cast<std::size_t>(a.head)]++;
      r.tail[slot] = v;
      r.cost[slot] = a.cost;
    }
  }
  return r;
}

// Shortest distances to `destination` in double precision for one member of
// the arc costs; +infinity where the destination cannot be reached.
std::vector<double> distances_to(const Reverse& r, int destination, bool second) {
  const std::size_t n = r.first_in.size() - 1;
  std::vector<double> distance(n, std::numeric_limits<double>::infinity());
  std::vector<char> done(n, 0);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  distance[static_cast<std::size_t>(destination)] = 0.0;
  queue.push({0.0, destination});
  while (!queue.empty()) {
    const auto [d, w] = queue.top();
    queue.pop();
    if (done[static_cast<std::size_t>(w)]) continue;
    done[static_cast<std::size_t>(w)] = 1;
    for (std::uint32_t k = r.first_in[static_cast<std::size_t>(w)]; k < r.first_in[static_cast<std::size_t>(w) + 1]; ++k) {
      const int v = r.tail[k];
      const double c = second ? r.cost[k].second : r.cost[k].first;
      const double through = d + c;
      if (through < distance[static_cast<std::size_t>(v)]) {
        distance[static_cast<std::size_t>(v)] = through;
        queue.push({through, v});
      }
    }
  }
  return distance;
}

// Every vertex from which the destination can be reached (also through arcs
// of infinite cost).
std::vector<char> reaching(const Reverse& r, int destination) {
  std::vector<char> reach(r.first_in.size() - 1, 0);
  std::vector<int> stack{destination};
  reach[static_cast<std::size_t>(destination)] = 1;
  while (!stack.empty()) {
    const int w = stack.back();
    stack.pop_back();
    for (std::uint32_t k = r.first_in[static_cast<std::size_t>(w)]; k < r.first_in[static_cast<std::size_t>(w) + 1]; ++k) {
      const int v = r.tail[k];
      if (!reach[static_cast<std::size_t>(v)]) {
        reach[static_cast<std::size_t>(v)] = 1;
        stack.push_back(v);
      }
    }
  }
  return reach;
}

// Lower bounds on the cost, in one member, at the destination of every
// completion of a label, whatever the rounding of its sums.
//
// The exact bound. Let 2^q be the largest power of two that divides every
// non-zero finite cost of this member (over all arcs), and
// T = min(2^(q+24), FLT_MAX). Every label is a multiple of 2^q (sums of
// multiples of 2^q round to multiples of 2^q), and every multiple of 2^q up
// to T is a float. So along a route from a label g, each sum is exact as
// long as its exact value stays at most T; once it exceeds T it is rounded
// to a float of at least T (T is a float, rounding is monotone), and later
// sums never go down. Hence the cost S at the end satisfies
//   min(S, T) >= min(g + H, T),
// where H is the real shortest distance to the destination. H is computed in
// double precision, exact for multiples of 2^q below 2^(q+53) > T, so
// min(H_double, T) = min(H, T), a float. The bound is then
//   exact(g) = g                          when g > T,
//              min(fl(g + min(H, T)), T)  otherwise,
// and the float sum gives the same value as the exact one: up to T it is
// exact, above T it rounds to at least T. exact(g) is non-decreasing in g,
// and it grows along arcs: for an arc v -> w of cost c, H(v) <= c + H(w), and
// fl(g + c) is either g + c or at least T. At the destination exact(g) = g.
//
// The relative bound, for costs without a common power of two (fractions of
// every magnitude), where T is small. Rounding to nearest gives
// fl(y) >= y (1 - 2^-24) for every non-negative sum y (sums in the subnormal
// range are exact, overflow gives at least FLT_MAX or infinity). Over a
// simple route of k <= m - 1 arcs, m being the number of vertices that reach
// the destination, S >= (g + H)(1 - 2^-24)^k >= (g + H)(1 - (m - 1) 2^-24);
// a route with a cycle ends no lower than the route without it. The factor
// below also covers the rounding of H and of the product in double precision
// (a relative error below (m + 3) 2^-53). The relative bound is not used for
// the queue's key, as it does not necessarily grow along an arc.
struct Bounds {
  float limit_first = FLT_MAX;   // T of the first member
  float limit_second = FLT_MAX;  // T of the second member
  double factor = 0.0;           // for the relative bound; 0 when useless
  std::vector<float> first;      // min(H, T) of the first member
  std::vector<float> second;     // min(H, T) of the second member
  std::vector<double> second_relative;  // H of the second member, double
  std::vector<char> reach;
};

float exactness_limit(const ArcGraph& graph, bool second) {
  int q = std::numeric_limits<int>::max();
  for (const ArcGraph::Arc& a : graph.arcs) {
    const float c = second ? a.cost.second : a.cost.first;
    if (c > 0.0f && std::isfinite(c)) q = std::min(q, lowest_bit_exponent(c));
  }
  if (q == std::numeric_limits<int>::max()) return FLT_MAX;
  const double t = std::ldexp(1.0, q + 24);
  return t > static_cast<double>(FLT_MAX) ? FLT_MAX : static_cast<float>(t);
}

Bounds bounds_towards(const ArcGraph& graph, const Reverse& r, const std::vector<char>& reach, int destination) {
  Bounds b;
  b.reach = reach;
  b.limit_first = exactness_limit(graph, false);
  b.limit_second = exactness_limit(graph, true);
  const std::vector<double> first = distances_to(r, destination, false);
  b.second_relative = distances_to(r, destination, true);
  const std::size_t n = first.size();
  b.first.resize(n);
  b.second.resize(n);
  for (std::size_t v = 0; v < n; ++v) {
    b.first[v] = static_cast<float>(std::min(first[v], static_cast<double>(b.limit_first)));
    b.second[v] = static_cast<float>(std::min(b.second_relative[v], static_cast<double>(b.limit_second)));
  }
  const double m = static_cast<double>(std::count(b.reach.begin(), b.reach.end(), 1));
  const double factor = 1.0 - (m - 1.0) * 0x1p-24 - (m + 1.0) * 0x1p-50;
  b.factor = factor > 0.0 ? factor : 0.0;
  return b;
}

// A label waiting in the queue: the vertex (its dense index in the search)
// and the record of the label it was extended from.
struct Entry {
  std::uint32_t second;  // `second` and `first` in this order, so that
  std::uint32_t first;   // (first, second) reads as one 64-bit number
  std::uint32_t key;
  std::uint32_t vertex;
  std::uint32_t parent;

  std::uint64_t order() const { return (std::uint64_t{first} << 32) | second; }
};

// The queue. Labels leave it in lexicographic order of (key, first,
// second); no label enters with a key below that of the last label taken (the
// key never falls along an arc), so a radix heap over the key does: a label
// waits in the bucket of the highest bit in which its key differs from the
// current key. When the labels of the current key are used up, the lowest
// non-empty bucket gives the next key; its labels of that key are sorted by
// (first, second), the others move to lower buckets. Labels that enter with
// the current key wait in a small heap beside the sorted ones.
class LabelQueue {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  void push(const Entry& e) {
    ++size_;
    if (e.key == key_) {
      late_.push_back(e);
      std::push_heap(late_.begin(), late_.end(), after);
      return;
    }
    assert(e.key > key_);
    add(e);
  }

  // A label among the next to be taken, `k` places behind the next one of
  // its key's sorted run (for reading ahead; not necessarily in the order
  // taken); null when the run is shorter.
  const Entry* ahead(std::size_t k) const { return now_.size() > k ? &now_[now_.size() - 1 - k] : nullptr; }

  // The label to be taken next, when it is known without refilling; null
  // otherwise.
  const Entry* peek() const {
    if (late_.empty()) return now_.empty() ? nullptr : &now_.back();
    if (now_.empty() || after(now_.back(), late_.front())) return &late_.front();
    return &now_.back();
  }

  Entry pop() {
    if (now_.empty() && late_.empty()) refill();
    --size_;
    if (!late_.empty() && (now_.empty() || after(now_.back(), late_.front()))) {
      std::pop_heap(late_.begin(), late_.end(), after);
      const Entry e = late_.back();
      late_.pop_back();
      return e;
    }
    const Entry e = now_.back();
    now_.pop_back();
    return e;
  }

 private:
  // Later in (first, second); every label compared here has the same key.
  struct After {
    bool operator()(const Entry& a, const Entry& b) const { return a.order() > b.order(); }
  };
  static constexpr After after{};
  // 1 + the index of the highest bit in which `key` differs from the
  // current key (labels of the current key wait elsewhere).
  std::size_t bucket_of(std::uint32_t key) const {
    const std::uint32_t d = key ^ key_;
    return d == 0 ? 0 : static_cast<std::size_t>(32 - std::countl_zero(d));
  }
  void add(const Entry& e) {
    const std::size_t b = bucket_of(e.key);
    const std::uint64_t bit = std::uint64_t{1} << b;
    if (!(filled_ & bit) || e.key < least_[b]) least_[b] = e.key;
    filled_ |= bit;
    buckets_[b].push_back(e);
  }
  void refill() {
    const std::size_t i = static_cast<std::size_t>(std::countr_zero(filled_));
    std::vector<Entry>& spread = buckets_[i];
    filled_ &= ~(std::uint64_t{1} << i);
    key_ = least_[i];
    for (const Entry& e : spread) {
      if (e.key == key_)
        now_.push_back(e);
      else
        add(e);
    }
    spread.clear();
    sort_now();
  }
  // Sorts now_ into descending (first, second): std::sort for short runs,
  // otherwise a least-significant-digit radix sort over the bytes of
  // ~order(), leaving out the bytes in which all labels agree.
  void sort_now() {
    const std::size_t n = now_.size();
    if (n < 256) {
      std::sort(now_.begin(), now_.end(), after);
      return;
    }
    std::uint32_t count[8][256] = {};
    for (const Entry& e : now_) {
      const std::uint64_t o = ~e.order();
      for (int d = 0; d < 8; ++d) ++count[d][(o >> (8 * d)) & 0xFFu];
    }
    spare_.resize(n);
    for (int d = 0; d < 8; ++d) {
      std::uint32_t* c = count[d];
      const std::uint64_t probe = (~now_.front().order() >> (8 * d)) & 0xFFu;
      if (c[probe] == n) continue;
      std::uint32_t at = 0;
      for (int b = 0; b < 256; ++b) {
        const std::uint32_t here = c[b];
        c[b] = at;
        at += here;
      }
      for (const Entry& e : now_) spare_[c[(~e.order() >> (8 * d)) & 0xFFu]++] = e;
      now_.swap(spare_);
    }
  }

  std::vector<Entry> buckets_[33];  // buckets_[0] stays empty
  std::uint32_t least_[33];   // the least key in each bucket that holds labels
  std::uint64_t filled_ = 0;  // bit b: buckets_[b] holds labels
  std::vector<Entry> now_;    // labels of the current key, last to be taken first
  std::vector<Entry> late_;   // labels that came with the current key since, a heap
  std::vector<Entry> spare_;  // room for the radix sort
  std::uint32_t key_ = 0;
  std::size_t size_ = 0;
};

// A label's route: the vertex it was settled at and the record of the label
// it was extended from.
struct Record {
  std::uint32_t parent;
  int vertex;
};

// The vertices of the route whose last label has the record r, origin first;
// `vertex_of` turns a record's vertex into the graph's number.
template <class Records, class VertexOf>
std::vector<int> route_of(const Records& records, std::uint32_t r, VertexOf vertex_of) {
  std::vector<int> path;
  for (; r != no_record; r = records[r].parent) path.push_back(vertex_of(records[r].vertex));
  std::reverse(path.begin(), path.end());
  return path;
}

// Records in blocks of fixed size, so that the store grows without copying
// what it holds and without touching twice the memory it needs.
class RecordStore {
 public:
  std::size_t size() const { return size_; }
  void push_back(const Record& r) {
    if ((size_ & mask) == 0) blocks_.push_back(std::make_unique_for_overwrite<Record[]>(block));
    blocks_.back()[size_ & mask] = r;
    ++size_;
  }
  const Record& operator[](std::uint32_t i) const { return blocks_[i >> bits][i & mask]; }

 private:
  static constexpr int bits = 16;
  static constexpr std::size_t block = std::size_t{1} << bits;
  static constexpr std::size_t mask = block - 1;
  std::vector<std::unique_ptr<Record[]>> blocks_;
  std::size_t size_ = 0;
};

class Search {
  // What the search reads of a vertex for every label offered to it. The
  // states sit in one array by the vertex's dense index (its rank among the
  // vertices that reach the destination), apart from the arcs, so that the
  // states of vertices near each other in the numbering share cache lines.
  struct VertexState {
    // The bits of the second cost of the last label settled here (see run).
    std::uint32_t best;
    // The label last put on the queue here (bits; nothing_settled while
    // none was). An offer it weakly dominates is redundant: that label is
    // settled before it and stops it, or is itself stopped by a settled
    // label or by the front, which then stop the offer as well.
    std::uint32_t queued_first;
    std::uint32_t queued_second;
    // The exact bounds.
    float first;
    float second;
  };
  // An arc, by the dense index of its head.
  struct DenseArc {
    std::uint32_t head;
    Label cost;
  };
  static constexpr std::uint32_t no_index = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t read_ahead = 8;  // labels between the stages
  static_assert(sizeof(VertexState) == 20 && sizeof(DenseArc) == 12);

 public:
  Search(const ArcGraph& graph, int origin, int destination, const Bounds& bounds) : bounds_(bounds) {
    // Vertices off every route to the destination get no index, and the
    // arcs into them are left out.
    const std::size_t n = static_cast<std::size_t>(graph.vertex_count());
    std::vector<std::uint32_t> dense(n, no_index);
    for (std::size_t v = 0; v < n; ++v) {
      if (!bounds.reach[v]) continue;
      dense[v] = static_cast<std::uint32_t>(vertex_of_.size());
      vertex_of_.push_back(static_cast<int>(v));
    }
    const std::size_t m = vertex_of_.size();
    states_.reserve(m);
    relative_.reserve(m);
    first_arc_.reserve(m + 1);
    first_arc_.push_back(0);
    for (const int vertex : vertex_of_) {
      const std::size_t v = static_cast<std::size_t>(vertex);
      states_.push_back({nothing_settled, nothing_settled, nothing_settled, bounds.first[v], bounds.second[v]});
      relative_.push_back(float_below(bounds.second_relative[v]));
      for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k) {
        const ArcGraph::Arc& a = graph.arcs[k];
        const std::uint32_t head = dense[static_cast<std::size_t>(a.head)];
        if (head != no_index) arcs_.push_back({head, a.cost});
      }
      first_arc_.push_back(static_cast<std::uint32_t>(arcs_.size()));
    }
    origin_ = dense[static_cast<std::size_t>(origin)];
    destination_ = dense[static_cast<std::size_t>(destination)];
  }

  ParetoFrontResult run();

 private:
  // The key of a label of first cost g at w: the exact bound above.
  std::uint32_t key(const VertexState& w, float g) const {
    const float t = bounds_.limit_first;
    if (g > t) return bits_of(g);
    return bits_of(std::min(g + w.first, t));
  }

  // True when no completion of a label of second cost g at w (dense index
  // d) can improve the front: a lower bound on its second cost at the
  // destination is not below the best second cost settled there, whose
  // label's first cost is at most the key of every label still to come (the
  // destination's key is its first cost).
  bool beyond_front(const VertexState& w, std::uint32_t d, float g) const {
    if (best_at_destination_ == nothing_settled) return false;
    const float best = float_of(best_at_destination_);
    // Up to T the exact bound is the stronger: min(g + H, T) is g + H, or T,
    // which is then at least `best`; fl(g + min(H, T)) >= g.
    if (best <= bounds_.limit_second) return g + w.second >= best;
    if (g >= best) return true;
    return bounds_.factor > 0.0 &&
           (static_cast<double>(g) + static_cast<double>(relative_[d])) * bounds_.factor >= static_cast<double>(best);
  }

  void push(const Entry& e) {
    queue_.push(e);
    ++stats_.labels_queued;
    stats_.largest_queue = std::max<std::uint64_t>(stats_.largest_queue, queue_.size());
  }

  // Records name their vertex by its dense index.
  std::uint32_t record(std::uint32_t parent, std::uint32_t d) {
    if (records_.size() >= no_record) throw std::length_error("too many labels for the exact front");
    records_.push_back({parent, static_cast<int>(d)});
    return static_cast<std::uint32_t>(records_.size() - 1);
  }

  std::vector<int> route(std::uint32_t r) const {
    return route_of(records_, r, [this](int d) { return vertex_of_[static_cast<std::size_t>(d)]; });
  }

  const Bounds& bounds_;
  std::vector<VertexState> states_;     // by dense index
  std::vector<float> relative_;         // the relative bound's H rounded down, by dense index
  std::vector<std::uint32_t> first_arc_;  // the arcs of dense index d: arcs_[first_arc_[d] .. first_arc_[d + 1])
  std::vector<DenseArc> arcs_;
  std::vector<int> vertex_of_;  // the vertex of each dense index
  std::uint32_t origin_ = no_index;
  std::uint32_t destination_ = no_index;
  LabelQueue queue_;
  RecordStore records_;
  std::uint32_t best_at_destination_ = nothing_settled;
  ParetoFrontStats stats_;
};

ParetoFrontResult Search::run() {
  ParetoFrontResult result;
  if (origin_ == no_index) return result;
  // The second cost of the last label settled at every vertex: labels leave
  // the queue in lexicographic order at each vertex (the key grows with the
  // first cost), so it is the smallest, and it belongs to a label whose first
  // cost is not above that of any label still to come there.
  std::vector<std::pair<Label, std::uint32_t>> found;
  push({bits_of(0.0f), bits_of(0.0f), key(states_[origin_], 0.0f), origin_, no_record});
  while (!queue_.empty()) {
    const Entry e = queue_.pop();
    // Memory is read ahead of the labels to come, in three stages: the
    // vertex state and the arcs' place of a label far on, the arcs of a
    // label nearer, whose place was read ahead before, and the heads' states
    // of a label nearer still, whose arcs were; and the next label's vertex
    // and arcs.
    if (const Entry* next = queue_.peek()) {
      __builtin_prefetch(&states_[next->vertex]);
      __builtin_prefetch(arcs_.data() + first_arc_[next->vertex]);
    }
    if (const Entry* far = queue_.ahead(3 * read_ahead)) {
      __builtin_prefetch(&states_[far->vertex]);
      __builtin_prefetch(&first_arc_[far->vertex]);
    }
    if (const Entry* mid = queue_.ahead(2 * read_ahead)) __builtin_prefetch(arcs_.data() + first_arc_[mid->vertex]);
    if (const Entry* near = queue_.ahead(read_ahead)) {
      const DenseArc* const end = arcs_.data() + first_arc_[near->vertex + 1];
      for (const DenseArc* a = arcs_.data() + first_arc_[near->vertex]; a != end; ++a)
        __builtin_prefetch(&states_[a->head]);
    }
    VertexState& v = states_[e.vertex];
    if (e.second >= v.best) continue;
    v.best = e.second;
    ++stats_.labels_settled;
    const float g1 = float_of(e.first);
    const float g2 = float_of(e.second);
    if (e.vertex == destination_) {
      found.push_back({{g1, g2}, record(e.parent, e.vertex)});
      best_at_destination_ = e.second;
      continue;
    }
    if (beyond_front(v, e.vertex, g2)) continue;
    ++stats_.labels_extended;
    const std::uint32_t here = record(e.parent, e.vertex);
    const DenseArc* const end = arcs_.data() + first_arc_[e.vertex + 1];
    for (const DenseArc* a = arcs_.data() + first_arc_[e.vertex]; a != end; ++a) {
      const float h1 = g1 + a->cost.first;
      const float h2 = g2 + a->cost.second;
      const std::uint32_t b2 = bits_of(h2);
      VertexState& w = states_[a->head];
      if (b2 >= w.best) continue;
      const std::uint32_t b1 = bits_of(h1);
      if ((b1 >= w.queued_first && b2 >= w.queued_second) || beyond_front(w, a->head, h2)) continue;
      w.queued_first = b1;
      w.queued_second = b2;
      push({b2, b1, key(w, h1), a->head, here});
    }
  }
  for (const auto& [label, r] : found) result.solutions.insert({label, route(r)});
  result.stats = stats_;
  return result;
}

// Graphs without cycles (self-loops aside, which never help) among the
// vertices on routes from the origin to the destination. Every vertex is
// taken once, in topological order, when the staircases (first rising,
// second falling) of all its predecessors are final, and its own staircase is
// their lexicographic merge, each shifted by the costs of its arc, keeping an
// offer exactly when its second cost is below that of the last label kept.
// Shifting keeps a staircase's order weakly (x -> fl(x + c) is monotone), so
// each shifted staircase is a stream in ascending first with non-increasing
// second; two of its labels may meet in `first`, and then the later one has
// the smaller second and replaces the earlier.
//
// Most offers cannot survive: a stream's labels whose shifted second is not
// below the last second kept are skipped by a galloping search (the shifted
// seconds fall along the stream), and only the stream's next label that can
// survive waits in a heap of streams ordered by (first, second). A stream
// taken from the heap whose label no longer survives, because the last
// second kept has fallen meanwhile, skips forward again.

// The vertices on routes from `origin` to the destination in topological
// order, or nothing when they hold a cycle other than a self-loop.
std::optional<std::vector<int>> topological_order(const ArcGraph& graph, int origin, const std::vector<char>& reach) {
  const std::size_t n = static_cast<std::size_t>(graph.vertex_count());
  std::vector<char> member(n, 0);
  std::vector<int> stack{origin};
  member[static_cast<std::size_t>(origin)] = 1;
  std::size_t members = 1;
  std::vector<std::uint32_t> in_degree(n, 0);
  while (!stack.empty()) {
    const std::size_t v = static_cast<std::size_t>(stack.back());
    stack.pop_back();
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k) {
      const std::size_t w = static_cast<std::size_t>(graph.arcs[k].head);
      if (w == v || !reach[w]) continue;
      ++in_degree[w];
      if (!member[w]) {
        member[w] = 1;
        ++members;
        stack.push_back(static_cast<int>(w));
      }
    }
  }
  if (in_degree[static_cast<std::size_t>(origin)] != 0) return std::nullopt;
  std::vector<int> order;
  order.reserve(members);
  order.push_back(origin);
  for (std::size_t next = 0; next < order.size(); ++next) {
    const std::size_t v = static_cast<std::size_t>(order[next]);
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k) {
      const std::size_t w = static_cast<std::size_t>(graph.arcs[k].head);
      if (w == v || !reach[w]) continue;
      if (--in_degree[w] == 0) order.push_back(static_cast<int>(w));
    }
  }
  if (order.size() != members) return std::nullopt;
  return order;
}

// The staircase of a predecessor shifted by the costs of its arc.
struct Stream {
  const Label* labels;
  std::uint32_t size;
  std::uint32_t next;  // the label waiting in the heap
  Label cost;
  std::uint32_t base;  // the record of labels[0]

  Label at(std::uint32_t j) const { return {labels[j].first + cost.first, labels[j].second + cost.second}; }

  // The first label from `next` on whose shifted second is below `best`;
  // size when there is none.
  std::uint32_t first_below(float best) const {
    std::uint32_t lo = next;
    if (lo >= size || at(lo).second < best) return lo;
    // at(lo) is not below best; gallop, then halve.
    std::uint32_t step = 1;
    while (lo + step < size && !(at(lo + step).second < best)) {
      lo += step;
      step *= 2;
    }
    std::uint32_t hi = std::min(lo + step, size);  // hi == size or at(hi) below best
    while (hi - lo > 1) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (at(mid).second < best)
        hi = mid;
      else
        lo = mid;
    }
    return hi;
  }
};

struct Waiting {
  Label label;
  std::uint32_t stream;
};

inline bool waits_longer(const Waiting& a, const Waiting& b) { return b.label < a.label; }

// A binary min-heap of waiting labels whose top can be replaced in place.
class StreamHeap {
 public:
  void clear() { items_.clear(); }
  void push(const Waiting& w) { items_.push_back(w); }
  void build() { std::make_heap(items_.begin(), items_.end(), waits_longer); }
  bool empty() const { return items_.empty(); }
  const Waiting& top() const { return items_.front(); }
  void pop() {
    items_.front() = items_.back();
    items_.pop_back();
    if (!items_.empty()) sift_down();
  }
  void replace_top(const Waiting& w) {
    items_.front() = w;
    sift_down();
  }

 private:
  void sift_down() {
    const std::size_t n = items_.size();
    std::size_t i = 0;
    const Waiting moving = items_[0];
    for (;;) {
      std::size_t child = 2 * i + 1;
      if (child >= n) break;
      if (child + 1 < n && waits_longer(items_[child], items_[child + 1])) ++child;
      if (!waits_longer(moving, items_[child])) break;
      items_[i] = items_[child];
      i = child;
    }
    items_[i] = moving;
  }
  std::vector<Waiting> items_;
};

class DagMerge {
 public:
  DagMerge(const ArcGraph& graph, const Reverse& reverse, const std::vector<char>& reach, int destination)
      : graph_(graph), reverse_(reverse), reach_(reach), destination_(destination) {}

  ParetoFrontResult run(const std::vector<int>& order);

 private:
  std::vector<int> route(std::uint32_t r) const {
    return route_of(records_, r, [](int v) { return v; });
  }

  const ArcGraph& graph_;
  const Reverse& reverse_;
  const std::vector<char>& reach_;
  int destination_;
  std::vector<Record> records_;
  ParetoFrontStats stats_;
};

ParetoFrontResult DagMerge::run(const std::vector<int>& order) {
  const std::size_t n = static_cast<std::size_t>(graph_.vertex_count());
  // Final staircases, with the record of their first label, kept until the
  // last successor on a route to the destination has taken them.
  std::vector<std::vector<Label>> sets(n);
  std::vector<std::uint32_t> base(n, 0);
  std::vector<std::uint32_t> waiting_successors(n, 0);
  std::vector<char> taken(n, 0);
  for (const int vertex : order) {
    const std::size_t v = static_cast<std::size_t>(vertex);
    for (std::uint32_t k = graph_.first_out[v]; k < graph_.first_out[v + 1]; ++k) {
      const std::size_t w = static_cast<std::size_t>(graph_.arcs[k].head);
      if (w != v && reach_[w]) ++waiting_successors[v];
    }
  }
  std::vector<Stream> streams;
  StreamHeap heap;
  std::vector<Label> out;
  std::vector<std::uint32_t> parents;
  for (const int vertex : order) {
    const std::size_t v = static_cast<std::size_t>(vertex);
    out.clear();
    parents.clear();
    if (vertex == order.front()) {
      out.push_back({0.0f, 0.0f});
      parents.push_back(no_record);
    } else {
      streams.clear();
      heap.clear();
      for (std::uint32_t k = reverse_.first_in[v]; k < reverse_.first_in[v + 1]; ++k) {
        const std::size_t u = static_cast<std::size_t>(reverse_.tail[k]);
        if (u == v || !taken[u]) continue;
        const std::vector<Label>& from = sets[u];
        streams.push_back({from.data(), static_cast<std::uint32_t>(from.size()), 0, reverse_.cost[k], base[u]});
        stats_.labels_queued += from.size();
      }
      for (std::uint32_t s = 0; s < streams.size(); ++s)
        if (streams[s].size > 0) heap.push({streams[s].at(0), s});
      heap.build();
      bool any = false;
      float best = 0.0f;
      while (!heap.empty()) {
        const Waiting top = heap.top();
        Stream& stream = streams[top.stream];
        if (any && !(top.label.second < best)) {
          // Beaten since it was put in the heap: skip to the stream's next
          // label that can survive.
          stream.next = stream.first_below(best);
          if (stream.next >= stream.size)
            heap.pop();
          else
            heap.replace_top({stream.at(stream.next), top.stream});
          continue;
        }
        if (any && top.label.first == out.back().first) {
          out.back() = top.label;
          parents.back() = stream.base + stream.next;
        } else {
          out.push_back(top.label);
          parents.push_back(stream.base + stream.next);
        }
        any = true;
        best = top.label.second;
        ++stream.next;
        stream.next = stream.first_below(best);
        if (stream.next >= stream.size)
          heap.pop();
        else
          heap.replace_top({stream.at(stream.next), top.stream});
      }
      // Predecessors whose successors have all taken their staircase
      // release it.
      for (std::uint32_t k = reverse_.first_in[v]; k < reverse_.first_in[v + 1]; ++k) {
        const std::size_t u = static_cast<std::size_t>(reverse_.tail[k]);
        if (u == v || !taken[u]) continue;
        if (--waiting_successors[u] == 0) sets[u] = {};
      }
    }
    stats_.labels_settled += out.size();
    stats_.labels_extended += out.size();
    if (records_.size() + out.size() >= no_record) throw std::length_error("too many labels for the exact front");
    base[v] = static_cast<std::uint32_t>(records_.size());
    for (const std::uint32_t parent : parents) records_.push_back({parent, vertex});
    taken[v] = 1;
    if (vertex == destination_) {
      ParetoFrontResult result;
      for (std::size_t j = 0; j < out.size(); ++j)
        result.solutions.insert({out[j], route(base[v] + static_cast<std::uint32_t>(j))});
      result.stats = stats_;
      return result;
    }
    sets[v] = out;
  }
  return {};  // not reached: the destination is the last vertex of the order
}

}  // namespace

ParetoFrontResult pareto_front_search(const ArcGraph& graph, int origin, int destination) {
  const int n = graph.vertex_count();
  assert(origin >= 0 && origin < n && destination >= 0 && destination < n);
  (void)n;
  const Reverse reverse = reverse_of(graph);
  const std::vector<char> reach = reaching(reverse, destination);
  if (!reach[static_cast<std::size_t>(origin)]) return {};
  if (const auto order = topological_order(graph, origin, reach)) {
    DagMerge merge(graph, reverse, reach, destination);
    return merge.run(*order);
  }
  const Bounds bounds = bounds_towards(graph, reverse, reach, destination);
  Search search(graph, origin, destination, bounds);
  return search.run();
}

SolutionSet pareto_front(const ArcGraph& graph, int origin, int destination) {
  return pareto_front_search(graph, origin, destination).solutions;
}

SolutionSet pareto_front(const Graph& graph, int origin, int destination) {
  return pareto_front(flatten(graph), origin, destination);
}
