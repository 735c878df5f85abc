// The exact front solver on real road maps: every query of a map's query set
// in one child process, one search object reused across the queries, each
// query's CPU time measured on its own.
#include "exact_maps.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/pareto_front.h>
#include <mospp/solver.h>
#include "child_io.h"
#include "cli/common/cpu_clock.h"

namespace mospp {

namespace {

// What one query gave.
struct QueryOutcome {
  // All fields are doubles because the child sends one flat array of doubles; in_child fills this
  // struct by position, so the field order must match the order in which solve_map appends.
  double front = 0;
  double seconds = 0;
  double settled = 0;
  double bytes_per_label = 0;
};

// When `done` is false, `problem` holds the reason and the query list is empty.
struct MapOutcome {
  bool done = false;
  std::string problem;
  double vertices = 0, arcs = 0, setup_seconds = 0;
  std::vector<QueryOutcome> queries;
  long peak_kilobytes = 0;
};

// Turns the file's 1-based vertices into 0-based ones: the line "1 5" becomes {0, 4}.
std::vector<std::pair<int, int>> read_queries(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::pair<int, int>> queries;
  for (int o = 0, d = 0; in >> o >> d;) queries.push_back({o - 1, d - 1});
  // The loop always ends on a failed read; running out of input sets eof, while stopping at a
  // stray word such as "x" does not and throws.
  if (!in.eof()) throw std::runtime_error(path + ": not a list of 'ORIGIN DESTINATION' lines");
  return queries;
}

// Reads the map and runs its queries; the values to send to the parent.
std::vector<double> solve_map(const std::string& base, bool integer) {
  const std::vector<std::pair<int, int>> queries = read_queries(base + ".queries");
  // Filled only by the integer reader and handed to the solver by address; declared ahead of the
  // solver, it outlives it.
  std::vector<IntegerPoint> costs;  // the weights as integers, with integer sums
  const ArcGraph graph = integer ? read_dimacs_pair_integer_arcs_files(base + ".d.gr", base + ".t.gr", costs)
                                 : read_dimacs_pair_arcs_files(base + ".d.gr", base + ".t.gr");
  const int n = graph.vertex_count();
  // Checked before any search, since vertex ids must lie in 0..n-1; a 0 in the file has become -1
  // and is refused here.
  for (const auto& [o, d] : queries)
    if (o < 0 || o >= n || d < 0 || d >= n) throw std::runtime_error(base + ".queries: a vertex outside the map");
  // Layout of the message: three values for the map (vertices, arcs, setup seconds), then four per
  // query, so two queries make 3 + 2 * 4 = 11 doubles.
  std::vector<double> values{static_cast<double>(n), static_cast<double>(graph.arcs.size())};
  double begin = process_cpu_seconds();
  Solver solver(graph, SolverOptions{.solver = SolverKind::exact, .sums = integer ? Sums::integer : Sums::single},
                integer ? &costs : nullptr);
  values.push_back(process_cpu_seconds() - begin);
  for (const auto& [o, d] : queries) {
    begin = process_cpu_seconds();
    const Answer answer = solver.solve({o, d});
    const std::size_t front = integer ? answer.integer_solutions.size() : answer.solutions.size();
    const ParetoFrontStats& stats = answer.front;
    const double seconds = process_cpu_seconds() - begin;
    // Same order as QueryOutcome. A query that settles no label gets 0 bytes per label instead of
    // a division by zero.
    values.insert(values.end(), {static_cast<double>(front), seconds, static_cast<double>(stats.labels_settled),
                                 stats.labels_settled == 0 ? 0.0
                                                           : static_cast<double>(stats.peak_bytes) /
                                                                 static_cast<double>(stats.labels_settled)});
  }
  return values;
}

// A process per run keeps a crash or exhausted memory from ending the whole benchmark, and gives
// each run its own peak memory figure.
MapOutcome in_child(const std::string& base, bool integer) {
  MapOutcome outcome;
  const ChildRun run = run_in_child([&base, integer](int fd) {
    try {
      const std::vector<double> values = solve_map(base, integer);
      write_all(fd, values.data(), values.size() * sizeof(double));
    } catch (const std::bad_alloc&) {
      // Exit code 3 lets the parent tell exhausted memory from other failures, which use 5. _exit
      // skips exit handlers and stdio flushing, so the child does not write out output buffered
      // before it started.
      _exit(3);
    } catch (const std::exception& e) {
      std::cerr << "mospp_exact_bench: " << e.what() << '\n';
      _exit(5);
    }
  });
  if (!run.problem.empty()) {
    outcome.problem = run.problem;
    return outcome;
  }
  const std::string& data = run.data;
  const int status = run.status;
  const bool complete = run.complete;
  outcome.peak_kilobytes = run.usage.ru_maxrss;
  const std::size_t count = data.size() / sizeof(double);
  // Besides exit status 0, the byte count must fit the layout: whole doubles, at least the three
  // map values, then groups of four. Counts 3, 7 and 11 pass; 9 is refused.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !complete || data.size() % sizeof(double) != 0 || count < 3 ||
      (count - 3) % 4 != 0) {
    outcome.problem = WIFEXITED(status) && WEXITSTATUS(status) == 3 ? "out of memory" : "the child failed";
    return outcome;
  }
  std::vector<double> v(count);
  std::memcpy(v.data(), data.data(), data.size());
  outcome.vertices = v[0];
  outcome.arcs = v[1];
  outcome.setup_seconds = v[2];
  for (std::size_t k = 3; k < count; k += 4) outcome.queries.push_back({v[k], v[k + 1], v[k + 2], v[k + 3]});
  outcome.done = true;
  return outcome;
}

// The median (the lower middle of an even count) and the largest value.
std::pair<double, double> median_and_largest(std::vector<double> values) {
  if (values.empty()) return {0, 0};
  std::sort(values.begin(), values.end());
  // For four values the index is 3 / 2 = 1, the second smallest; for five it is 2, the true
  // middle.
  return {values[(values.size() - 1) / 2], values.back()};
}

}  // namespace

