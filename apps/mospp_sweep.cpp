// mospp_sweep: CPU time and solution quality of the bounded search across
// label limits, as CSV or JSON, against the exact front of the same query
// (computed by the exact front solver, or read from a file).
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>
#include "cli/common/cpu_clock.h"
#include "cli/common/exit_status.h"
#include "cli/common/label_limits.h"
#include "cli/common/output_file.h"
#include "cli/common/same_file.h"
#include "cli/common/text.h"
#include "cli/options/order_option.h"
#include "cli/options/query_options.h"
#include "cli/options/rule_option.h"
#include "cli/output/data_output.h"
#include "cli/output/run_record.h"
#include "cli/output/sweep_table.h"
#include "cli/runs/approximate_run.h"
#include "cli/runs/front_file.h"
#include "cli/runs/long_run.h"
#include "cli/runs/single_precision.h"
#include "cli/runs/sweep_batch.h"
#include "cli/runs/warnings.h"

namespace mospp {

namespace {

constexpr const char* program = "mospp_sweep";
const std::string usage =
    "Usage: mospp_sweep (INSTANCE | --dimacs DISTANCE.gr TIME.gr) [--from V] [--to V] [--limits " + benchmark_limits() +
    "] [--runs " + std::to_string(runs_per_batch) +
    "] [--epsilons LIST] [--rule NAME|all]... [--order index|lexicographic|all]... [--front FILE] [--format "
    "csv|json] [-o FILE] "
    "[--time-limit SECONDS] [--progress] "
    "[--quiet]\n"
    "       mospp_sweep (INSTANCE | --dimacs DISTANCE.gr TIME.gr) --queries FILE [--threads N] [--shard I/N] [--resume "
    "PARTIAL] "
    "[--summary FILE] [options as above]\n"
    "       mospp_sweep summarize ROWS.csv...\n"
    "Run 'mospp_sweep --help' for more information.\n";

struct SweepOptions {
  QueryOptions query;
  std::vector<int> limits = parse_limits(benchmark_limits());
  // --epsilons: one row each for the exact front solver's approximate front
  // after the limits' rows (rule 'epsilon=E', max_size empty).
  std::vector<double> epsilons;
  int runs = runs_per_batch;  // timed solver calls per limit
  bool quiet = false;         // no progress on standard error
  std::string front;          // --front FILE: the exact front from a CSV of mospp_solve; empty: computed
  bool integer_sums = false;  // --sums integer: exact front and measures in 64-bit integer sums
  DataFormat format = DataFormat::csv;
  std::string output;  // -o FILE; empty: standard output
  LongRunOptions long_run;
  // What the bounded rows share beside their limit, rule and order.
  BoundedSettings bounded;
  // One row per limit and rule, the rules in this order.
  std::vector<ReplacementRule> rules = {ReplacementRule::geometric};
  // And for each rule one row per order, in this order; the column `order`
  // names it, but for a table of the index order alone (--order index), which
  // keeps the columns of a table of the benchmark's order, without `order`.
  std::vector<SearchOrder> orders = {SearchOrder::lexicographic};
  bool order_column = false;
  BatchOptions batch;   // --queries FILE: every query of a file in place of one
  std::string summary;  // --summary FILE: the summary over the queries
};

// The options, or nothing when the help was asked for and has been printed.
// Throws UsageError.
std::optional<SweepOptions> parse_options(int argc, char** argv) {
  SweepOptions options;
  std::string limits = benchmark_limits();
  CLI::App app(
      "Times the bounded bi-objective label search for each label limit and measures how close its "
      "solutions come to the exact front (from the exact front solver, or from --front FILE).",
      program);
  add_query_options(app, options.query);
  app.add_option("--limits", limits, "Label limits, in this order: K, A:B (inclusive, up or down), comma-separated")
      ->capture_default_str()
      ->type_name("LIST");
  std::string epsilons;
  app.add_option("--epsilons", epsilons,
                 "Approximate fronts of the exact front solver within (1 + E), comma-separated; one row each after "
                 "the limits' rows, in the same columns (rule 'epsilon=E', max_size empty). Without --limits, only "
                 "these rows")
      ->type_name("LIST");
  add_integer_option(
      app, "--runs", [&options](int n) { options.runs = n; }, 1, INT_MAX, "Timed solver calls per limit")
      ->default_str(std::to_string(options.runs))
      ->type_name("N");
  add_format_option(app, options.format, "Output format: CSV rows, or JSON Lines (one object a row)");
  add_rules_option(app, options.rules);
  add_orders_option(app, options.orders);
  app.add_option_function<std::string>(
         "--sums", [&options](const std::string& sums) { options.integer_sums = sums == "integer"; },
         "float: the exact front and the measures sum in single precision, as the bounded search does; integer: the "
         "exact front sums in 64-bit integers, and each limit's solutions are summed again in integers along their "
         "routes before they are measured (every arc cost must be a whole number; a DIMACS pair's weights are read "
         "as integers)")
      ->check(CLI::IsMember({"float", "integer"}))
      ->type_name("float|integer")
      ->default_str("float");
  app.add_option("--front", options.front,
                 "Read the exact front from FILE, a CSV of mospp_solve (first,second,path) for the same query, "
                 "instead of computing it")
      ->type_name("FILE");
  app.add_option("-o,--output", options.output, "Write the rows to FILE instead of standard output")->type_name("FILE");
  add_long_run_options(app, options.long_run);
  app.add_flag("--quiet,-q", options.quiet,
               "No progress lines and no line about what was read on standard error (--progress still shows the "
               "progress of long searches)");
  app.footer(std::string(cost_rule_note) +
             "\nINSTANCE '-' reads standard input.\n"
             "Exit status: 0 success, 1 bad or missing instance or unwritable output, 2 bad usage, 3 a search "
             "stopped at --time-limit." +
             sweep_columns_help(single_sweep_columns(true, true)));
  add_batch_options(app, options.batch);
  app.add_option("--summary", options.summary,
                 "With --queries: write the summary per limit and rule (quartiles and median of the hypervolume "
                 "ratio, its best possible value, epsilon and the time relative to the exact front) to FILE")
      ->type_name("FILE");
  if (!parse_query_command_line(app, options.query, argc, argv)) return std::nullopt;
  check_long_run_options(options.long_run);
  options.order_column = options.orders != std::vector<SearchOrder>{SearchOrder::index};
  check_batch_options(app, options.batch);
  if (!options.batch.queries.empty() && !options.front.empty())
    throw UsageError("--front does not go with --queries: the exact front of every query is computed");
  if (options.integer_sums && !options.front.empty()) throw UsageError("--sums integer does not go with --front");
  if (options.batch.queries.empty() && !options.summary.empty()) throw UsageError("--summary needs --queries FILE");
  options.limits = parse_limits(limits);
  options.epsilons = parse_epsilons(epsilons);
  if (!options.epsilons.empty() && app.count("--limits") == 0) options.limits.clear();
  if (!options.epsilons.empty() && options.integer_sums) throw UsageError("--epsilons does not go with --sums integer");
  return options;
}

// The peak resident memory of the process so far, in KiB (getrusage).
long peak_rss_kib() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes the rows as CSV or as JSON Lines, one object a line, each as it
// is made; every row also names the query, the instance's content and the
// program's version, so that the rows of many sweeps make one table.
class RowWriter {
 public:
  RowWriter(std::ostream& out, const SweepOptions& options, const RecordJson& record,
            std::optional<std::size_t> exact_front_size)
      : out_(out),
        record_(record),
        exact_front_size_(exact_front_size),
        table_(sweep_columns(), single_sweep_columns(options.order_column, !options.query.dimacs.empty()),
               options.format) {}

