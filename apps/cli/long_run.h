// Long searches: a time limit and a progress display on standard error.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include "query_options.h"

namespace CLI {
class App;
}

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
  // `what` names the search in the progress lines; `rule` picks the label of
  // a full set that gives way.
  SearchResult search(const ArcGraph& graph, const Query& query, int max_size, std::string_view what,
                      ReplacementRule rule = ReplacementRule::geometric) const;
  // The same with the rule and the order of `options`.
  SearchResult search(const ArcGraph& graph, const Query& query, int max_size, std::string_view what,
                      const SearchOptions& options) const;
  // The exact front solver (pareto_front_search); with `timed`, stopped at
  // the time limit (stats.stopped: the points of the front found until
  // then), and without it run to the end (the sweep needs the whole front).
  // Its progress line shows the time it has run, written by a thread of its
  // own that ends with the solver.
  ExactFront exact_front(const ArcGraph& graph, const Query& query, std::string_view what, bool timed = false) const;

 private:
  std::string program_;
  double time_limit_;
  bool show_progress_;
  bool terminal_;
};

// Stops exact searches at a time limit: a thread of its own sets the stop
// flag of each armed alarm once its deadline has passed. One alarm serves one
// search at a time; a batch gives each of its threads one. Without a time
// limit (or when no thread can be had for the clock, which a warning says)
// the flags stay false.
class ExactStopClock {
 public:
  class Alarm {
   public:
    // The flag for ParetoFrontSearch::set_stop.
    const std::atomic<bool>* flag() const { return &stop_; }
    bool rang() const { return stop_.load(std::memory_order_relaxed); }

   private:
    friend class ExactStopClock;
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  };

  ExactStopClock(std::string_view program, double time_limit);
  ~ExactStopClock();
  ExactStopClock(const ExactStopClock&) = delete;
  ExactStopClock& operator=(const ExactStopClock&) = delete;

  // A new alarm, which lives as long as the clock.
  Alarm& alarm();
  // Clears the flag and sets the deadline the time limit from now; before
  // each search.
  void arm(Alarm& alarm);
  // No deadline until the next arm; after each search.
  void disarm(Alarm& alarm);

 private:
  void run();
  double time_limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::vector<std::unique_ptr<Alarm>> alarms_;
  std::thread thread_;
};
