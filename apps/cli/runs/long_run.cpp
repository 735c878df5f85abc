// The time limit and the progress display of long searches.
#include "cli/runs/long_run.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/common/exit_status.h"
#include "cli/common/text.h"
#include "cli/runs/route_overflow.h"

namespace mospp {

void add_long_run_options(CLI::App& app, LongRunOptions& options) {
  // The value is kept as text, so that check_long_run_options can parse it strictly and quote it
  // in its error.
  app.add_option("--time-limit", options.time_limit_text,
                 "Stop each search after this many seconds (wall clock) and print what the destination holds then; "
                 "exit status 3")
      ->type_name("SECONDS");
  app.add_flag("--progress", options.progress,
               "Progress of a search that runs for more than a second on standard error, also when it is not a "
               "terminal");
}

void check_long_run_options(LongRunOptions& options) {
  if (options.time_limit_text.empty()) return;
  const std::string& text = options.time_limit_text;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses unread text as in "5s", and "inf" and "nan", which from_chars accepts. Zero is refused
  // too, because a Stop of 0 seconds means no limit.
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
  // Rounds to the nearest second: 12.0004 shows as 12.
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
        // The lock is given up only while waiting, so it is held during `show`, and the destructor
        // cannot set done_ until a running call has returned.
        std::unique_lock lock(mutex_);
        auto next = begin + std::chrono::seconds(1);
        // A false result means that the second passed without done_ being set: time for a line.
        // True ends the thread.
        while (!wake_.wait_until(lock, next, [this] { return done_; })) {
          const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
          show(elapsed);
          // Counted from `begin` and not from the last line, so delays do not add up: after a line
          // at 3.4 seconds the next is due at 4, and seconds missed meanwhile are skipped.
          next = begin + std::chrono::seconds(static_cast<long long>(elapsed) + 1);
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the search runs without a progress line.
    }
  }
  // The thread holds `this`, so the object has to stay where it is.
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;
  ~Ticker() {
    // Not joinable when the thread could not be started; joining it would throw.
    if (!thread_.joinable()) return;
    {
      // Setting done_ under the lock keeps the change from falling between the thread's test and
      // its wait, where the wake-up would be lost until the next tick.
      const std::lock_guard lock(mutex_);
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

SearchWatch::SearchWatch(std::string_view program, const LongRunOptions& options, bool show_progress)
    : program_(program),
      time_limit_(options.time_limit),
      show_progress_(show_progress),
      terminal_(standard_error_is_terminal()) {}

ExactFront SearchWatch::exact_front(const ArcGraph& graph, const Query& query, std::string_view what,
                                    bool timed) const {
  // Taken before the solver is made, so that `seconds` includes its preparation of the graph.
  const Clock::time_point begin = Clock::now();
  Solver solver(graph, SolverOptions{.solver = SolverKind::exact});
  Answer answer = solve(solver, query, what, timed);
  ExactFront front;
  front.result = ParetoFrontResult{std::move(answer.solutions), answer.front};
  front.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return front;
}

Answer SearchWatch::solve(Solver& solver, Query query, std::string_view what, bool timed, bool front_ticker) const {
  const Stop stop{.seconds = timed ? time_limit_ : 0.0};
  const Clock::time_point begin = Clock::now();
  Answer answer;
  // The bounded solver is given a callback and reports its counts from within the search. For the
  // other solvers a Ticker can show the elapsed time alone.
  if (solver.options().solver == SolverKind::bounded) {
    if (!show_progress_) {
      answer = solver.solve(query, stop);
    } else {
      // The first progress line after a second, then one a second.
      double next_line = 1.0;
      bool shown = false;
      answer = solver.solve(query, stop, [&](const SearchProgress& progress) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        // After a line at 2.7 seconds next_line is 3.0, so there is at most one line for each
        // second however often the search reports.
        if (elapsed < next_line) return;
        // On a terminal the carriage return overwrites the previous line and the escape sequence
        // erases what a longer one left behind; elsewhere each report is a line of its own.
        std::cerr << (terminal_ ? "\r" : "") << program_ << ": " << what << ": " << whole_seconds(elapsed) << " s, "
                  << counted(progress.vertices_taken(), "vertex", "vertices") << " taken, "
                  << counted(progress.labels_stored(), "label", "labels") << " stored" << (terminal_ ? "\x1b[K" : "\n")
                  << std::flush;
        shown = true;
        next_line = std::floor(elapsed) + 1.0;
      });
      if (shown && terminal_) std::cerr << "\r\x1b[K" << std::flush;
    }
  } else if (!show_progress_ || !front_ticker) {
    answer = solver.solve(query, stop);
  } else {
    // Read by the main thread only after the ticker's thread has been joined.
    bool shown = false;
    {
      // The inner block ends the ticker, also when the search throws, so its thread is gone before
      // the warnings below write to standard error.
      const Ticker ticker(begin, [this, what, &shown](double elapsed) {
        std::cerr << (terminal_ ? "\r" : "") << program_ << ": " << what << ": " << whole_seconds(elapsed) << " s"
                  << (terminal_ ? "\x1b[K" : "\n") << std::flush;
        shown = true;
      });
      answer = solver.solve(query, stop);
    }
    if (shown && terminal_) std::cerr << "\r\x1b[K" << std::flush;
  }
  // Comes after the progress line is wiped, so the warning starts on an empty line.
  warn_unwatched(program_, answer);
  refuse_overflowing_solutions(solver.graph(), answer.solutions);
  return answer;
}

void warn_unwatched(std::string_view program, const Answer& answer) {
  // Shared by all threads of the process: the exchange lets just one of them print. It runs only
  // for an unwatched answer, so other answers do not use up the warning.
  static std::atomic<bool> warned{false};
  if (answer.stop_unwatched && !warned.exchange(true))
    std::cerr << program << ": warning: no thread for the clock of --time-limit; the exact searches run to their end\n";
}

}  // namespace mospp
