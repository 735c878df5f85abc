// mospp_solve: one query of the bounded search, or with --exact of the exact
// front solver, its solutions as CSV or JSON.
#include <CLI/CLI.hpp>
#include <climits>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>
#include <mospp/solutions_csv.h>
#include "cli/cpu_clock.h"
#include "cli/data_output.h"
#include "cli/exit_status.h"
#include "cli/long_run.h"
#include "cli/order_option.h"
#include "cli/query_options.h"
#include "cli/rule_option.h"
#include "cli/run_record.h"
#include "cli/single_precision.h"
#include "cli/solve_batch.h"
#include "cli/text.h"

namespace {

constexpr const char* program = "mospp_solve";
constexpr const char* usage =
    "Usage: mospp_solve (INSTANCE | --dimacs DISTANCE.gr TIME.gr) [--from V] [--to V] [--max-size K | --exact] "
    "[--format csv|json] [--best-subset K] [--rule NAME] [--order index|lexicographic] [-o FILE] [--time-limit "
    "SECONDS] [--progress] [--quiet]\n"
    "       mospp_solve (INSTANCE | --dimacs DISTANCE.gr TIME.gr) --queries FILE [--threads N] [--shard I/N] "
    "[--max-size K | --exact] [--format csv|json] [--rule NAME] [--order index|lexicographic] [-o FILE] "
    "[--time-limit SECONDS] [--quiet]\n"
    "Run 'mospp_solve --help' for more information.\n";

struct SolveOptions {
  QueryOptions query;
  // The bounded search's label limit, negative for none; without it, the
  // exact front solver runs.
  std::optional<int> max_size;
  bool exact() const { return !max_size; }
  bool integer_sums = false;  // --sums integer: the exact front of the integer costs, summed in 64 bits
  bool sizes = false;         // --sizes: with --to all, only each vertex's front size
  DataFormat format = DataFormat::csv;
  int best_subset = 0;  // positive: print only the K solutions of the largest hypervolume
  std::string output;   // -o FILE; empty: standard output
  LongRunOptions long_run;
  bool quiet = false;  // no line on what was read
  ReplacementRule rule = ReplacementRule::geometric;
  SearchOrder order = SearchOrder::index;
  BatchOptions batch;  // --queries FILE: a batch in place of one query
};

// The options, or nothing when the help was asked for and has been printed.
// Throws UsageError.
std::optional<SolveOptions> parse_options(int argc, char** argv) {
  SolveOptions options;
  CLI::App app(
      "Runs one query of the bounded bi-objective label search, or with --exact of the exact front solver, "
      "and prints the destination's solutions: both costs and the route.",
      program);
  add_query_options(app, options.query);
  CLI::Option* max_size =
      add_integer_option(
          app, "--max-size", [&options](int k) { options.max_size = k; }, INT_MIN, INT_MAX,
          "Run the bounded search with at most K labels per vertex; -1 (any negative K): the bounded search "
          "without a limit, the benchmark's solver, slow on large graphs [default: the exact front from the exact "
          "front solver]")
          ->type_name("K");
  bool exact = false;  // the default, said explicitly
  app.add_flag("--exact", exact, "The exact front from the exact front solver, as without --max-size")
      ->excludes(max_size);
  app.add_option_function<std::string>(
         "--sums", [&options](const std::string& sums) { options.integer_sums = sums == "integer"; },
         "How --exact sums costs: float, in single precision as the bounded search does, or integer, exactly in "
         "64 bits (every arc cost must be a whole number; a DIMACS pair's weights are read as integers)")
      ->check(CLI::IsMember({"float", "integer"}))
      ->type_name("float|integer")
      ->default_str("float");
  add_format_option(app, options.format, "Output format");
  add_integer_option(
      app, "--best-subset", [&options](int k) { options.best_subset = k; }, 1, INT_MAX,
      "Print only the K solutions that together reach the largest hypervolume, normalised by all "
      "solutions found")
      ->type_name("K");
  add_rule_option(app, options.rule);
  add_order_option(app, options.order);
  app.add_option("-o,--output", options.output, "Write the solutions to FILE instead of standard output")
      ->type_name("FILE");
  add_long_run_options(app, options.long_run);
  app.add_flag("--sizes", options.sizes,
               "With --exact --to all: the CSV 'vertex,front_size', one row per vertex, in place of every point");
  app.add_flag("--quiet,-q", options.quiet, "No line on standard error about what was read; warnings stay");
  app.footer(std::string(cost_rule_note) +
             "\nINSTANCE '-' reads standard input.\n"
             "Exit status: 0 success, 1 bad or missing instance or unwritable output, 2 bad usage, 3 stopped at "
             "--time-limit.");
  add_batch_options(app, options.batch);
  if (!parse_query_command_line(app, options.query, argc, argv)) return std::nullopt;
  check_long_run_options(options.long_run);
  check_batch_options(app, options.batch);
  if (!options.batch.queries.empty() && options.best_subset > 0)
    throw UsageError("--best-subset does not go with --queries");
  // The exact front solver runs with --exact and without --max-size alike.
  const std::string exact_solver = exact ? "--exact" : "the exact front solver (without --max-size K)";
  if (options.exact() && options.long_run.time_limit > 0.0)
    throw UsageError("--time-limit does not apply to " + exact_solver + ": the exact front solver cannot be stopped");
  if (options.exact() && app.count("--rule") > 0)
    throw UsageError("--rule does not apply to " + exact_solver + ": the exact front solver gives no label way");
  if (options.exact() && app.count("--order") > 0)
    throw UsageError("--order does not apply to " + exact_solver + ": it is the order of the bounded search");
  if (options.integer_sums && !options.exact())
    throw UsageError("--sums integer needs the exact front solver (--exact, or no --max-size)");
  if (options.query.to_all && (!options.exact() || options.integer_sums || options.best_subset > 0 ||
                               !options.batch.queries.empty() || options.format != DataFormat::csv))
    throw UsageError(
        "--to all needs the exact front solver (--exact, or no --max-size), and takes none of --sums integer, "
        "--best-subset, --queries, --format json");
  if (options.sizes && !options.query.to_all) throw UsageError("--sizes needs --to all");
  if (options.integer_sums && options.best_subset > 0)
    throw UsageError("--best-subset does not apply to --sums integer");
  return options;
}

// A float as a JSON number with the same shortest decimal text as in the CSV.
double json_number(float x) { return number_of(float_text(x)); }

// What the output records of the run: the query, the solver and whether it
// stopped; the CSV's comment lines, and the JSON's first members.
// `result` is the bounded search's, null for the exact front solver.
RecordJson solve_record(const SolveOptions& options, const GraphSource& source, const Query& query,
                        const SearchResult* result) {
  RecordJson record = run_record(options.query, source, query);
  record["solver"] = result ? "bounded" : "exact";
  if (options.integer_sums) record["sums"] = "integer";
  if (result) {
    record["max_size"] = *options.max_size;
    record["rule"] = rule_name(options.rule);
    if (options.order != SearchOrder::index) record["order"] = order_name(options.order);
  }
  if (options.best_subset > 0) record["best_subset"] = options.best_subset;
  if (result) record["cycled"] = result->stats.cycled;
  record["stopped"] = result && result->stats.stopped;
  return record;
}

// One object, one member a line, and one line for each solution: the
// record, then the statistics of the bounded search (`result`) or of the
// exact front solver (`exact_stats`).
void write_json(std::ostream& out, const RecordJson& record, const std::optional<SearchResult>& result,
                const ParetoFrontStats& exact_stats, const SolutionSet& shown, double cpu_seconds) {
  RecordJson doc = record;
  if (result) {
    doc["offers"] = result->stats.offers;
  } else {
    doc["labels_settled"] = exact_stats.labels_settled;
    doc["labels_extended"] = exact_stats.labels_extended;
    doc["labels_queued"] = exact_stats.labels_queued;
    doc["peak_bytes"] = exact_stats.peak_bytes;
    doc["bytes_per_settled_label"] =
        exact_stats.labels_settled == 0
            ? 0.0
            : static_cast<double>(exact_stats.peak_bytes) / static_cast<double>(exact_stats.labels_settled);
  }
  doc["cpu_seconds"] = number_of(seconds_text(cpu_seconds));
  out << "{\n";
  for (const auto& [key, value] : doc.items())
    out << "  " << json_text(RecordJson(key)) << ": " << json_text(value) << ",\n";
  out << "  \"solutions\": [";
  bool first = true;
  for (const auto& [label, path] : shown) {
    RecordJson vertices = RecordJson::array();
    for (const int v : path) vertices.push_back(v + 1);
    out << (first ? "\n    " : ",\n    ")
        << json_text(RecordJson{
               {"first", json_number(label.first)}, {"second", json_number(label.second)}, {"path", vertices}});
    first = false;
  }
  out << (first ? "]" : "\n  ]") << "\n}\n";
}

// The exact front of integer sums, as the float fronts are written.
void write_integer_front(std::ostream& out, const SolveOptions& options, const RecordJson& record,
                         const IntegerFrontResult& front, double cpu_seconds) {
  if (options.format == DataFormat::csv) {
    for (const SolutionsCsvComment& line : comment_lines(record)) out << "# " << line.key << ": " << line.value << '\n';
    out << solutions_csv_header << '\n';
    for (const IntegerSolution& s : front.solutions)
      out << s.first << ',' << s.second << ',' << path_text(s.route) << '\n';
    return;
  }
  RecordJson doc = record;
  doc["labels_settled"] = front.stats.labels_settled;
  doc["peak_bytes"] = front.stats.peak_bytes;
  doc["cpu_seconds"] = number_of(seconds_text(cpu_seconds));
  // One member a line and one line for each solution, as write_json.
  out << "{\n";
  for (const auto& [key, value] : doc.items())
    out << "  " << json_text(RecordJson(key)) << ": " << json_text(value) << ",\n";
  out << "  \"solutions\": [";
  bool first = true;
  for (const IntegerSolution& s : front.solutions) {
    RecordJson vertices = RecordJson::array();
    for (const int v : s.route) vertices.push_back(v + 1);
    out << (first ? "\n    " : ",\n    ")
        << json_text(RecordJson{{"first", s.first}, {"second", s.second}, {"path", vertices}});
    first = false;
  }
  out << (first ? "]" : "\n  ]") << "\n}\n";
}

// Every vertex's front (1-based): 'vertex,first,second,path', one row per
// point, or 'vertex,front_size', one row per vertex.
void write_all_fronts(std::ostream& out, const AllParetoFronts& fronts, bool sizes) {
  const int n = static_cast<int>(fronts.first.size()) - 1;
  out << (sizes ? "vertex,front_size\n" : "vertex,first,second,path\n");
  for (int v = 0; v < n; ++v) {
    if (sizes) {
      out << v + 1 << ',' << fronts.front_size(v) << '\n';
      continue;
    }
    for (std::uint32_t k = fronts.first[static_cast<std::size_t>(v)]; k < fronts.first[static_cast<std::size_t>(v) + 1];
         ++k)
      out << v + 1 << ',' << float_text(fronts.points[k].first) << ',' << float_text(fronts.points[k].second) << ','
          << path_text(fronts.routes[k]) << '\n';
  }
}

void warn_unreachable(const Query& query) {
  std::cerr << program << ": warning: vertex " << query.destination + 1 << " cannot be reached from vertex "
            << query.origin + 1 << "; there is no solution\n";
}

// Warnings about a result that needs a word: the search stopped, cycled, or
// found nothing.
void warn_about(const SolveOptions& options, const Query& query, const SearchResult& result) {
  if (result.stats.stopped)
    std::cerr << program << ": warning: the search stopped at the time limit of " << options.long_run.time_limit_text
              << " s after " << result.stats.vertices_taken
              << " vertices taken; the solutions are what the destination held then\n";
  if (result.stats.cycled)
    std::cerr << program << ": warning: with --max-size " << *options.max_size
              << " the search came back to a state it had been in (after " << result.stats.vertices_taken_before_repeat
              << " vertices taken) and was finished under the rule of a limit of 1; the solutions are "
                 "those it ended with\n";
  if (!result.solutions.empty() || result.stats.stopped) return;
  if (options.max_size == 0)
    std::cerr << program << ": warning: with --max-size 0 no vertex but the origin keeps a label, so vertex "
              << query.destination + 1 << " holds no solution\n";
  else
    warn_unreachable(query);
}

// The k solutions whose hypervolume, normalised by all of `solutions`, is
// largest, in the set's order (ascending by first); fewer when fewer add to it.
SolutionSet best_solutions(const SolutionSet& solutions, int k) {
  if (solutions.empty()) return {};
  const std::vector<Label> front = front_of(solutions);
  const std::vector<std::size_t> members =
      best_subset(front, Normalisation::of(front), static_cast<std::size_t>(k)).members;
  SolutionSet best;
  std::size_t position = 0;
  auto next = members.begin();
  for (const Solution& solution : solutions) {
    if (next == members.end()) break;
    if (*next == position++) {
      best.insert(best.end(), solution);
      ++next;
    }
  }
  return best;
}

int run(const SolveOptions& options) {
  GraphSource source;
  std::vector<IntegerPoint> integer_costs;  // --sums integer on a DIMACS pair: its weights as read
  const ArcGraph graph =
      load_graph(options.query, program, options.quiet, &source, options.integer_sums ? &integer_costs : nullptr);
  if (options.integer_sums) {
    check_integer_costs(graph, integer_costs);
    if (options.query.dimacs.empty())
      if (const std::optional<std::string> arc = first_large_arc(graph))
        std::cerr << read_as_float_warning(program, *arc);
  }
  // Single-precision sums: a warning, once, when a cost read reaches 2^24
  // (or, below, a sum formed).
  const std::optional<std::string> large_arc = options.integer_sums ? std::nullopt : first_large_arc(graph);
  if (large_arc) std::cerr << single_precision_warning(program, *large_arc, !options.exact());
  if (!options.batch.queries.empty()) {
    SolveBatchSettings settings{
        options.max_size.value_or(-1),    options.exact(), options.rule,  options.format, options.long_run.time_limit,
        options.long_run.time_limit_text, program,         options.quiet, options.order,  {}};
    settings.integer_sums = options.integer_sums;
    settings.integer_costs = &integer_costs;
    settings.warn_large_sums = !options.integer_sums && !large_arc;
    settings.record = batch_record(run_record(options.query, source, Query{0, 0}), options.batch.queries, settings);
    DataOutput data(options.output);
    const int status = run_solve_batch(graph, options.batch, settings, data.stream());
    data.finish();
    return status;
  }
  if (options.query.to_all) {
    const int origin = resolve_origin(options.query, graph.vertex_count());
    const AllParetoFronts fronts = pareto_fronts(graph, origin, !options.sizes);
    DataOutput data(options.output);
    write_all_fronts(data.stream(), fronts, options.sizes);
    data.finish();
    return 0;
  }
  const Query query = resolve_query(options.query, graph.vertex_count());
  DataOutput data(options.output);
  const SearchWatch watch(program, options.long_run, options.long_run.progress || standard_error_is_terminal());
  if (options.integer_sums) {
    const double begin = process_cpu_seconds();
    const IntegerFrontResult front = integer_front(graph, integer_costs, query.origin, query.destination);
    if (front.solutions.empty()) warn_unreachable(query);
    write_integer_front(data.stream(), options, solve_record(options, source, query, nullptr), front,
                        process_cpu_seconds() - begin);
    data.finish();
    return 0;
  }
  std::optional<SearchResult> result;  // the bounded search's
  ExactFront exact;                    // the exact front solver's
  const double begin = process_cpu_seconds();
  if (options.exact())
    exact = watch.exact_front(graph, query, "exact front");
  else
    result = watch.search(graph, query, *options.max_size, "search", SearchOptions{options.rule, options.order});
  const double cpu_seconds = process_cpu_seconds() - begin;
  const SolutionSet& solutions = result ? result->solutions : exact.result.solutions;
  if (!large_arc)
    if (const std::optional<std::string> sum = first_large_sum(solutions))
      std::cerr << single_precision_warning(program, *sum, !options.exact());
  if (result)
    warn_about(options, query, *result);
  else if (solutions.empty())
    warn_unreachable(query);
  const SolutionSet shown = options.best_subset > 0 ? best_solutions(solutions, options.best_subset) : solutions;
  const RecordJson record = solve_record(options, source, query, result ? &*result : nullptr);
  if (options.format == DataFormat::csv)
    write_solutions_csv(data.stream(), shown, comment_lines(record));
  else
    write_json(data.stream(), record, result, exact.result.stats, shown, cpu_seconds);
  data.finish();
  return result && result->stats.stopped ? stopped_exit_status : 0;
}

}  // namespace

int main(int argc, char** argv) {
  return guarded_main(program, usage, [&] {
    const std::optional<SolveOptions> options = parse_options(argc, argv);
    return options ? run(*options) : 0;
  });
}
