// The time limit and the progress display of long searches.
#include "long_run.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>

#include "exit_status.h"
#include "route_overflow.h"
#include "text.h"

// Reads the options for long searches and runs searches under them, with a time limit and progress
// lines on standard error. check_long_run_options turns the text registered here into seconds, so
// it must run after the parse and before a SearchWatch copies the limit. SearchWatch::search tests
// time and progress in a callback handed to the search, while exact_front uses two helper threads:
// ExactStopClock sets an atomic stop flag at the deadline and Ticker writes the lines. Destructors
// wake and join both threads. Results pass through refuse_overflowing_solutions before they are
// returned.
void add_long_run_options(CLI::App& app, LongRunOptions& options) {
  app.add_option("--time-limit", options.time_limit_text,
                 "Stop each search after this many seconds (wall clock) and print what the destination holds then; "
                 "exit status 3")
      ->type_name("SECONDS");
  app.add_flag("--progress", options.progress,
               "Progress of a search that runs for more than a second on standard error, also when it is not a "
               "terminal");
}

void check_long_run_options(LongRunOptions& options) {
  // Without the option the limit keeps its 0.0, which SearchWatch and ExactStopClock read as no
  // limit.
  if (options.time_limit_text.empty()) return;
  const std::string& text = options.time_limit_text;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number: "2.5" gives 2.5, but "10s" leaves a rest. from_chars also
  // reads "inf" and "nan", which the isfinite test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0.0)
    throw UsageError("--time-limit: '" + text + "' is not a number of seconds above 0");
  options.time_limit = value;
}

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

