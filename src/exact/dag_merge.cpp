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

#include "exact/route_links.h"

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
  DagMerge(const ArcGraph& graph, const Reverse& reverse, const std::vector<char>& reach, int destination,
           const std::atomic<bool>* stop)
      : graph_(graph), reverse_(reverse), reach_(reach), destination_(destination), stop_(stop) {}

  // With `all`, no destination: every vertex's staircase is kept and given
  // in `all` (with routes in the form `routes`).
  ParetoFrontResult run(const std::vector<int>& order, AllParetoFronts* all = nullptr,
                        FrontRoutes routes = FrontRoutes::none);

 private:
  std::vector<int> route(std::uint32_t r) const {
    return route_of(links_, r, [](int v) { return v; });
  }

  const ArcGraph& graph_;
  const Reverse& reverse_;
  const std::vector<char>& reach_;
  int destination_;
  const std::atomic<bool>* stop_;
  std::vector<RouteLink> links_;
  ParetoFrontStats stats_;
};

ParetoFrontResult DagMerge::run(const std::vector<int>& order, AllParetoFronts* all, FrontRoutes routes) {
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
  std::uint64_t held = 0, most_held = 0;  // labels in the staircases kept
  std::vector<std::uint32_t> parents;
  const auto stopped = [&] {
    ParetoFrontResult result;
    result.stats = stats_;
    result.stats.stopped = true;
    if (all) {
      *all = {};
      all->first.assign(n + 1, 0);
      all->stats = result.stats;
    }
    return result;
  };
  for (const int vertex : order) {
    // Once per vertex: its merge costs far more than the look.
    if (stop_ && stop_->load(std::memory_order_relaxed)) return stopped();
    const std::size_t v = static_cast<std::size_t>(vertex);
    out.clear();
    parents.clear();
    if (vertex == order.front()) {
      out.push_back({0.0f, 0.0f});
      parents.push_back(no_link);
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
      ParetoFrontResult result;
      for (std::size_t j = 0; j < out.size(); ++j)
        result.solutions.insert({out[j], route(base[v] + static_cast<std::uint32_t>(j))});
      result.stats = stats_;
      result.stats.peak_bytes = links_.size() * sizeof(RouteLink) + (most_held + out.size()) * sizeof(Label);
      return result;
    }
    sets[v] = out;
    held += out.size();
    most_held = std::max(most_held, held);
  }
  if (all) {
    all->first.assign(n + 1, 0);
    for (std::size_t v = 0; v < n; ++v) all->first[v + 1] = all->first[v] + static_cast<std::uint32_t>(sets[v].size());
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

}  // namespace

bool dag_merge_all(const ArcGraph& graph, const Reverse& reverse, int origin, FrontRoutes routes, AllParetoFronts& all,
                   const std::atomic<bool>* stop) {
  const std::vector<char> every(static_cast<std::size_t>(graph.vertex_count()), 1);
  const auto order = topological_order(graph, origin, every);
  if (!order) return false;
  DagMerge merge(graph, reverse, every, -1, stop);
  merge.run(*order, &all, routes);
  return true;
}

ParetoFrontResult dag_merge_front(const ArcGraph& graph, const Reverse& reverse, const std::vector<char>& reach,
                                  int destination, const std::vector<int>& order, const std::atomic<bool>* stop) {
  DagMerge merge(graph, reverse, reach, destination, stop);
  return merge.run(order);
}

}  // namespace exact_front
