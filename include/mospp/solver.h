// One way to run a solver: a query, a stop, the options that name the
// solver (the bounded search, the exact front, an approximate front within
// 1 + epsilon) and one object that answers queries on a graph, keeping what
// it may reuse from one query to the next. Underneath are the entry points
// of search.h and pareto_front.h, called as a caller would call them, so
// that every label, its order and every front are theirs.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <mospp/graph.h>
#include <mospp/pareto_front.h>
#include <mospp/query.h>
#include <mospp/search.h>

namespace mospp {

// When a query's search is to stop before its end; any one of these stops
// it, and an empty Stop lets it run to its end with no cost at all.
//   seconds   wall-clock seconds from the start of the search; 0: no limit.
//   flag      stops once it holds true; it may be set from any thread and
//             must outlive the call.
//   callback  polled; true: stop. The bounded search calls it from its own
//             thread, at every look at its budget (SearchBudget::watch); the
//             exact solvers read nothing but an atomic flag in their loops,
//             so a StopClock's thread calls it every `poll_seconds`, never
//             after the search has returned.
struct Stop {
  double seconds = 0.0;
  const std::atomic<bool>* flag = nullptr;
  std::function<bool()> callback = {};
  double poll_seconds = 0.05;

  // True when nothing can stop the search.
  bool none() const { return seconds <= 0.0 && flag == nullptr && !callback; }
};

// Stops searches that read only an atomic flag (the exact solvers) at a
// deadline, at a callback or at another flag: a thread of its own sets the
// flag of each armed alarm once its deadline has passed, its callback says
// stop or its other flag holds true. One alarm serves one search at a time;
// searches on several threads take one alarm each. The thread starts with
// the first alarm armed and ends with the clock.
class StopClock {
 public:
  class Alarm {
   public:
    // The flag for ParetoFrontSearch::set_stop.
    const std::atomic<bool>* flag() const { return &stop_; }
    bool rang() const { return stop_.load(std::memory_order_relaxed); }

   private:
    friend class StopClock;
    std::atomic<bool> stop_{false};
    bool armed_ = false;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::function<bool()> callback_;
    const std::atomic<bool>* other_ = nullptr;
    std::chrono::steady_clock::duration poll_{};
    std::chrono::steady_clock::time_point next_poll_ = std::chrono::steady_clock::time_point::max();
  };

  StopClock() = default;
  ~StopClock();
  StopClock(const StopClock&) = delete;
  StopClock& operator=(const StopClock&) = delete;

  // A new alarm, which lives as long as the clock.
  Alarm& alarm();
  // Before each search: clears the alarm's flag and watches `stop` for it
  // from now on (its seconds from now, its callback and its flag every
  // poll_seconds). False when no thread could be had for the clock; the
  // flag then stays false until the next arm.
  bool arm(Alarm& alarm, const Stop& stop);
  // After each search: nothing is watched for the alarm until the next arm,
  // and its callback is not running and is not called again.
  void disarm(Alarm& alarm);

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool failed_ = false;
  std::vector<std::unique_ptr<Alarm>> alarms_;
  std::thread thread_;
};

enum class SolverKind {
  bounded,  // mospp_search: the bounded label-correcting search
  exact,    // the exact front (ParetoFrontSearch::run, run_integer)
  epsilon,  // an approximate front within 1 + epsilon (ParetoFrontOptions)
};

// How the exact solvers sum route costs: in single precision as the
// bounded search does, or exactly in 64-bit integers (IntegerSolution).
enum class Sums { single, integer };

// The bounded search's parameters: the label limit (negative: none) and
// what search.h's SearchOptions choose.
struct BoundedSettings {
  int max_size = -1;
  ReplacementRule rule = ReplacementRule::geometric;
  SearchOrder order = SearchOrder::index;
};

// The solver and its parameters; only those of `solver` are read.
struct SolverOptions {
  SolverKind solver = SolverKind::bounded;
  BoundedSettings bounded = {};
  // exact and epsilon; the bounded search sums in single precision only.
  Sums sums = Sums::single;
  // epsilon: finite and not negative (ParetoFrontOptions).
  double epsilon = 0.0;
};

// The answer to one query.
struct Answer {
  // The solutions, each with its route: with Sums::single in `solutions`,
  // with Sums::integer in `integer_solutions` (ascending in first).
  SolutionSet solutions;
  std::vector<IntegerSolution> integer_solutions;
  // The search stopped before its end (see SearchStats and ParetoFrontStats
  // for what a stopped answer holds).
  bool stopped = false;
  // A stop with seconds or a callback could not be watched for an exact
  // solver (no thread to be had for its clock): it ran to its end unless
  // the Stop's flag stopped it.
  bool stop_unwatched = false;
  // The statistics of the solver that ran: `search` for the bounded one,
  // `front` for the exact ones (its labels_settled and guaranteed_epsilon).
  SearchStats search;
  ParetoFrontStats front;
};

// Answers queries on one graph with the solver of its options. The exact
// solvers keep one ParetoFrontSearch for every query (its per-graph state
// made once); the bounded search keeps nothing between queries. One object
// is for one thread at a time; `graph` (and `integer_costs`) must outlive
// it and not change meanwhile.
class Solver {
 public:
  // `integer_costs`, one pair per arc, are the costs that Sums::integer sums
  // where given (ParetoFrontSearch's second constructor); without them it
  // sums the graph's own costs, which must then be integers. Throws
  // std::invalid_argument for integer sums with the bounded search.
  Solver(const ArcGraph& graph, const SolverOptions& options, const std::vector<IntegerPoint>* integer_costs = nullptr);
  Solver(Solver&&) noexcept;
  Solver& operator=(Solver&&) noexcept;
  ~Solver();

  const SolverOptions& options() const { return options_; }
  const ArcGraph& graph() const { return *graph_; }
  // Other options for the queries to come, on the same graph; the exact
  // solvers' state is kept.
  void set_options(const SolverOptions& options);

  // The answer to `query`, stopped by `stop`. `progress`, when given, sees
  // the bounded search's progress at each look at its budget (the exact
  // solvers do not call it). Throws as the search underneath throws
  // (std::out_of_range for a vertex outside the graph, ...); the object
  // stays usable.
  Answer solve(Query query, const Stop& stop = {}, const std::function<void(const SearchProgress&)>& progress = {});

 private:
  ParetoFrontSearch& front_search();
  Answer solve_bounded(Query query, const Stop& stop, const std::function<void(const SearchProgress&)>& progress);
  Answer solve_front(Query query, const Stop& stop);

  const ArcGraph* graph_;
  const std::vector<IntegerPoint>* integer_costs_;
  SolverOptions options_;
  std::optional<ParetoFrontSearch> front_;
  std::unique_ptr<StopClock> clock_;
  StopClock::Alarm* alarm_ = nullptr;
};

// random_queries (generate.h) as Queries.
std::vector<Query> random_query_list(const ArcGraph& graph, std::int64_t count, std::uint64_t seed);

}  // namespace mospp