namespace {

using Clock = std::chrono::steady_clock;

// Whole seconds as the progress lines show them.
std::string whole_seconds(double seconds) {
  char text[32];
  // Rounds to the nearest second, so 2.7 shows as "3".
  std::snprintf(text, sizeof text, "%.0f", seconds);
  return text;
}

// Calls `show` with the seconds since `begin` from a thread of its own, once
// a second from the first second on, until the object goes; the destructor
// wakes the thread and joins it, so `show` is never called after that.
// Nothing else may write to standard error meanwhile.
class Ticker {
 public:
  template <typename Show>
  Ticker(Clock::time_point begin, Show show) {
    try {
      thread_ = std::thread([this, begin, show] {
        std::unique_lock lock(mutex_);
        auto next = begin + std::chrono::seconds(1);
        // The lock is released while waiting. A wake-up before `next` with done_ still false just
        // waits on; the loop ends only once done_ is set.
        while (!wake_.wait_until(lock, next, [this] { return done_; })) {
          const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
          show(elapsed);
          // The next tick is the next whole second after the measured time, so late ticks don't
          // add up: at 3.2 s elapsed it is 4 s after `begin`.
          next = begin + std::chrono::seconds(static_cast<long long>(elapsed) + 1);
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the search runs without a progress line.
    }
  }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;
  ~Ticker() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      // Set under the mutex, so that the thread can't miss it between testing done_ and going to
      // sleep.
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

// The progress choice comes from `show_progress`, not from options.progress; the caller decides
// it.
SearchWatch::SearchWatch(std::string_view program, const LongRunOptions& options, bool show_progress)
    : program_(program),
      time_limit_(options.time_limit),
      show_progress_(show_progress),
      terminal_(standard_error_is_terminal()) {}

SearchResult SearchWatch::search(const ArcGraph& graph, const Query& query, int max_size, std::string_view what,
                                 ReplacementRule rule) const {
  return search(graph, query, max_size, what, SearchOptions{rule, SearchOrder::index});
}

SearchResult SearchWatch::search(const ArcGraph& graph, const Query& query, int max_size, std::string_view what,
                                 const SearchOptions& options) const {
  // With neither a limit nor progress there is no callback and no clock to read.
  if (time_limit_ <= 0.0 && !show_progress_) {
    SearchResult result = mospp_search(graph, query.origin, query.destination, max_size, options);
    refuse_overflowing_solutions(graph, result.solutions);
    return result;
  }
  const Clock::time_point begin = Clock::now();
  // The first progress line after a second, then one a second.
  double next_line = 1.0;
  bool shown = false;
  SearchBudget budget;
  budget.watch = [&](const SearchProgress& progress) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    // Returning false ends the search. The limit is tested before the progress line, so none is
    // written once time is up.
    if (time_limit_ > 0.0 && elapsed >= time_limit_) return false;
    if (show_progress_ && elapsed >= next_line) {
      // On a terminal "\r" goes back to the line's start and "\x1b[K" erases what a longer earlier
      // line left; elsewhere each report is a line of its own.
      std::cerr << (terminal_ ? "\r" : "") << program_ << ": " << what << ": " << whole_seconds(elapsed) << " s, "
                << counted(progress.vertices_taken(), "vertex", "vertices") << " taken, "
                << counted(progress.labels_stored(), "label", "labels") << " stored" << (terminal_ ? "\x1b[K" : "\n")
                << std::flush;
      shown = true;
      // Seconds that passed without a call are not made up for: after a line at 3.4 s the next is
      // due at 4.0 s.
      next_line = std::floor(elapsed) + 1.0;
    }
    return true;
  };
  SearchResult result = mospp_search(graph, query.origin, query.destination, max_size, options, budget);
  if (shown && terminal_) std::cerr << "\r\x1b[K" << std::flush;
  refuse_overflowing_solutions(graph, result.solutions);
  return result;
}

ExactFront SearchWatch::exact_front(const ArcGraph& graph, const Query& query, std::string_view what,
                                    bool timed) const {
  const Clock::time_point begin = Clock::now();
  ExactFront front;
  const double limit = timed ? time_limit_ : 0.0;
  // Declared before `search`, so it is destroyed after it and the flag outlives the search that
  // reads it.
  ExactStopClock clock(program_, limit);
  ExactStopClock::Alarm& alarm = clock.alarm();
  ParetoFrontSearch search(graph);
  if (limit > 0.0) search.set_stop(alarm.flag());
  // Armed last, so that setting up the search doesn't use up its time limit.
  clock.arm(alarm);
  if (!show_progress_) {
    front.result = search.run(query.origin, query.destination);
  } else {
    // Read by the main thread only after the ticker's thread has been joined.
    bool shown = false;
    {
      const Ticker ticker(begin, [this, what, &shown](double elapsed) {
        std::cerr << (terminal_ ? "\r" : "") << program_ << ": " << what << ": " << whole_seconds(elapsed) << " s"
                  << (terminal_ ? "\x1b[K" : "\n") << std::flush;
        shown = true;
      });
      front.result = search.run(query.origin, query.destination);
    }
    if (shown && terminal_) std::cerr << "\r\x1b[K" << std::flush;
  }
  clock.disarm(alarm);
  front.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  refuse_overflowing_solutions(graph, front.result.solutions);
  return front;
}

ExactStopClock::ExactStopClock(std::string_view program, double time_limit) : time_limit_(time_limit) {
  if (time_limit_ <= 0.0) return;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error& e) {
    std::cerr << program << ": warning: no thread for the clock of --time-limit (" << e.code().message()
              << "); the exact searches run to their end\n";
  }
}

ExactStopClock::~ExactStopClock() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

ExactStopClock::Alarm& ExactStopClock::alarm() {
  const std::lock_guard lock(mutex_);
  // Each alarm is allocated on its own, so references and flag pointers given out stay valid when
  // the vector grows.
  alarms_.push_back(std::make_unique<Alarm>());
  return *alarms_.back();
}

void ExactStopClock::arm(Alarm& alarm) {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    // A stop left from the previous search is cleared in the same locked step that sets the new
    // deadline, so the clock thread sees both or neither.
    alarm.stop_.store(false, std::memory_order_relaxed);
    alarm.deadline_ =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time_limit_));
  }
  changed_.notify_one();
}

void ExactStopClock::disarm(Alarm& alarm) {
  if (!thread_.joinable()) return;
  const std::lock_guard lock(mutex_);
  // stop_ is left as it is, so rang() still tells afterwards whether the search was stopped. The
  // clock needs no wake-up: at worst it wakes at the old deadline and finds nothing due.
  alarm.deadline_ = Clock::time_point::max();
}

void ExactStopClock::run() {
  // Held except while waiting, so a deadline set by arm is either seen by the scan or followed by
  // a notification that wakes the wait.
  std::unique_lock lock(mutex_);
  while (!done_) {
    Clock::time_point next = Clock::time_point::max();
    const Clock::time_point now = Clock::now();
    for (const auto& alarm : alarms_) {
      if (alarm->deadline_ <= now) {
        alarm->stop_.store(true, std::memory_order_relaxed);
        // A rung alarm gets no deadline, otherwise it would be due again on every pass.
        alarm->deadline_ = Clock::time_point::max();
      } else {
        next = std::min(next, alarm->deadline_);
      }
    }
    // With no deadline pending the thread sleeps until arm or the destructor notifies it. A
    // spurious wake-up only causes another scan.
    if (next == Clock::time_point::max())
      changed_.wait(lock);
    else
      changed_.wait_until(lock, next);
  }
}