  void begin() { out_ << table_.header() << std::flush; }

  // `row` without the query, the exact front's size and the record, which
  // the writer adds.
  void write(SweepRow row) {
    row.from = record_.at("from").get<int>();
    row.to = record_.at("to").get<int>();
    row.exact_front_size = exact_front_size_;
    row.record = &record_;
    out_ << table_.row(row) << std::flush;
  }

 private:
  std::ostream& out_;
  const RecordJson& record_;
  std::optional<std::size_t> exact_front_size_;
  Table<SweepRow> table_;
};

// The exact front from --front FILE, reduced to its non-dominated points.
// Throws InstanceError when the file records another query or a run that
// gives no exact front.
std::vector<Label> read_exact_front(const SweepOptions& options, const Query& query, int vertex_count,
                                    const RecordJson& record) {
  const FrontFile file =
      read_front_file(options.front, query, vertex_count, [&](const std::vector<SolutionsCsvComment>& recorded) {
        if (const std::optional<FrontMismatch> mismatch = front_mismatch(recorded, record))
          throw InstanceError(options.front, mismatch->line, mismatch->what);
      });
  if (file.front.size() < file.rows)
    std::cerr << program << ": warning: " << file.rows - file.front.size() << " of the "
              << counted(file.rows, "point", "points") << " in '" << options.front << "' "
              << (file.rows - file.front.size() == 1
                      ? "is dominated by or equal to another of its points and is left out\n"
                      : "are dominated by or equal to another of its points and are left out\n");
  if (!options.quiet)
    std::cerr << program << ": exact front: " << counted(file.front.size(), "point", "points") << " read from '"
              << options.front << "'\n";
  if (file.front.empty())
    std::cerr << warning_line(program, "'" + options.front + "' holds no point; " + std::string(quality_columns_empty));
  return file.front;
}

// The first point of `found` that no point of `exact` (non-dominated,
// ascending by first) weakly dominates, or nothing.
std::optional<Label> first_undominated(const std::vector<Label>& found, const std::vector<Label>& exact) {
  for (const Label& a : found) {
    // The last point of `exact` whose first cost is at most a's has the
    // least second cost among those.
    const auto after = std::upper_bound(exact.begin(), exact.end(), a.first,
                                        [](float first, const Label& e) { return first < e.first; });
    if (after == exact.begin() || std::prev(after)->second > a.second) return a;
  }
  return std::nullopt;
}

// The exact front from the exact front solver, with the time it took.
std::vector<Label> compute_exact_front(const SweepOptions& options, const Query& query, const ArcGraph& graph,
                                       const SearchWatch& watch, bool warn_large_sums) {
  if (!options.quiet) std::cerr << program << ": exact front ...\n";
  const ExactFront computed = watch.exact_front(graph, query, "exact front");
  if (warn_large_sums)
    if (const std::optional<std::string> sum = first_large_sum(computed.result.solutions))
      std::cerr << single_precision_warning(program, *sum, false);
  std::vector<Label> exact = front_of(computed.result.solutions);
  if (!options.quiet) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", computed.seconds);
    std::cerr << program << ": exact front: " << counted(exact.size(), "point", "points") << " in " << seconds
              << " s\n";
  }
  if (exact.empty())
    std::cerr << warning_line(program, unreachable_text(query.origin, query.destination, quality_columns_empty));
  return exact;
}

// The exact front of the integer sums (--sums integer).
std::vector<IntegerPoint> compute_integer_front(const SweepOptions& options, const Query& query, const ArcGraph& graph,
                                                const std::vector<IntegerPoint>& given) {
  if (!options.quiet) std::cerr << program << ": exact front (integer sums) ...\n";
  const IntegerFrontResult front = integer_front(graph, given, query.origin, query.destination);
  std::vector<IntegerPoint> points;
  for (const IntegerSolution& s : front.solutions) points.push_back({s.first, s.second});
  if (!options.quiet) std::cerr << program << ": exact front: " << counted(points.size(), "point", "points") << '\n';
  if (points.empty())
    std::cerr << warning_line(program, unreachable_text(query.origin, query.destination, quality_columns_empty));
  return points;
}

// The integer sums along the routes of `solutions`, of the given costs or,
// where they are empty, the graph's.
std::vector<IntegerPoint> integer_sums_of(const ArcGraph& graph, const std::vector<IntegerPoint>& given,
                                          const SolutionSet& solutions) {
  std::vector<IntegerPoint> points;
  points.reserve(solutions.size());
  for (const auto& [label, route] : solutions)
    points.push_back(given.empty() ? route_integer_sums(graph, route) : route_integer_sums(graph, given, route));
  return points;
}

int run(const SweepOptions& options) {
  std::vector<NamedFile> inputs = graph_inputs(options.query, options.batch);
  inputs.push_back({"--front", options.front});
  refuse_outputs_over_inputs({{"-o", options.output}, {"--summary", options.summary}}, inputs);
  GraphSource source;
  // Single-precision sums: a warning, once, when a cost read reaches 2^24
  // (or a sum of the exact front, below).
  const SummedGraph loaded =
      load_summed_graph(options.query, program, options.quiet, source, options.integer_sums, false);
  const ArcGraph& graph = loaded.graph;
  const std::vector<IntegerPoint>& integer_costs = loaded.integer_costs;
  const std::optional<std::string>& large_arc = loaded.large_arc;
  if (!options.batch.queries.empty()) {
    SweepBatchSettings settings{.limits = options.limits,
                                .epsilons = options.epsilons,
                                .rules = options.rules,
                                .orders = options.orders,
                                .runs = options.runs,
                                .time_limit = options.long_run.time_limit,
                                .format = options.format,
                                .instance = graph_name(options.query),
                                .summary = options.summary,
                                .program = program,
                                .quiet = options.quiet,
                                .record = run_record(options.query, source, Query{0, 0}),
                                .integer_sums = options.integer_sums,
                                .integer_costs = &integer_costs,
                                .output = options.output,
                                .bounded = options.bounded};
    DataOutput data(options.output);
    return run_sweep_batch(graph, options.batch, settings, data);
  }
  const Query query = resolve_query(options.query, graph.vertex_count());
  const RecordJson record = run_record(options.query, source, query);
  const SearchWatch watch(program, options.long_run,
                          options.long_run.progress || (!options.quiet && standard_error_is_terminal()));
  // Read before the output is created, so that a bad file leaves it as it was.
  std::optional<std::vector<Label>> given;
  if (!options.front.empty()) given = read_exact_front(options, query, graph.vertex_count(), record);
  DataOutput data(options.output);
  bool stopped = false;
  // The time limit applies to the timed calls only: the exact front solver
  // cannot be stopped.
  const std::vector<Label> exact = given || options.integer_sums
                                       ? std::move(given).value_or(std::vector<Label>{})
                                       : compute_exact_front(options, query, graph, watch, !large_arc);
  // With --sums integer, the exact front of the integer sums in place of `exact`.
  std::vector<IntegerPoint> integer_exact;
  if (options.integer_sums) integer_exact = compute_integer_front(options, query, graph, integer_costs);

  RowWriter rows(data.stream(), options, record, options.integer_sums ? integer_exact.size() : exact.size());
  rows.begin();
  data.check();
  // Every limit in turn, for each the rules in turn, for each the orders.
  const std::size_t per_limit = options.rules.size() * options.orders.size();
  const std::size_t row_count = options.limits.size() * per_limit;
  std::vector<QueryWarning> warnings;
  for (std::size_t i = 0; i < row_count; ++i) {
    const int max_size = options.limits[i / per_limit];
    const ReplacementRule rule = options.rules[i % per_limit / options.orders.size()];
    const SearchOrder order = options.orders[i % options.orders.size()];
    std::string what = "max_size " + std::to_string(max_size);
    if (options.rules.size() > 1) what += ", rule " + std::string(rule_name(rule));
    if (options.orders.size() > 1) what += ", order " + std::string(order_name(order));
    // A call is timed for the search alone, as in --queries: its result is
    // released after the clocks stop; only the first result is kept. A call
    // that stops at the time limit ends the limit's calls.
    Solver solver(graph, bounded_row(options.bounded, max_size, rule, order));
    auto [result, times] = timed_calls(
        options.runs, process_cpu_seconds,
        [&] {
          Answer answer = watch.solve(solver, query, what);
          return SearchResult{std::move(answer.solutions), answer.search};
        },
        [](const auto&) {});
    const SearchResult* const kept = &result;
    const std::vector<Label> found = front_of(kept->solutions);
    if (const std::optional<Label> a = options.integer_sums ? std::nullopt : first_undominated(found, exact))
      throw DataError((options.front.empty() ? std::string("internal error: the exact front solver's front")
                                             : "'" + options.front + "'") +
                      " holds no point that weakly dominates (" + float_text(a->first) + ", " + float_text(a->second) +
                      "), which the search with " + what + " found: it is not the exact front of this query");
    const Quality quality =
        options.integer_sums
            ? measure_quality_integer(integer_sums_of(graph, integer_costs, kept->solutions), integer_exact)
            : measure_quality(found, exact);
    // The ceiling: the best that any max_size points of E reach.
    const std::optional<double> best_ratio =
        options.integer_sums ? best_hypervolume_ratio_integer(integer_exact, static_cast<std::size_t>(max_size))
                             : best_hypervolume_ratio(exact, static_cast<std::size_t>(max_size));
    if (kept->stats.stopped) {
      stopped = true;
      const std::string& seconds = options.long_run.time_limit_text;
      warnings.push_back(search_stopped_warning(
          seconds,
          "with " + what + " " +
              search_stopped_text(seconds, after_vertices_taken(kept->stats.vertices_taken), row_holds_destination)));
    }
    SweepRow row = measured_row(quality, best_ratio);
    row.max_size = max_size;
    row.rule = rule_name(rule);
    row.order = order_name(order);
    row.times = times;
    row.solutions = kept->solutions.size();
    row.offers = kept->stats.offers;
    row.cycled = kept->stats.cycled;
    row.stopped = kept->stats.stopped;
    row.peak_rss_kib = peak_rss_kib();
    rows.write(std::move(row));
    data.check();
    if (!options.quiet) {
      std::cerr << program << ": [" << i + 1 << '/' << row_count << "] " << what << ": " << seconds_text(times.cpu_mean)
                << " s per call, solutions " << kept->solutions.size();
      if (quality.hypervolume_ratio) {
        std::cerr << ", hypervolume ratio " << *quality.hypervolume_ratio;
        if (best_ratio) std::cerr << " (best " << *best_ratio << ')';
      }
      if (kept->stats.cycled) std::cerr << ", cycled";
      if (kept->stats.stopped) std::cerr << ", stopped";
      std::cerr << '\n';
    }
  }
  // The approximate fronts, after the limits, timed as the limits are, on
  // one search object made before the clocks start, as in --queries.
  std::optional<Solver> search;
  if (!options.epsilons.empty()) search.emplace(graph, SolverOptions{.solver = SolverKind::epsilon});
  for (std::size_t i = 0; i < options.epsilons.size(); ++i) {
    const double epsilon = options.epsilons[i];
    const std::string what = epsilon_rule_name(epsilon);
    search->set_options(SolverOptions{.solver = SolverKind::epsilon, .epsilon = epsilon});
    auto [result, times] = timed_calls(
        options.runs, process_cpu_seconds,
        [&] { return timed_front(*search, query, options.long_run.time_limit, program); }, [](const auto&) {});
    const ParetoFrontResult* const kept = &result;
    const std::vector<Label> found = front_of(kept->solutions);
    const Quality quality = measure_quality(found, exact);
    const std::optional<double> best_ratio = best_hypervolume_ratio(exact, found.size());
    if (kept->stats.stopped) {
      stopped = true;
      const std::string& seconds = options.long_run.time_limit_text;
      warnings.push_back(approximate_stopped_warning(
          seconds, "with " + what + " " +
                       search_stopped_text(seconds, "",
                                           approximate_row_consequence(epsilon_text(kept->stats.guaranteed_epsilon)))));
    }
    SweepRow row = measured_row(quality, best_ratio);
    row.rule = what;
    row.order = "";
    row.times = times;
    row.solutions = found.size();
    row.offers = kept->stats.labels_settled;
    row.stopped = kept->stats.stopped;
    row.peak_rss_kib = peak_rss_kib();
    rows.write(std::move(row));
    data.check();
    if (!options.quiet) {
      std::cerr << program << ": [" << i + 1 << '/' << options.epsilons.size() << "] " << what << ": "
                << seconds_text(times.cpu_mean) << " s per call, solutions " << found.size();
      if (quality.hypervolume_ratio) std::cerr << ", hypervolume ratio " << *quality.hypervolume_ratio;
      if (kept->stats.stopped) std::cerr << ", stopped";
      std::cerr << '\n';
    }
  }
  // The stopped searches on one line, after the rows.
  std::cerr << warnings_line(program, warnings);
  data.finish();
  return stopped ? stopped_exit_status : 0;
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  return guarded_main(program, usage, [&] {
    // mospp_sweep summarize ROWS...: the summary of the rows of batch parts.
    if (argc > 1 && std::string(argv[1]) == "summarize")
      return summarize_sweep_rows(std::vector<std::string>(argv + 2, argv + argc), checked_standard_output());
    const std::optional<SweepOptions> options = parse_options(argc, argv);
    return options ? run(*options) : 0;
  });
}
