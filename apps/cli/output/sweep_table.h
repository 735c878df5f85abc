// The rows of mospp_sweep, one label limit (or approximate front) under one
// rule and order each: one column table for the single sweep and for
// --queries, each writing its own columns in its own order.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <mospp/quality.h>
#include "cli/output/data_output.h"
#include "cli/output/run_record.h"
#include "cli/output/table.h"

namespace mospp {

// The times of a limit's timed calls, of the search alone.
struct CallTimes {
  double cpu_mean, cpu_median, cpu_min, cpu_max;  // CPU seconds per call
  double wall_mean;                               // wall-clock seconds per call
};

// The times of calls that took `cpu` and `wall` seconds each (at least one).
CallTimes call_times(std::vector<double> cpu, const std::vector<double>& wall);

// Calls `call` `runs` times (at least once), or until a call's result says
// it stopped (stats.stopped), each call timed on `cpu_clock` and the wall
// clock for the search alone: `checked` sees every result once its clocks
// have stopped, and a result is released only then. Gives the first result
// and the times.
template <class Call, class Checked>
std::pair<std::invoke_result_t<Call&>, CallTimes> timed_calls(int runs, double (*cpu_clock)(), Call&& call,
                                                              Checked&& checked) {
  std::optional<std::invoke_result_t<Call&>> kept;
  std::vector<double> cpu, wall;
  do {
    const double cpu_begin = cpu_clock();
    const auto wall_begin = std::chrono::steady_clock::now();
    auto result = call();
    cpu.push_back(cpu_clock() - cpu_begin);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_begin).count());
    checked(result);
    const bool cut = result.stats.stopped;
    if (!kept) kept = std::move(result);
    if (cut) break;
  } while (static_cast<int>(cpu.size()) < runs);
  return {std::move(*kept), call_times(std::move(cpu), wall)};
}

struct SweepRow {
  std::int64_t query = 0;  // --queries: the query's number
  int from = 0;            // counted from 1
  int to = 0;
  std::optional<int> max_size;  // none in the rows of --epsilons
  std::string rule;
  // None where the row has no order: --queries' rows of --epsilons.
  std::optional<std::string> order;
  CallTimes times{};
  double exact_cpu_seconds = 0.0;  // --queries: of the exact front
  std::optional<double> time_ratio;
  std::size_t solutions = 0;
  std::optional<std::size_t> exact_front_size;
  std::optional<double> hypervolume_ratio;
  std::optional<double> best_hypervolume_ratio;
  std::optional<double> epsilon_additive;
  std::optional<double> epsilon_multiplicative;
  std::uint64_t offers = 0;
  bool cycled = false;
  bool stopped = false;
  long peak_rss_kib = 0;  // the single sweep
  // The run's record: version, commit, instance and instance_sha256 (a
  // DIMACS pair's as arrays of two).
  const RecordJson* record = nullptr;
};

// A row with the measures of `quality` and the best hypervolume ratio.
SweepRow measured_row(const Quality& quality, std::optional<double> best_hypervolume_ratio);

// Every column a sweep's row may have, with what each holds.
const std::vector<Column<SweepRow>>& sweep_columns();

// The columns of the single sweep, in order: `order` only with
// `order_column`, the second DIMACS file's only for a pair.
std::vector<std::string_view> single_sweep_columns(bool order_column, bool pair);
// The columns of mospp_sweep --queries, in order.
std::vector<std::string_view> batch_sweep_columns(bool pair);

// The CSV header of mospp_sweep --queries (no newline).
std::string batch_sweep_header(bool pair);

// The columns with what each holds, for the help.
std::string sweep_columns_help(const std::vector<std::string_view>& names);

}  // namespace mospp
