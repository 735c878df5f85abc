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
#include "exact/dag_merge.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "exact/route_links.h"

namespace mospp {

namespace exact_front {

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

namespace {

// The staircase of a predecessor shifted by the costs of its arc: Point is
// Label for single-precision sums (each shifted cost rounded as the bounded
// search rounds it) or a pair of 64-bit integers for exact sums.
template <class Point>
struct Stream {
  using Cost = typename Point::first_type;
  const Point* labels;
  std::uint32_t size;
  std::uint32_t next;  // the label waiting in the heap
  Point cost;
  std::uint32_t base;  // the record of labels[0]

  Point at(std::uint32_t j) const { return {labels[j].first + cost.first, labels[j].second + cost.second}; }

  // The first label from `next` on whose shifted second is below `best`;
  // size when there is none.
  std::uint32_t first_below(Cost best) const {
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

template <class Point>
struct Waiting {
  Point label;
  std::uint32_t stream;
};

template <class Point>
inline bool waits_longer(const Waiting<Point>& a, const Waiting<Point>& b) {
  return b.label < a.label;
}

// A binary min-heap of waiting labels whose top can be replaced in place.
template <class Point>
class StreamHeap {
  using Item = Waiting<Point>;

 public:
  void clear() { items_.clear(); }
  void push(const Item& w) { items_.push_back(w); }
  void build() { std::make_heap(items_.begin(), items_.end(), waits_longer<Point>); }
  bool empty() const { return items_.empty(); }
  const Item& top() const { return items_.front(); }
  void pop() {
    items_.front() = items_.back();
    items_.pop_back();
    if (!items_.empty()) sift_down();
  }
  void replace_top(const Item& w) {
    items_.front() = w;
    sift_down();
  }

 private:
  void sift_down() {
    const std::size_t n = items_.size();
    std::size_t i = 0;
    const Item moving = items_[0];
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
  std::vector<Item> items_;
};

// The merge over the staircases of Point (Label, or IntegerPoint for exact
// integer sums); `cost(k)` gives the costs of reverse arc k as a Point.
template <class Point, class ReverseCost>
class DagMerge {
  using Cost = typename Point::first_type;
  static constexpr bool single = std::is_same_v<Point, Label>;

 public:
  DagMerge(const ArcGraph& graph, const Reverse& reverse, ReverseCost cost, const std::vector<char>& reach,
           int destination, const std::atomic<bool>* stop)
      : graph_(graph), reverse_(reverse), cost_(cost), reach_(reach), destination_(destination), stop_(stop) {}

  // The front at the destination, ascending in first, each point with its
  // route; with `all` (single precision only), no destination: every
  // vertex's staircase is kept and given in `all` (with routes in the form
  // `routes`).
  std::vector<std::pair<Point, std::vector<int>>> run(const std::vector<int>& order, AllParetoFronts* all = nullptr,
                                                      FrontRoutes routes = FrontRoutes::none);
  const ParetoFrontStats& stats() const { return stats_; }

 private:
  std::vector<int> route(std::uint32_t r) const {
    return route_of(links_, r, [](int v) { return v; });
  }

  const ArcGraph& graph_;
  const Reverse& reverse_;
  ReverseCost cost_;
  const std::vector<char>& reach_;
  int destination_;
  const std::atomic<bool>* stop_;
  std::vector<RouteLink> links_;
  ParetoFrontStats stats_;
};

template <class Point, class ReverseCost>
std::vector<std::pair<Point, std::vector<int>>> DagMerge<Point, ReverseCost>::run(const std::vector<int>& order,
                                                                                  AllParetoFronts* all,
                                                                                  FrontRoutes routes) {
  const std::size_t n = static_cast<std::size_t>(graph_.vertex_count());
  // Final staircases, with the record of their first label, kept until the
  // last successor on a route to the destination has taken them.
  std::vector<std::vector<Point>> sets(n);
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
  std::vector<Stream<Point>> streams;
  StreamHeap<Point> heap;
  std::vector<Point> out;
  std::uint64_t held = 0, most_held = 0;  // labels in the staircases kept
  std::vector<std::uint32_t> parents;
  const auto stopped = [&]() -> std::vector<std::pair<Point, std::vector<int>>> {
    stats_.stopped = true;
    if constexpr (single)
      if (all) {
        *all = {};
        all->first.assign(n + 1, 0);
        all->stats = stats_;
      }
    return {};
  };
  for (const int vertex : order) {
    // Once per vertex: its merge costs far more than the look.
    if (stop_ && stop_->load(std::memory_order_relaxed)) return stopped();
    const std::size_t v = static_cast<std::size_t>(vertex);
    out.clear();
    parents.clear();
    if (vertex == order.front()) {
      out.push_back({Cost(0), Cost(0)});
      parents.push_back(no_link);
    } else {
      streams.clear();
      heap.clear();
      for (std::uint32_t k = reverse_.first_in[v]; k < reverse_.first_in[v + 1]; ++k) {
        const std::size_t u = static_cast<std::size_t>(reverse_.tail[k]);
        if (u == v || !taken[u]) continue;
        const std::vector<Point>& from = sets[u];
        streams.push_back({from.data(), static_cast<std::uint32_t>(from.size()), 0, cost_(k), base[u]});
        stats_.labels_queued += from.size();
      }
      for (std::uint32_t s = 0; s < streams.size(); ++s)
        if (streams[s].size > 0) heap.push({streams[s].at(0), s});
      heap.build();
      bool any = false;
      Cost best = Cost(0);
      while (!heap.empty()) {
        const Waiting<Point> top = heap.top();
        Stream<Point>& stream = streams[top.stream];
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
      for (std::uint32_t k = reverse_.first_in[v]; !all && k < reverse_.first_in[v + 1]; ++k) {
        const std::size_t u = static_cast<std::size_t>(reverse_.tail[k]);
        if (u == v || !taken[u]) continue;
        if (--waiting_successors[u] == 0) {
          held -= sets[u].size();
          sets[u] = {};
        }
      }
    }
    stats_.labels_settled += out.size();
    stats_.labels_extended += out.size();
    if (links_.size() + out.size() >= no_link) throw std::length_error("too many labels for the exact front");
    base[v] = static_cast<std::uint32_t>(links_.size());
    for (const std::uint32_t parent : parents) links_.push_back({parent, vertex});
    taken[v] = 1;
    if (vertex == destination_) {
      std::vector<std::pair<Point, std::vector<int>>> front;
      front.reserve(out.size());
      for (std::size_t j = 0; j < out.size(); ++j)
        front.emplace_back(out[j], route(base[v] + static_cast<std::uint32_t>(j)));
      stats_.peak_bytes = links_.size() * sizeof(RouteLink) + (most_held + out.size()) * sizeof(Point);
      return front;
    }
    sets[v] = out;
    held += out.size();
    most_held = std::max(most_held, held);
  }
  if constexpr (single)
    if (all) {
      all->first.assign(n + 1, 0);
      for (std::size_t v = 0; v < n; ++v)
        all->first[v + 1] = all->first[v] + static_cast<std::uint32_t>(sets[v].size());
      all->points.clear();
      all->points.reserve(all->first[n]);
      all->routes.clear();
      all->steps.clear();
      if (routes == FrontRoutes::tree) all->steps.reserve(all->first[n]);
      for (std::size_t v = 0; v < n; ++v) {
        all->points.insert(all->points.end(), sets[v].begin(), sets[v].end());
        // Once per vertex, as in the merge: a vertex's routes can take longer.
        if (routes == FrontRoutes::lists && stop_ && stop_->load(std::memory_order_relaxed)) return stopped();
        for (std::size_t j = 0; j < sets[v].size(); ++j) {
          const std::uint32_t link = base[v] + static_cast<std::uint32_t>(j);
          if (routes == FrontRoutes::lists) {
            all->routes.push_back(route(link));
          } else if (routes == FrontRoutes::tree) {
            // The link of a label at u is base[u] plus its place in u's
            // staircase, as is its point after first[u].
            const std::uint32_t parent = links_[link].parent;
            std::uint32_t previous = AllParetoFronts::no_previous;
            if (parent != no_link) {
              const auto u = static_cast<std::size_t>(links_[parent].vertex);
              previous = all->first[u] + (parent - base[u]);
            }
            all->steps.push_back({previous, static_cast<int>(v)});
          }
        }
      }
      all->stats = stats_;
      all->stats.peak_bytes = links_.size() * sizeof(RouteLink) + most_held * sizeof(Label);
    }
  return {};  // reached only without a destination: it is the last vertex of the order
}

// The float costs of the reverse arcs.
struct FloatCosts {
  const Label* cost;
  Label operator()(std::uint32_t k) const { return cost[k]; }
};

// Integer costs: given by arc, or the graph's float costs when they are the
// integers (has_integer_costs).
struct IntegerCosts {
  const IntegerPoint* given;
  const Label* cost;
  IntegerPoint operator()(std::uint32_t k) const {
    if (given) return given[k];
    return {static_cast<std::int64_t>(cost[k].first), static_cast<std::int64_t>(cost[k].second)};
  }
};

// Integer costs below 2^32, for the merge of sums that stay below 2^32:
// points of half the size, as those of float sums.
using NarrowPoint = std::pair<std::uint32_t, std::uint32_t>;
struct NarrowCosts {
  IntegerCosts wide;
  NarrowPoint operator()(std::uint32_t k) const {
    const IntegerPoint c = wide(k);
    return {static_cast<std::uint32_t>(c.first), static_cast<std::uint32_t>(c.second)};
  }
};

// True when no route along `order` sums to 2^32 or more in either member:
// the longest route to every vertex of the order, in 64 bits (costs below
// 2^62 / n, so that nothing overflows).
bool sums_below_2_32(const Reverse& reverse, const IntegerCosts& cost, const std::vector<int>& order, std::size_t n) {
  constexpr std::int64_t limit = std::int64_t{1} << 32;
  std::vector<IntegerPoint> longest(n, {-1, -1});
  longest[static_cast<std::size_t>(order.front())] = {0, 0};
  for (const int vertex : order) {
    const std::size_t v = static_cast<std::size_t>(vertex);
    if (vertex == order.front()) continue;
    IntegerPoint most{0, 0};
    for (std::uint32_t k = reverse.first_in[v]; k < reverse.first_in[v + 1]; ++k) {
      const std::size_t u = static_cast<std::size_t>(reverse.tail[k]);
      if (u == v || longest[u].first < 0) continue;
      const IntegerPoint c = cost(k);
      most = {std::max(most.first, longest[u].first + c.first), std::max(most.second, longest[u].second + c.second)};
    }
    if (most.first >= limit || most.second >= limit) return false;
    longest[v] = most;
  }
  return true;
}

}  // namespace

bool dag_merge_all(const ArcGraph& graph, const Reverse& reverse, int origin, FrontRoutes routes, AllParetoFronts& all,
                   const std::atomic<bool>* stop) {
  const std::vector<char> every(static_cast<std::size_t>(graph.vertex_count()), 1);
  const auto order = topological_order(graph, origin, every);
  if (!order) return false;
  DagMerge<Label, FloatCosts> merge(graph, reverse, FloatCosts{reverse.cost.data()}, every, -1, stop);
  merge.run(*order, &all, routes);
  return true;
}

ParetoFrontResult dag_merge_front(const ArcGraph& graph, const Reverse& reverse, const std::vector<char>& reach,
                                  int destination, const std::vector<int>& order, const std::atomic<bool>* stop) {
  DagMerge<Label, FloatCosts> merge(graph, reverse, FloatCosts{reverse.cost.data()}, reach, destination, stop);
  ParetoFrontResult result;
  for (auto& [point, route] : merge.run(order)) result.solutions.insert({point, std::move(route)});
  result.stats = merge.stats();
  return result;
}

IntegerFrontResult dag_merge_integer_front(const ArcGraph& graph, const Reverse& reverse,
                                           const IntegerPoint* reverse_costs, const std::vector<char>& reach,
                                           int destination, const std::vector<int>& order,
                                           const std::atomic<bool>* stop) {
  const IntegerCosts costs{reverse_costs, reverse.cost.data()};
  IntegerFrontResult result;
  // Where every sum stays below 2^32, the same merge over points of 32-bit
  // integers: the same front, in the memory of float sums.
  if (sums_below_2_32(reverse, costs, order, static_cast<std::size_t>(graph.vertex_count()))) {
    DagMerge<NarrowPoint, NarrowCosts> merge(graph, reverse, NarrowCosts{costs}, reach, destination, stop);
    for (auto& [point, route] : merge.run(order))
      result.solutions.push_back({point.first, point.second, std::move(route)});
    result.stats = merge.stats();
    return result;
  }
  DagMerge<IntegerPoint, IntegerCosts> merge(graph, reverse, costs, reach, destination, stop);
  for (auto& [point, route] : merge.run(order))
    result.solutions.push_back({point.first, point.second, std::move(route)});
  result.stats = merge.stats();
  return result;
}

}  // namespace exact_front

}  // namespace mospp
