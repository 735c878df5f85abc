// Long searches: a time limit and a progress display on standard error.
#pragma once

#include <string>
#include <string_view>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include <mospp/solver.h>
#include "cli/options/query_options.h"

namespace CLI {
class App;
}

namespace mospp {

// The exit status of a tool whose search stopped at --time-limit.
constexpr int stopped_exit_status = 3;

struct LongRunOptions {
  std::string time_limit_text;  // as given, or empty
  double time_limit = 0.0;      // wall-clock seconds per search; 0: none
  bool progress = false;        // --progress
};
// Registers --time-limit and --progress on `app`.
void add_long_run_options(CLI::App& app, LongRunOptions& options);
// After parsing: --time-limit is a positive finite number. Throws UsageError.
void check_long_run_options(LongRunOptions& options);

// True when standard error is a terminal.
bool standard_error_is_terminal();

// The exact front of a query and the wall-clock seconds its solver took.
struct ExactFront {
  ParetoFrontResult result;
  double seconds = 0.0;
};

// Runs searches under the time limit and shows their progress: a line on
// standard error about every second once a search has run for a second,
// rewritten in place on a terminal. Without a time limit and without
// progress, a search runs with no budget at all.
class SearchWatch {
 public:
  SearchWatch(std::string_view program, const LongRunOptions& options, bool show_progress);
  // The answer of `solver` to `query` under the time limit (with `timed`;
  // without it, run to the end), its solutions refused when a route's sum
  // overflows. `what` names the search in the progress lines: the bounded
  // search's show its vertices taken and labels stored; with `front_ticker`,
  // those of the exact solvers show the time they have run, written by a
  // thread of its own that ends with the solver.
  Answer solve(Solver& solver, Query query, std::string_view what, bool timed = true, bool front_ticker = true) const;
  // The exact front solver (pareto_front_search); with `timed`, stopped at
  // the time limit (stats.stopped: the points of the front found until
  // then), and without it run to the end (the sweep needs the whole front).
  ExactFront exact_front(const ArcGraph& graph, const Query& query, std::string_view what, bool timed = false) const;

 private:
  std::string program_;
  double time_limit_;
  bool show_progress_;
  bool terminal_;
};

// The warning, once per program run, that an exact solver's time limit
// could not be watched (no thread to be had for its clock), when `answer`
// says so.
void warn_unwatched(std::string_view program, const Answer& answer);

}  // namespace mospp
