// Approximate fronts in the tools (--epsilon): a time limit for the exact
// front solver, a flag that a thread of its own sets once the limit has
// passed (for ParetoFrontSearch::set_stop), and the texts of an epsilon.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <mospp/pareto_front.h>
#include "run_record.h"

class StopTimer {
 public:
  // Sets the flag after `seconds` of wall-clock time; never when `seconds`
  // is not above 0 (then flag() is null and no thread runs).
  explicit StopTimer(double seconds);
  StopTimer(const StopTimer&) = delete;
  StopTimer& operator=(const StopTimer&) = delete;
  // Wakes the thread and joins it.
  ~StopTimer();
  const std::atomic<bool>* flag() const { return thread_.joinable() ? &stop_ : nullptr; }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// One query of `search` with `options`, stopped after `time_limit` seconds
// (0: no limit); the search's stop flag is left unset afterwards.
ParetoFrontResult timed_front(ParetoFrontSearch& search, int origin, int destination, const ParetoFrontOptions& options,
                              double time_limit);

// An epsilon as text: the shortest decimal that reads back as it, or
// "infinity".
std::string epsilon_text(double epsilon);
// The name of an approximate front's rows in the sweep's rule column:
// "epsilon=" and the epsilon's text.
std::string epsilon_rule_name(double epsilon);
// A comma-separated list of epsilons (empty: none), each a finite number not
// below 0. Throws UsageError.
std::vector<double> parse_epsilons(const std::string& text);
// The same as a JSON value: a number, or the string "infinity".
RecordJson epsilon_json(double epsilon);
