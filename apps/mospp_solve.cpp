// mospp_solve: one query of the bounded search, or with --exact of the exact
// front solver, its solutions as CSV or JSON.
#include <CLI/CLI.hpp>
#include <climits>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>
#include <mospp/solutions_csv.h>
#include "cli/common/cpu_clock.h"
#include "cli/common/exit_status.h"
#include "cli/common/same_file.h"
#include "cli/common/text.h"
#include "cli/options/order_option.h"
#include "cli/options/query_options.h"
#include "cli/options/rule_option.h"
#include "cli/output/data_output.h"
#include "cli/output/geojson.h"
#include "cli/output/record_columns.h"
#include "cli/output/run_record.h"
#include "cli/output/solutions_output.h"
#include "cli/runs/approximate_run.h"
#include "cli/runs/long_run.h"
#include "cli/runs/route_overflow.h"
#include "cli/runs/single_precision.h"
#include "cli/runs/solve_batch.h"
#include "cli/runs/warnings.h"

namespace mospp {

namespace {

constexpr const char* program = "mospp_solve";
constexpr const char* usage =
    "Usage: mospp_solve (INSTANCE | --dimacs DISTANCE.gr TIME.gr) [--from V] [--to V] [--max-size K | --exact] "
    "[--epsilon E] [--format csv|json|geojson] [--coordinates FILE.co] [--best-subset K] [--rule NAME] [--order "
    "index|lexicographic] [-o FILE] [--time-limit SECONDS] [--progress] [--quiet]\n"
    "       mospp_solve (INSTANCE | --dimacs DISTANCE.gr TIME.gr) --queries FILE [--threads N] [--shard I/N] [--resume "
    "PARTIAL] [--max-size K | --exact] [--epsilon E] [--format csv|json|geojson] [--coordinates FILE.co] [--rule "
    "NAME] [--order index|lexicographic] [-o FILE] [--time-limit SECONDS] [--quiet]\n"
    "Run 'mospp_solve --help' for more information.\n";

struct SolveOptions {
  QueryOptions query;
  // The bounded search's label limit, negative for none; without it, the
  // exact front solver runs.
  std::optional<int> max_size;
  bool exact() const { return !max_size; }
  bool integer_sums = false;  // --sums integer: the exact front of the integer costs, summed in 64 bits
  bool sizes = false;         // --sizes: with --to all, only each vertex's front size
  // --epsilon E: the exact front solver's approximate front within (1 + E).
  std::optional<double> epsilon;
  DataFormat format = DataFormat::csv;
  RecordPlacement record = RecordPlacement::columns;  // --record: how a CSV carries the record
  int best_subset = 0;                                // positive: print only the K solutions of the largest hypervolume
  std::string output;                                 // -o FILE; empty: standard output
  std::string coordinates;                            // --coordinates FILE.co, for --format geojson
  LongRunOptions long_run;
  bool quiet = false;  // no line on what was read
  ReplacementRule rule = ReplacementRule::geometric;
  // The tools' default: far faster than the index order on road maps.
  SearchOrder order = SearchOrder::lexicographic;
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
  app.add_option_function<double>(
         "--epsilon", [&options](double e) { options.epsilon = e; },
         "An approximate front from the exact front solver: every point of the exact front has a returned point "
         "not above (1 + E) times it in both costs; 0: the exact front. Takes --time-limit: the points found by "
         "then, with the epsilon they still guarantee")
      ->type_name("E")
      ->excludes(max_size);
  add_format_option(app, options.format,
                    "Output format: CSV, JSON Lines (one object a line), or geojson: a FeatureCollection of the "
                    "routes on the map, one LineString each, with its rank along the front and both costs (needs "
                    "the vertices' positions)",
                    true);
  add_record_option(app, options.record);
  app.add_option("--coordinates", options.coordinates,
                 "With --format geojson: the DIMACS coordinate file of the graph ('v ID LONGITUDE LATITUDE' in "
                 "millionths of a degree) [default: X.co beside the DIMACS pair X.d.gr X.t.gr]")
      ->type_name("FILE.co");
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
  if (options.query.to_all && options.long_run.time_limit > 0.0)
    throw UsageError("--time-limit does not apply to --to all, which gives every vertex's front or none");
  if (options.epsilon && !(std::isfinite(*options.epsilon) && *options.epsilon >= 0.0))
    throw UsageError("--epsilon: a finite number not below 0");
  if (options.epsilon && options.query.to_all) throw UsageError("--epsilon does not go with --to all");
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
        "--best-subset, --queries, --format json, --format geojson");
  if (!options.coordinates.empty() && options.format != DataFormat::geojson)
    throw UsageError("--coordinates needs --format geojson");
  if (options.format == DataFormat::geojson && options.integer_sums)
    throw UsageError("--format geojson does not go with --sums integer");
  if (options.sizes && !options.query.to_all) throw UsageError("--sizes needs --to all");
  if (options.integer_sums && options.best_subset > 0)
    throw UsageError("--best-subset does not apply to --sums integer");
  return options;
}

// What the output records of the run: the query, the solver and whether it
// stopped; the CSV's comment lines, and the JSON's first members.
// `result` is the bounded search's, null for the exact front solver, which
// `exact_stopped` says stopped at the time limit.
RecordJson solve_record(const SolveOptions& options, const GraphSource& source, const Query& query,
                        const SearchResult* result, bool exact_stopped = false) {
  RecordJson record = run_record(options.query, source, query);
  record["solver"] = result ? "bounded" : "exact";
  if (options.integer_sums) record["sums"] = "integer";
  if (result) {
    record["max_size"] = *options.max_size;
    record["rule"] = rule_name(options.rule);
    record["order"] = order_name(options.order);
  }
  if (options.best_subset > 0) record["best_subset"] = options.best_subset;
  if (result) record["cycled"] = result->stats.cycled;
  record["stopped"] = result ? result->stats.stopped : exact_stopped;
  return record;
}

// The solutions as CSV: the header "first,second,path" and one row a
// solution, the record as columns of every row (a query without a solution
// gives one row with empty costs and path, so that the record is there) or
// as comment lines before the header.
void write_csv(std::ostream& out, const RecordJson& record, RecordPlacement placement,
               const std::vector<std::string>& rows) {
  const RecordCsv columns = begin_record_csv(out, record, placement);
  out << solutions_csv_header << columns.names << '\n'
      << solution_rows("", rows, columns.cells, placement == RecordPlacement::columns);
}

// One JSON object on one line (JSON Lines): the record, then the statistics
// of the bounded search (`result`) or of the exact front solver
// (`exact_stats`), cpu_seconds and the solutions.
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
  doc["solutions"] = solutions_json(shown);
  out << json_text(doc) << '\n';
}

