// The searches as the module runs them: with the GIL released, under a time
// limit, stopped by a Python signal handler that raises (Ctrl-C's
// KeyboardInterrupt), and many queries on threads of their own.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <mospp/batch.h>
#include <mospp/graph.h>
#include <mospp/pareto_front.h>
#include <mospp/replacement_rule.h>
#include <mospp/search.h>
#include <mospp/solver.h>

namespace mospp {

namespace mospp_python {

namespace py = pybind11;

// How often a waiting or searching thread looks at Python's signals and at
// the clock: well within the second in which Ctrl-C must stop a search.
inline constexpr double poll_seconds = 0.05;

// A bounded search's result and the CPU seconds of the thread that ran it.
struct BoundedRun {
  SearchResult result;
  double cpu_seconds = 0.0;
};

// An origin and a destination, 0-based.
using Query = std::pair<int, int>;

// The bounded search of `query` (mospp_search), run in the calling thread
// with the GIL released; `time_limit` in wall-clock seconds, 0 for none. A
// search stopped by the time limit comes back with stats.stopped. When a
// signal handler raises meanwhile (only the main thread runs them), the
// search stops and the handler's exception is raised (py::error_already_set).
// Call with the GIL held.
BoundedRun run_bounded(const ArcGraph& graph, Query query, const BoundedSettings& settings, double time_limit);

// The bounded searches of `queries` on `threads` threads (at least one; never
// more than the queries, nor than the cores this process may run on), each
// query's search single-threaded and under its own time limit, the results
// in the order of `queries`. A raising signal handler stops every search;
// its exception is raised once they have all stopped; an exception of a
// search (std::bad_alloc) is raised in the same way. Call with the GIL held.
std::vector<BoundedRun> run_bounded_many(const ArcGraph& graph, const std::vector<Query>& queries,
                                         const BoundedSettings& bounded, double time_limit, int threads);

// The exact front's result (of float or of integer sums) and the CPU seconds
// of the thread that ran it.
struct FrontRun {
  ParetoFrontResult result;           // float sums
  IntegerFrontResult integer_result;  // integer sums
  double cpu_seconds = 0.0;
};

// The exact front of `query` (pareto_front_search, or with `integer_sums`
// pareto_front_integer into integer_result), with the GIL released.
// It runs on a thread of its own while the calling thread waits and polls
// signals: at the time limit (wall-clock seconds, 0 for none), or when a
// signal handler raises, the search's stop flag is set and its thread
// joined (it stops within a few thousand labels), and then TimeoutError or
// the handler's exception is raised; nothing runs on after the call. Call
// with the GIL held.
// Integer sums take `integer_costs` where it is not null (one pair per arc).
FrontRun run_exact(std::shared_ptr<const ArcGraph> graph, Query query, double time_limit, bool integer_sums,
                   std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int64_t>>> integer_costs = nullptr);
// The same for an approximate front within (1 + epsilon) (ParetoFrontOptions):
// at the time limit the search is stopped and what it found is returned,
// stats.stopped set, with the epsilon it still guarantees; only a signal
// raises.
FrontRun run_approximate(
    std::shared_ptr<const ArcGraph> graph, Query query, double time_limit, bool integer_sums, double epsilon,
    std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int64_t>>> integer_costs = nullptr);

// Every vertex's exact front from `origin` (pareto_fronts) and the CPU
// seconds of the thread that ran it.
struct AllFrontsRun {
  AllParetoFronts result;
  double cpu_seconds = 0.0;
};

// pareto_fronts(graph, origin, routes), run as run_exact runs its solver.
AllFrontsRun run_all_exact(std::shared_ptr<const ArcGraph> graph, int origin, FrontRoutes routes, double time_limit);

// Raises the exception of a signal handler that raised (Ctrl-C's
// KeyboardInterrupt), or TimeoutError with the message `what` once
// `deadline` has passed; for long loops that hold the GIL.
// Call with the GIL held.
void poll_signals_and_deadline(std::chrono::steady_clock::time_point deadline, const char* what);

// The CPU seconds the calling thread has used (the library's clock).
using mospp::thread_cpu_seconds;

// The threads solve_many uses by default: the cores this process may run on.
using mospp::available_cores;

}  // namespace mospp_python

}  // namespace mospp