int time_maps(const std::string& directory, const std::string& sums) {
  std::vector<std::string> maps;
  std::error_code error;
  // A directory that cannot be opened sets `error` and gives an end iterator, so the loop is
  // skipped. stem() drops ".queries": dir/a.queries becomes the base dir/a.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.path().extension() == ".queries") maps.push_back(entry.path().parent_path() / entry.path().stem());
  if (error) {
    std::cerr << "mospp_exact_bench: " << directory << ": " << error.message() << '\n';
    return 1;
  }
  if (maps.empty()) {
    std::cerr << "mospp_exact_bench: no NAME.queries in " << directory << '\n';
    return 1;
  }
  std::sort(maps.begin(), maps.end());
  std::printf("%-9s %8s %8s %7s %9s %9s %10s %10s %12s %9s %9s %8s\n", "map", "vertices", "arcs", "queries",
              "front_med", "front_max", "cpu_ms_med", "cpu_ms_max", "settled_med", "B/label", "setup_ms", "peak_MB");
  int status = 0;
  std::vector<std::pair<std::string, bool>> runs;  // (map, integer sums)
  for (const std::string& base : maps) {
    // "both" passes both tests and queues the float run just before the integer one; "float" and
    // "integer" pass one each.
    if (sums != "integer") runs.push_back({base, false});
    if (sums != "float") runs.push_back({base, true});
  }
  for (const auto& [base, integer] : runs) {
    const std::string name = std::string(std::filesystem::path(base).filename()) + (integer ? "/int" : "");
    std::cerr << name << ": "
              << "solving\n";
    const MapOutcome m = in_child(base, integer);
    if (!m.done) {
      std::cerr << "mospp_exact_bench: " << name << ": " << m.problem << '\n';
      // A failed run loses its row but the rest still go on; the exit status stays 1.
      status = 1;
      continue;
    }
    std::vector<double> fronts, seconds, settled, bytes;
    for (const QueryOutcome& q : m.queries) {
      fronts.push_back(q.front);
      seconds.push_back(q.seconds);
      settled.push_back(q.settled);
      bytes.push_back(q.bytes_per_label);
    }
    const auto [front_median, front_largest] = median_and_largest(fronts);
    const auto [seconds_median, seconds_largest] = median_and_largest(seconds);
    const auto [settled_median, settled_largest] = median_and_largest(settled);
    const double bytes_largest = median_and_largest(bytes).second;
    (void)settled_largest;
    std::printf("%-9s %8.0f %8.0f %7zu %9.0f %9.0f %10.3f %10.3f %12.0f %9.1f %9.1f %8.0f\n", name.c_str(), m.vertices,
                m.arcs, m.queries.size(), front_median, front_largest, 1e3 * seconds_median, 1e3 * seconds_largest,
                settled_median, bytes_largest, 1e3 * m.setup_seconds, static_cast<double>(m.peak_kilobytes) / 1024.0);
    // Flushed row by row, so finished maps show while later ones are still running.
    std::fflush(stdout);
  }
  return status;
}

}  // namespace mospp
