// mospp_sweep: CPU time and solution quality of the bounded search across
// label limits, as CSV, against the exact front of the same query.
#include <CLI/CLI.hpp>
#include <climits>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cpu_clock.h"
#include "cli/exit_status.h"
#include "cli/label_limits.h"
#include "cli/query_options.h"
#include "cli/text.h"
#include "mospp.h"
#include "quality.h"

namespace {

constexpr const char* program = "mospp_sweep";
const std::string usage =
    "Usage: mospp_sweep (INSTANCE | --dimacs DISTANCE.gr TIME.gr) [--from V] [--to V] [--limits " + benchmark_limits() +
    "] [--runs " + std::to_string(runs_per_batch) +
    "] [--quiet]\n"
    "Run 'mospp_sweep --help' for more information.\n";

struct SweepOptions {
  QueryOptions query;
  std::vector<int> limits = parse_limits(benchmark_limits());
  int runs = runs_per_batch;  // timed solver calls per limit
  bool quiet = false;         // no progress on standard error
};

// The options, or nothing when the help was asked for and has been printed.
// Throws UsageError.
std::optional<SweepOptions> parse_options(int argc, char** argv) {
  SweepOptions options;
  std::string limits = benchmark_limits();
  CLI::App app(
      "Times the bounded bi-objective label search for each label limit and measures how close its "
      "solutions come to the exact front (the search without a limit).",
      program);
  add_query_options(app, options.query);
  app.add_option("--limits", limits, "Label limits, in this order: K, A:B (inclusive, up or down), comma-separated")
      ->capture_default_str()
      ->type_name("LIST");
  add_integer_option(
      app, "--runs", [&options](int n) { options.runs = n; }, 1, INT_MAX, "Timed solver calls per limit")
      ->default_str(std::to_string(options.runs))
      ->type_name("N");
  app.add_flag("--quiet,-q", options.quiet, "No progress lines and no line about what was read on standard error");
  app.footer(std::string(cost_rule_note) + "\nExit status: 0 success, 1 bad or missing instance, 2 bad usage.");
  if (!parse_query_command_line(app, options.query, argc, argv)) return std::nullopt;
  options.limits = parse_limits(limits);
  return options;
}

std::string optional_text(const std::optional<double>& value) { return value ? double_text(*value) : std::string(); }

int run(const SweepOptions& options) {
  const ArcGraph graph = load_graph(options.query, program, options.quiet);
  const Query query = resolve_query(options.query, graph.vertex_count());

  if (!options.quiet) std::cerr << program << ": exact front (no label limit) ...\n";
  const std::vector<Label> exact = front_of(mospp_search(graph, query.origin, query.destination, -1).solutions);
  if (!options.quiet) std::cerr << program << ": exact front: " << exact.size() << " solutions\n";
  if (exact.empty())
    std::cerr << program << ": warning: vertex " << query.destination + 1 << " cannot be reached from vertex "
              << query.origin + 1 << "; the quality columns stay empty\n";

  std::cout << "max_size,cpu_seconds,solutions,hypervolume_ratio,best_hypervolume_ratio,epsilon_additive,"
               "epsilon_multiplicative,offers,cycled"
            << std::endl;
  for (std::size_t i = 0; i < options.limits.size(); ++i) {
    const int max_size = options.limits[i];
    // As in the benchmark, every call gets its own copy of the graph, and the
    // copy and the result are released inside the timed interval; only the
    // first result is kept.
    std::optional<SearchResult> kept;
    const double begin = process_cpu_seconds();
    for (int r = 0; r < options.runs; ++r) {
      const ArcGraph copy = graph;
      SearchResult result = mospp_search(copy, query.origin, query.destination, max_size);
      if (r == 0) kept = std::move(result);
    }
    const double cpu_seconds = (process_cpu_seconds() - begin) / options.runs;

    const Quality quality = measure_quality(front_of(kept->solutions), exact);
    // The ceiling: the best that any max_size points of E reach.
    const std::optional<double> best_ratio = best_hypervolume_ratio(exact, static_cast<std::size_t>(max_size));
    std::cout << max_size << ',' << seconds_text(cpu_seconds) << ',' << kept->solutions.size() << ','
              << optional_text(quality.hypervolume_ratio) << ',' << optional_text(best_ratio) << ','
              << optional_text(quality.epsilon_additive) << ',' << optional_text(quality.epsilon_multiplicative) << ','
              << kept->stats.offers << ',' << (kept->stats.cycled ? "true" : "false") << std::endl;
    if (!options.quiet) {
      std::cerr << program << ": [" << i + 1 << '/' << options.limits.size() << "] max_size " << max_size << ": "
                << seconds_text(cpu_seconds) << " s per call, solutions " << kept->solutions.size();
      if (quality.hypervolume_ratio)
        std::cerr << ", hypervolume ratio " << *quality.hypervolume_ratio << " (best " << *best_ratio << ')';
      if (kept->stats.cycled) std::cerr << ", cycled";
      std::cerr << '\n';
    }
  }
  finish_output();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::optional<SweepOptions> options = parse_options(argc, argv);
    if (!options) return 0;
    return run(*options);
  } catch (...) {
    return failure_exit_status(program, usage);
  }
}
