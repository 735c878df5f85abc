// The time limit and the progress display of long searches.
#include "long_run.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "exit_status.h"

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
  if (options.time_limit_text.empty()) return;
  const std::string& text = options.time_limit_text;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0.0)
    throw UsageError("--time-limit: '" + text + "' is not a number of seconds above 0");
  options.time_limit = value;
}

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

SearchWatch::SearchWatch(std::string_view program, const LongRunOptions& options, bool show_progress)
    : program_(program),
      time_limit_(options.time_limit),
      show_progress_(show_progress),
      terminal_(standard_error_is_terminal()) {}

SearchResult SearchWatch::search(const ArcGraph& graph, const Query& query, int max_size, std::string_view what,
                                 ReplacementRule rule) const {
  if (time_limit_ <= 0.0 && !show_progress_)
    return mospp_search(graph, query.origin, query.destination, max_size, rule);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  // The first progress line after a second, then one a second.
  double next_line = 1.0;
  bool shown = false;
  SearchBudget budget;
  budget.watch = [&](const SearchProgress& progress) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    if (time_limit_ > 0.0 && elapsed >= time_limit_) return false;
    if (show_progress_ && elapsed >= next_line) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.0f", elapsed);
      std::cerr << (terminal_ ? "\r" : "") << program_ << ": " << what << ": " << seconds << " s, "
                << progress.vertices_taken() << " vertices taken, " << progress.labels_stored() << " labels stored"
                << (terminal_ ? "\x1b[K" : "\n") << std::flush;
      shown = true;
      next_line = std::floor(elapsed) + 1.0;
    }
    return true;
  };
  SearchResult result = mospp_search(graph, query.origin, query.destination, max_size, rule, budget);
  if (shown && terminal_) std::cerr << "\r\x1b[K" << std::flush;
  return result;
}
