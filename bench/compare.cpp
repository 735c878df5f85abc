// mospp_compare: the benchmark's whole sweep (label limits 50 down to 1,
// ten runs each, a fresh copy of the graph per run) for the library's solver
// and for the reference model, side by side, with offers counted. The two
// take turns limit by limit, and each sums the CPU time of its own runs.
#include <CLI/CLI.hpp>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <mospp/instance.h>
#include <mospp/mospp.h>
#include "cli/common/command_line.h"
#include "cli/common/cpu_clock.h"
#include "cli/common/exit_status.h"
#include "cli/common/label_limits.h"
#include "cli/common/output_file.h"
#include "cli/common/read_report.h"
#include "cli/common/text.h"
#include "cli/options/query_options.h"
#include "model/model_mospp.h"

namespace mospp {

namespace {

constexpr const char* program = "mospp_compare";
constexpr const char* usage =
    "Usage: mospp_compare [INSTANCE] [--runs N] [--quiet]\n"
    "Run 'mospp_compare --help' for more information.\n";

struct CompareOptions {
  std::string instance = MOSPP_INSTANCE;
  int runs = runs_per_batch;  // runs per limit and solver
  bool quiet = false;
};

// The options, or nothing when the help was asked for and has been printed.
// Throws UsageError.
std::optional<CompareOptions> parse_options(int argc, char** argv) {
  CompareOptions options;
  CLI::App app(
      "Runs the benchmark's sweep (label limits 50 down to 1, a fresh copy of the graph per run) with the "
      "library's solver and with the reference model, taking turns limit by limit, and prints the CPU "
      "time, the offered labels and the nanoseconds per offer of each.",
      program);
  // The default is the source tree's copy, named relative to that tree: the
  // build machine's absolute path means nothing to a reader of the help.
  app.add_option("INSTANCE", options.instance, "Instance file (default: input/DLP_210.dat of the source tree)")
      ->type_name("FILE");
  add_integer_option(
      app, "--runs", [&options](int n) { options.runs = n; }, 1, INT_MAX, "Runs per limit and solver")
      ->default_str(std::to_string(options.runs))
      ->type_name("N");
  app.add_flag("--quiet,-q", options.quiet, "No line on standard error about what was read; warnings stay");
  app.footer(std::string(instance_cost_note) +
             "\nExit status: 0 success; 1 a bad or missing instance, the two solvers offered different numbers of "
             "labels, or standard output could not be written; 2 bad usage.");
  if (!parse_command_line(app, argc, argv)) return std::nullopt;
  return options;
}

struct Sweep {
  double seconds = 0;
  std::uint64_t offers = 0;
};

// Both solvers take turns limit by limit, the library's runs first, as the
// benchmark makes them: a slow spell of a shared machine then falls on both
// alike.
template <class Library, class Model>
void sweep(int runs, Library library, Model model, Sweep& fast, Sweep& slow) {
  for (int limit = largest_benchmark_limit; limit > 0; --limit) {
    double begin = process_cpu_seconds();
    for (int run = 0; run < runs; ++run) fast.offers += library(limit);
    fast.seconds += process_cpu_seconds() - begin;
    begin = process_cpu_seconds();
    for (int run = 0; run < runs; ++run) slow.offers += model(limit);
    slow.seconds += process_cpu_seconds() - begin;
  }
}

void report(const char* name, const Sweep& s) {
  char line[160];
  std::snprintf(line, sizeof line, "%-8s %10.3f s  %12llu offers  %7.2f ns/offer\n", name, s.seconds,
                static_cast<unsigned long long>(s.offers), s.seconds * 1e9 / static_cast<double>(s.offers));
  std::cout << line;
}

int run(const CompareOptions& options) {
  ReadNotes notes;
  const Graph graph = read_instance_file(options.instance, &notes);
  const ArcGraph flat = flatten(graph);
  report_reading(program, options.instance, notes, flat.vertex_count(), flat.arcs.size(), options.quiet);
  const int last = flat.vertex_count() - 1;
  std::cout << "sweep: limits " << largest_benchmark_limit << "..1, " << options.runs
            << (options.runs == 1 ? " run" : " runs") << " each, a fresh copy of the graph per run" << std::endl;
  Sweep library, model;
  sweep(
      options.runs,
      [&](int limit) {
        const ArcGraph copy = flat;
        return mospp_search(copy, 0, last, limit).stats.offers;
      },
      [&](int limit) {
        const Graph copy = graph;
        return model::mospp_search(copy, 0, last, limit).stats.offers;
      },
      library, model);
  report("library", library);
  report("model", model);
  char line[64];
  std::snprintf(line, sizeof line, "speed-up %.1f\n", model.seconds / library.seconds);
  std::cout << line;
  finish_output();
  if (library.offers != model.offers) {
    std::cerr << program << ": the library offered " << library.offers << " labels and the model " << model.offers
              << ": the two searches differ\n";
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  return guarded_main(program, usage, [&] {
    const std::optional<CompareOptions> options = parse_options(argc, argv);
    return options ? run(*options) : 0;
  });
}