// The exact front of integer sums, as the float fronts are written.
void write_integer_front(std::ostream& out, const SolveOptions& options, const RecordJson& record,
                         const IntegerFrontResult& front, double cpu_seconds) {
  if (options.format == DataFormat::csv) {
    write_csv(out, record, options.record, solution_cells(front.solutions));
    return;
  }
  RecordJson doc = record;
  doc["labels_settled"] = front.stats.labels_settled;
  doc["peak_bytes"] = front.stats.peak_bytes;
  doc["cpu_seconds"] = number_of(seconds_text(cpu_seconds));
  doc["solutions"] = solutions_json(front.solutions);
  out << json_text(doc) << '\n';
}

// Every vertex's front (1-based): 'vertex,first,second,path', one row per
// point, or 'vertex,front_size', one row per vertex; the record as columns
// of every row or as comment lines before the header. The routes come from
// their tree one at a time, each row written as it is made: the memory is
// that of the fronts, not of the output.
void write_all_fronts(std::ostream& out, const AllParetoFronts& fronts, bool sizes, const RecordJson& record,
                      RecordPlacement placement) {
  const int n = static_cast<int>(fronts.first.size()) - 1;
  const RecordCsv columns = begin_record_csv(out, record, placement);
  out << (sizes ? "vertex,front_size" : "vertex,first,second,path") << columns.names << '\n';
  std::vector<int> route;
  for (int v = 0; v < n; ++v) {
    if (sizes) {
      out << v + 1 << ',' << fronts.front_size(v) << columns.cells << '\n';
      continue;
    }
    for (std::uint32_t k = fronts.first[static_cast<std::size_t>(v)]; k < fronts.first[static_cast<std::size_t>(v) + 1];
         ++k) {
      fronts.route(k, route);
      out << v + 1 << ',' << solution_cell(fronts.points[k], route) << columns.cells << '\n';
    }
  }
}

// With --epsilon: the epsilon asked for and the one the result guarantees
// (the text "infinity" when none), and whether it stopped.
void add_epsilon_record(const SolveOptions& options, const ParetoFrontStats& stats, RecordJson& record) {
  if (!options.epsilon) return;
  record["epsilon"] = *options.epsilon;
  record["guaranteed_epsilon"] = epsilon_json(stats.guaranteed_epsilon);
  record["stopped"] = stats.stopped;
}

// An approximate front stopped at the time limit.
void warn_approximate(const SolveOptions& options, const ParetoFrontStats& stats) {
  if (!stats.stopped) return;
  std::cerr << warning_line(
      program, search_stopped_text(options.long_run.time_limit_text, after_labels_settled(stats.labels_settled),
                                   "the solutions found by then are within epsilon " +
                                       epsilon_text(stats.guaranteed_epsilon) + " of the front"));
}

void warn_unreachable(const Query& query) {
  std::cerr << warning_line(program, unreachable_text(query.origin, query.destination, no_solution));
}

void warn_exact_stopped(const SolveOptions& options) {
  std::cerr << warning_line(
      program, exact_stopped_text(options.long_run.time_limit_text,
                                  "the solutions are the points of the front it had found by then (those of smallest "
                                  "first cost when it searched label by label, none when it merged along the graph's "
                                  "order), not the whole front"));
}

// Warnings about a result that needs a word: the search stopped, cycled, or
// found nothing.
void warn_about(const SolveOptions& options, const Query& query, const SearchResult& result) {
  if (result.stats.stopped)
    std::cerr << warning_line(program, search_stopped_text(options.long_run.time_limit_text,
                                                           after_vertices_taken(result.stats.vertices_taken),
                                                           "the solutions are what the destination held then"));
  if (result.stats.cycled)
    std::cerr << warning_line(
        program,
        "with --max-size " + std::to_string(*options.max_size) + " " +
            cycled_text(" (after " + std::to_string(result.stats.vertices_taken_before_repeat) + " vertices taken)") +
            "; the solutions are those it ended with");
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

// The position of every vertex, read for --format geojson from the file
// coordinate_file finds. Throws UsageError when there is none,
// InstanceOpenError or InstanceError for a file that cannot be read.
std::vector<VertexPosition> read_positions(const SolveOptions& options, int vertex_count, std::string& file_name) {
  const std::optional<std::string> file = coordinate_file(options.coordinates, options.query);
  if (!file)
    throw UsageError(
        "--format geojson needs the vertices' positions: --coordinates FILE.co, or X.co beside the DIMACS pair "
        "X.d.gr X.t.gr");
  file_name = *file;
  return read_coordinates_file(*file, vertex_count);
}

RecordJson with_coordinates(RecordJson record, const std::string& coordinates) {
  record["coordinates"] = coordinates;
  return record;
}

// The solver the options name, with its settings: one query's and a
// batch's alike.
SolverOptions solver_options(const SolveOptions& options) {
  if (!options.exact())
    return {.solver = SolverKind::bounded,
            .bounded = {.max_size = *options.max_size, .rule = options.rule, .order = options.order}};
  return {.solver = options.epsilon ? SolverKind::epsilon : SolverKind::exact,
          .sums = options.integer_sums ? Sums::integer : Sums::single,
          .epsilon = options.epsilon.value_or(0.0)};
}

int run(const SolveOptions& options) {
  std::vector<NamedFile> inputs = graph_inputs(options.query, options.batch);
  if (options.format == DataFormat::geojson)
    if (const std::optional<std::string> file = coordinate_file(options.coordinates, options.query))
      inputs.push_back({"--coordinates", *file});
  refuse_outputs_over_inputs({{"-o", options.output}}, inputs);
  GraphSource source;
  // Single-precision sums: a warning, once, when a cost read reaches 2^24
  // (or, below, a sum formed).
  const SummedGraph loaded =
      load_summed_graph(options.query, program, options.quiet, source, options.integer_sums, !options.exact());
  const ArcGraph& graph = loaded.graph;
  const std::vector<IntegerPoint>& integer_costs = loaded.integer_costs;
  const std::optional<std::string>& large_arc = loaded.large_arc;
  std::vector<VertexPosition> positions;
  std::string coordinates;  // the file of the positions
  if (options.format == DataFormat::geojson) positions = read_positions(options, graph.vertex_count(), coordinates);
  if (!options.batch.queries.empty()) {
    SolveBatchSettings settings{.solver = solver_options(options),
                                .format = options.format,
                                .time_limit = options.long_run.time_limit,
                                .time_limit_text = options.long_run.time_limit_text,
                                .program = program,
                                .quiet = options.quiet,
                                .record = {},
                                .record_placement = options.record,
                                .integer_costs = &integer_costs,
                                .warn_large_sums = !options.integer_sums && !large_arc,
                                .positions = &positions,
                                .output = options.output};
    settings.record = batch_record(run_record(options.query, source, Query{0, 0}), options.batch.queries, settings);
    if (options.format == DataFormat::geojson) settings.record["coordinates"] = coordinates;
    DataOutput data(options.output);
    return run_solve_batch(graph, options.batch, settings, data);
  }
  if (options.query.to_all) {
    const int origin = resolve_origin(options.query, graph.vertex_count());
    const AllParetoFronts fronts = pareto_fronts(graph, origin, options.sizes ? FrontRoutes::none : FrontRoutes::tree);
    // The record of every vertex's front: no destination.
    RecordJson record = solve_record(options, source, Query{origin, origin}, nullptr, false);
    record.erase("to");
    refuse_overflowing_fronts(graph, origin, fronts);
    DataOutput data(options.output);
    write_all_fronts(data.stream(), fronts, options.sizes, record, options.record);
    data.finish();
    return 0;
  }
  const Query query = resolve_query(options.query, graph.vertex_count());
  DataOutput data(options.output);
  const SearchWatch watch(program, options.long_run, options.long_run.progress || standard_error_is_terminal());
  if (options.integer_sums) {
    const double begin = process_cpu_seconds();
    Solver solver(graph, solver_options(options), integer_costs.empty() ? nullptr : &integer_costs);
    Answer answer = watch.solve(solver, query, "exact front", true, false);
    const IntegerFrontResult front{std::move(answer.integer_solutions), answer.front};
    if (front.stats.stopped && options.epsilon)
      warn_approximate(options, front.stats);
    else if (front.stats.stopped)
      warn_exact_stopped(options);
    else if (front.solutions.empty())
      warn_unreachable(query);
    RecordJson record = solve_record(options, source, query, nullptr, front.stats.stopped);
    add_epsilon_record(options, front.stats, record);
    write_integer_front(data.stream(), options, record, front, process_cpu_seconds() - begin);
    data.finish();
    return front.stats.stopped ? stopped_exit_status : 0;
  }
  std::optional<SearchResult> result;  // the bounded search's
  ExactFront exact;                    // the exact front solver's
  const double begin = process_cpu_seconds();
  Solver solver(graph, solver_options(options));
  // The approximate front runs without a progress line.
  Answer answer = watch.solve(solver, query, options.exact() ? "exact front" : "search", true, !options.epsilon);
  if (solver.options().solver == SolverKind::bounded)
    result = SearchResult{std::move(answer.solutions), answer.search};
  else
    exact.result = ParetoFrontResult{std::move(answer.solutions), answer.front};
  const double cpu_seconds = process_cpu_seconds() - begin;
  const SolutionSet& solutions = result ? result->solutions : exact.result.solutions;
  const bool exact_stopped = !result && exact.result.stats.stopped;
  if (!large_arc)
    if (const std::optional<std::string> sum = first_large_sum(solutions))
      std::cerr << single_precision_warning(program, *sum, !options.exact());
  if (result)
    warn_about(options, query, *result);
  else if (exact_stopped && options.epsilon)
    warn_approximate(options, exact.result.stats);
  else if (exact_stopped)
    warn_exact_stopped(options);
  else if (solutions.empty())
    warn_unreachable(query);
  const SolutionSet shown = options.best_subset > 0 ? best_solutions(solutions, options.best_subset) : solutions;
  RecordJson record = solve_record(options, source, query, result ? &*result : nullptr, exact_stopped);
  add_epsilon_record(options, exact.result.stats, record);
  if (options.format == DataFormat::csv) {
    write_csv(data.stream(), record, options.record, solution_cells(shown));
  } else if (options.format == DataFormat::geojson) {
    data.stream() << geojson_head(with_coordinates(record, coordinates))
                  << geojson_features(shown, positions, RecordJson(), true) << geojson_tail;
  } else {
    write_json(data.stream(), record, result, exact.result.stats, shown, cpu_seconds);
  }
  data.finish();
  return (result && result->stats.stopped) || exact_stopped ? stopped_exit_status : 0;
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  return guarded_main(program, usage, [&] {
    const std::optional<SolveOptions> options = parse_options(argc, argv);
    return options ? run(*options) : 0;
  });
}
